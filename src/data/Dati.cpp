#include "data/Dati.h"

#include "data/Schema.h"
#include "platform/Dialoghi.h"
#include "platform/Sistema.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

QString UtenteCorrente;
QString UtenteWindows;

Sql SqlEtichetta(const QString& alias)
{
    return Sql(QStringLiteral("(lpad(CAST(%1Numero AS TEXT), 5, '0') || '-' || CAST(%1Anno AS TEXT))").arg(alias));
}

void RiempiCombo(QComboBox* combo, Connessione& cn, const Sql& sql)
{
    const QString ricordato = combo->currentText();
    QStringList valori;
    if (cn.Aperta()) {
        Recordset rs;
        ApriRecordset(rs, cn, sql);
        for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
            const QVariant elem = rs.Valore(QStringLiteral("Elem"));
            const QString valore = elem.isNull() ? QString() : elem.toString().trimmed();
            if (!valore.isEmpty())
                valori << valore;
        }
    }
    // The list is rebuilt silently; the change handlers see only the final text.
    {
        const QSignalBlocker blocco(combo);
        combo->clear();
        combo->addItems(valori);
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(ricordato);
    }
    const QString finale = valori.contains(ricordato) ? ricordato : QString();
    if (combo->isEditable())
        combo->setEditText(finale);
    else
        combo->setCurrentIndex(static_cast<int>(valori.indexOf(finale)));
    if (!combo->isEditable() && finale.isEmpty() && !ricordato.isEmpty())
        Q_EMIT combo->currentTextChanged(QString());
}

void RiempiLista(QListWidget* lista, Connessione& cn, const Sql& sql, const QString& stringaLista)
{
    lista->clear();
    if (!sql.isEmpty()) {
        if (!cn.Aperta())
            return;
        Recordset rs;
        ApriRecordset(rs, cn, sql);
        for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
            const QVariant elem = rs.Valore(QStringLiteral("Elem"));
            if (!elem.isNull() && !elem.toString().isEmpty())
                lista->addItem(elem.toString());
        }
        return;
    }
    if (stringaLista.isEmpty())
        return;
    for (const QString& voce : stringaLista.split(SeparatoreVoci))
        lista->addItem(QString(voce).replace(SeparatoreElenco, SeparatoreVoci));
}

namespace {

void TogliVoce(QListWidget* lista, const QString& valore)
{
    const QString indice = IndiceInLista(lista, valore);
    if (!indice.isEmpty())
        delete lista->takeItem(indice.toInt());
}

} // namespace

void TogliDaLista(QListWidget* lista, Connessione& cn, const Sql& sql, const QString& stringaLista)
{
    if (!sql.isEmpty() && cn.Aperta()) {
        Recordset rs;
        ApriRecordset(rs, cn, sql);
        for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
            const QVariant elem = rs.Valore(QStringLiteral("Elem"));
            if (!elem.isNull() && !elem.toString().isEmpty())
                TogliVoce(lista, elem.toString());
        }
        return;
    }
    if (stringaLista.isEmpty())
        return;
    for (const QString& voce : stringaLista.split(SeparatoreVoci))
        TogliVoce(lista, voce);
}

QString IndiceInLista(QListWidget* lista, const QString& valore)
{
    const qsizetype separatore = valore.indexOf(SeparatoreElenco);
    const QString chiave = separatore < 0 ? valore : valore.left(separatore);
    if (chiave.isEmpty())
        return {};
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->text() == chiave)
            return QString::number(i);
    return {};
}

QString VerificaLunghezza(const QString& valore, const QString& tabella, const QString& colonna)
{
    const std::optional<int> larghezza = LarghezzaColonna(tabella, colonna);
    if (!larghezza) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Errore nella struttura del database."),
                                       QStringLiteral("Contattare l'amministratore del sistema!"),
                                       Icona::Critica);
        return {};
    }
    if (*larghezza == 0)
        return valore;
    // The databases count characters (code points), not UTF-16 units: a character outside the basic
    // plane counts once and is never cut in half.
    qsizetype fine = 0;
    for (int caratteri = 0; caratteri < *larghezza && fine < valore.size(); ++caratteri) {
        const bool coppia = valore.at(fine).isHighSurrogate() && fine + 1 < valore.size() &&
                            valore.at(fine + 1).isLowSurrogate();
        fine += coppia ? 2 : 1;
    }
    if (fine == valore.size())
        return valore;
    Dialoghi::Corrente().Messaggio(
        QStringLiteral("Causa l'eccessiva lunghezza, una o più informazioni verranno troncate."),
        TitoloInformazione, Icona::Informazione);
    return valore.left(fine);
}

