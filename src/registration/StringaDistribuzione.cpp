/*
 * Turns a distribution string into lists of decoded fields and back, and ties both forms to the
 * rows of a QListWidget. Reading goes through Voci, which splits at the separators first and
 * decodes each field afterwards; writing goes through Componi and Voce, which encode before they
 * join. A list row carries its fields as item data beside the shown text, so DaLista rebuilds the
 * string from the fields and not from the display. User names are compared through StessoTesto or
 * ChiaveTesto.
 */
#include "registration/StringaDistribuzione.h"

#include "data/Dati.h"
#include "data/Maiuscole.h"

#include <QListWidget>

namespace StringaDistribuzione {

namespace {

// AggiungiVoce stores the field list under this role and Campi reads it back; the display text
// alone could not be split again when a field contains the joining separator.
constexpr int RuoloCampi = Qt::UserRole + 1;
const QChar Diviso(u'\u00F7');

bool BordoVuoto(const QString& campo, qsizetype i)
{
    return i < 0 || i >= campo.size() || campo.at(i) == u' ';
}

} // namespace

QString CodificaCampo(const QString& campo)
{
    QString esito;
    esito.reserve(campo.size());
    for (qsizetype i = 0; i < campo.size(); ++i) {
        const QChar c = campo.at(i);
        // The "-" in "A-B" stays, while in "A - B" it touches blanks and the field is stored as "A
        // %2D B".
        const bool tocca = BordoVuoto(campo, i - 1) || BordoVuoto(campo, i + 1);
        if (c == u'%')
            esito += QStringLiteral("%25");
        else if (c == u'-' && tocca)
            esito += QStringLiteral("%2D");
        else if (c == Diviso && tocca)
            esito += QStringLiteral("%F7");
        else
            esito += c;
    }
    return esito;
}

QString DecodificaCampo(const QString& campo)
{
    if (!campo.contains(u'%'))
        return campo;
    QString esito;
    for (qsizetype i = 0; i < campo.size(); ++i) {
        // The single pass takes each sequence once: "%252D" yields "%" from "%25" and then the
        // plain "2D", so a literal "%2D" survives. A "%" that starts none of the three is copied
        // as it is.
        const QStringView resto = QStringView(campo).mid(i, 3);
        if (resto.compare(u"%2D", Qt::CaseInsensitive) == 0) {
            esito += u'-';
            i += 2;
        } else if (resto.compare(u"%F7", Qt::CaseInsensitive) == 0) {
            esito += Diviso;
            i += 2;
        } else if (resto == u"%25") {
            esito += u'%';
            i += 2;
        } else {
            esito += campo.at(i);
        }
    }
    return esito;
}

QList<QStringList> Voci(const QString& stringa)
{
    QList<QStringList> voci;
    // split would return one empty entry for an empty string.
    if (stringa.isEmpty())
        return voci;
    for (const QString& voce : stringa.split(SeparatoreVoci)) {
        QStringList campi;
        for (const QString& campo : voce.split(SeparatoreElenco))
            campi << DecodificaCampo(campo);
        voci << campi;
    }
    return voci;
}

QString Voce(const QStringList& campi)
{
    QStringList codificati;
    for (const QString& campo : campi)
        codificati << CodificaCampo(campo);
    return codificati.join(SeparatoreElenco);
}

QString Componi(const QList<QStringList>& voci)
{
    QStringList testi;
    for (const QStringList& campi : voci)
        testi << Voce(campi);
    return testi.join(SeparatoreVoci);
}

void InserisciOrdinato(QListWidget* lista, QListWidgetItem* voce)
{
    int riga = 0;
    // Equal texts go after those already there; the scan relies on the list being in order.
    while (riga < lista->count() && ConfrontaTesto(lista->item(riga)->text(), voce->text()) <= 0)
        ++riga;
    lista->insertItem(riga, voce);
}

void AggiungiVoce(QListWidget* lista, const QStringList& campi)
{
    auto* voce = new QListWidgetItem(campi.join(SeparatoreVoci));
    voce->setData(RuoloCampi, campi);
    InserisciOrdinato(lista, voce);
}

void MostraVoci(QListWidget* lista, const QString& stringa)
{
    lista->clear();
    for (const QStringList& campi : Voci(stringa))
        AggiungiVoce(lista, campi);
}

QStringList Campi(const QListWidgetItem* voce)
{
    if (!voce)
        return {};
    const QVariant campi = voce->data(RuoloCampi);
    if (campi.isValid())
        return campi.toStringList();
    return voce->text().split(SeparatoreVoci);
}

void TogliUtenti(QListWidget* utenti, const QString& stringa)
{
    for (const QStringList& campi : Voci(stringa)) {
        const QString utente = campi.value(0);
        if (utente.isEmpty())
            continue;
        for (int i = 0; i < utenti->count(); ++i)
            if (StessoTesto(utenti->item(i)->text(), utente)) {
                // takeItem hands the item over to the caller, so it has to be deleted here.
                delete utenti->takeItem(i);
                break;
            }
    }
}

bool ContieneUtente(const QListWidget* inseriti, const QString& utente)
{
    for (int i = 0; i < inseriti->count(); ++i)
        if (StessoTesto(Campi(inseriti->item(i)).value(0).trimmed(), utente))
            return true;
    return false;
}

QList<QStringList> UnaVoltaPerPersona(const QList<QStringList>& voci)
{
    QList<QStringList> esito;
    QStringList chiavi;
    for (const QStringList& campi : voci) {
        // Entries without a name share one key, so just the first of them stays.
        const QString chiave = ChiaveTesto(campi.value(0).trimmed());
        if (!chiavi.contains(chiave)) {
            chiavi << chiave;
            esito << campi;
        }
    }
    return esito;
}

QString DaLista(const QListWidget* lista)
{
    QList<QStringList> voci;
    for (int i = 0; i < lista->count(); ++i) {
        const QListWidgetItem* voce = lista->item(i);
        if (!voce->text().isEmpty())
            voci << Campi(voce);
    }
    return Componi(voci);
}

} // namespace StringaDistribuzione