QString DataOraCorrente()
{
    return Sistema::Corrente().Adesso().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

void AggiornaStato(const QString& tabella, const QString& etichetta, const QString& stato)
{
    if (stato.isEmpty() || etichetta.isEmpty())
        return;
    Esegui(CnPrincipale, Sql(QStringLiteral("UPDATE %1 SET Stato = ").arg(IdentificatoreTabella(tabella))) +
                             V(stato) + Sql(" WHERE ") + SqlEtichetta() + Sql(" = ") + V(etichetta) +
                             Sql(" AND Utente = ") + V(UtenteCorrente));
}

void AggiornaEliminato(const QString& tabella, const QString& chiaveNodo, const QString& vecchio,
                       const QString& nuovo)
{
    if (chiaveNodo.isEmpty())
        return;
    const QString etichetta = chiaveNodo.right(10);
    Esegui(CnPrincipale, Sql(QStringLiteral("UPDATE %1 SET Eliminato = ").arg(IdentificatoreTabella(tabella))) +
                             V(nuovo.toInt()) + Sql(" WHERE ") + SqlEtichetta() + Sql(" = ") + V(etichetta) +
                             Sql(" AND Utente = ") + V(UtenteCorrente) + Sql(" AND Eliminato = ") +
                             V(vecchio.toInt()));
}

namespace {

bool SoloCifre(const QString& testo)
{
    return !testo.isEmpty() && std::all_of(testo.begin(), testo.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
}

} // namespace

QString NormalizzaNumero(const QString& valore, const QString& tabella)
{
    const QString nomeTabella = tabella.toLower();
    const bool commesse = nomeTabella == QLatin1String("commesse");
    if (!commesse && nomeTabella != QLatin1String("tbdocumenti"))
        return {};
    if (valore.isEmpty() || !valore.contains(u'-'))
        return {};
    const QStringList parti = valore.split(u'-');
    const QString numero = parti.value(0).trimmed();
    const QString anno = parti.value(1).trimmed();
    if (numero.size() > 5 || anno.size() > 4 || !SoloCifre(numero) || !SoloCifre(anno))
        return {};
    const QString annoCompleto = AnnoCompleto(anno);
    const int cifre = commesse ? 4 : 5;
    const QString numeroFormattato = QStringLiteral("%1").arg(numero.toInt(), cifre, 10, QLatin1Char('0'));
    // Job orders keep number and year as text; documents as integers.
    const Sql ricerca = commesse ? Sql("SELECT NrProtocollo AS Elem FROM Commesse WHERE NrComme = ") +
                                       V(QStringLiteral("%1").arg(numero.toInt(), 4, 10, QLatin1Char('0'))) +
                                       Sql(" AND Anno = ") + V(annoCompleto)
                                 : Sql("SELECT NrProtocollo AS Elem FROM TbDocumenti WHERE Numero = ") +
                                       V(numero.toInt()) + Sql(" AND Anno = ") + V(annoCompleto.toInt());
    if (ValoreSingolo(CnPrincipale, ricerca, true).toLongLong() == 0)
        return {};
    return numeroFormattato + u'-' + annoCompleto;
}

QString AnnoCompleto(const QString& anno)
{
    const QString testo = anno.trimmed();
    const int v = testo.toInt();
    if (v >= 90 && v <= 100)
        return QStringLiteral("19") + QString::number(v);
    if (v > 100)
        return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
    if (v >= 10)
        return QStringLiteral("20") + QString::number(v);
    return QStringLiteral("200") + QString::number(v);
}
