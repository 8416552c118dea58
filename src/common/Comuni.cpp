#include "common/Comuni.h"

#include "common/Installazione.h"
#include "data/Schema.h"
#include "platform/Dialoghi.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QValidator>
#include <QWidget>
#include <algorithm>

QString SelezionaCartella(QWidget* proprietario, const QString& titolo, const QString& cartellaIniziale)
{
    return Dialoghi::Corrente().SelezionaCartellaDialogo(proprietario, titolo, cartellaIniziale);
}

void ApriFile(QWidget*, const QString& percorso)
{
    Shell::Corrente().Apri(percorso);
}

QString UltimoElemento(const QString& testo, const QString& separatore)
{
    if (separatore.isEmpty() || !testo.contains(separatore))
        return testo;
    return testo.mid(testo.lastIndexOf(separatore) + separatore.size());
}

QString ElementoLista(const QString& testo, const QString& separatore, int posizione)
{
    if (testo.isEmpty() || posizione < 0)
        return {};
    // Without the separator the whole text is the piece, whatever the position.
    if (separatore.isEmpty() || !testo.contains(separatore))
        return testo.trimmed();
    const QStringList pezzi = testo.split(separatore);
    // A position past the last piece has no piece: the empty text rather than a failure.
    return posizione < pezzi.size() ? pezzi.at(posizione).trimmed() : QString();
}

namespace {

QString Maiuscola(const QString& parola)
{
    return parola.left(1).toUpper() + parola.mid(1).toLower();
}

} // namespace

QString NomeProprio(const QString& testo, bool intero)
{
    if (testo.isEmpty())
        return {};
    if (intero || !testo.contains(u' '))
        return Maiuscola(testo);
    QStringList parole = testo.split(u' ');
    for (QString& parola : parole)
        parola = Maiuscola(parola);
    return parole.join(u' ');
}

QString PercorsoCommessa(const QString& codiceCommessa)
{
    if (codiceCommessa.isEmpty())
        return {};
    const QString anno = codiceCommessa.right(4);
    QString radice = Installazione::Corrente().RadiceFileServer;
    while (radice.endsWith(u'/'))
        radice.chop(1);
    QStringList pezzi{radice};
    switch (anno.toInt()) {
    case 2002:
    case 2006:
    case 2007:
        pezzi << QStringLiteral("r");
        break;
    case 2003:
    case 2005:
        pezzi << QStringLiteral("f");
        break;
    case 2000:
    case 2001:
    case 2004:
        pezzi << QStringLiteral("d");
        break;
    default:
        break;
    }
    pezzi << QStringLiteral("Prog-") + anno << codiceCommessa;
    return pezzi.join(u'/') + u'/';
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
    const QString tagliato = PrimiCaratteri(valore, *larghezza);
    if (tagliato.size() == valore.size())
        return valore;
    Dialoghi::Corrente().Messaggio(
        QStringLiteral("Causa l'eccessiva lunghezza, una o più informazioni verranno troncate."),
        TitoloInformazione, Icona::Informazione);
    return tagliato;
}

namespace {

// The UTF-16 position `caratteri` characters from the start (avanti) or from the end of the text.
qsizetype Posizione(const QString& testo, qsizetype caratteri, bool avanti)
{
    qsizetype pos = avanti ? 0 : testo.size();
    for (qsizetype n = 0; n < caratteri && (avanti ? pos < testo.size() : pos > 0); ++n) {
        const bool coppia = avanti ? pos + 1 < testo.size() && testo.at(pos).isHighSurrogate() &&
                                         testo.at(pos + 1).isLowSurrogate()
                                   : pos >= 2 && testo.at(pos - 1).isLowSurrogate() &&
                                         testo.at(pos - 2).isHighSurrogate();
        pos += (avanti ? 1 : -1) * (coppia ? 2 : 1);
    }
    return pos;
}

} // namespace

qsizetype NumeroCaratteri(const QString& testo)
{
    return testo.toUcs4().size();
}

QString PrimiCaratteri(const QString& testo, qsizetype caratteri)
{
    return testo.left(Posizione(testo, caratteri, true));
}

QString UltimiCaratteri(const QString& testo, qsizetype caratteri)
{
    return testo.mid(Posizione(testo, caratteri, false));
}

QString DescrizioneAccorciata(const QString& testo)
{
    if (NumeroCaratteri(testo) <= 60)
        return testo;
    return PrimiCaratteri(testo, 40) + QStringLiteral("... ") + UltimiCaratteri(testo, 18);
}

namespace {

// Keeps a box to a number of characters. A box's own length limit counts UTF-16 units, so it would
// stop early on characters beyond the basic plane and cut one in half. The validator also sees a
// text set from code, which thus gets the same cut as a user's edit.
class LimiteCaratteri final : public QValidator
{
public:
    LimiteCaratteri(qsizetype caratteri, QObject* genitore) : QValidator(genitore), m_caratteri(caratteri) {}

    State validate(QString& testo, int& cursore) const override
    {
        if (Posizione(testo, m_caratteri, true) == testo.size())
            return Acceptable;
        // What was just typed or pasted ends at the cursor (a text set from code: at its end), so it
        // gives up its last characters and the rest of the text stays, as with a length limit.
        qsizetype pos = std::clamp<qsizetype>(cursore, 0, testo.size());
        if (pos > 0 && pos < testo.size() && testo.at(pos - 1).isHighSurrogate() &&
            testo.at(pos).isLowSurrogate())
            ++pos;
        const QString dopo = testo.mid(pos);
        const QString prima =
            PrimiCaratteri(testo.left(pos), std::max<qsizetype>(0, m_caratteri - NumeroCaratteri(dopo)));
        testo = prima + PrimiCaratteri(dopo, m_caratteri - NumeroCaratteri(prima));
        cursore = int(prima.size());
        return Acceptable;
    }

private:
    const qsizetype m_caratteri;
};

} // namespace

void LimitaAllaColonna(QWidget* casella, const QString& tabella, const QString& colonna)
{
    const int larghezza = LarghezzaColonna(tabella, colonna).value_or(0);
    auto* testo = qobject_cast<QLineEdit*>(casella);
    if (auto* combo = qobject_cast<QComboBox*>(casella))
        testo = combo->lineEdit();
    if (testo && larghezza > 0)
        testo->setValidator(new LimiteCaratteri(larghezza, testo));
}

QString TitoloFinestra(const QString& titolo)
{
    return TitoloProgramma + QStringLiteral(" -  ") + titolo;
}

int LarghezzaTitolo(const QWidget* finestra)
{
    // Title bars commonly draw the caption in bold; the rest is the window's icon, its close button
    // and the frame.
    QFont carattere = QApplication::font();
    carattere.setBold(true);
    constexpr int SpazioPulsanti = 120;
    return QFontMetrics(carattere).horizontalAdvance(finestra->windowTitle()) + SpazioPulsanti;
}

void FinestraFissa(QWidget* finestra)
{
    finestra->setWindowFlags((finestra->windowFlags() | Qt::Dialog | Qt::CustomizeWindowHint |
                              Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint) &
                             ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinMaxButtonsHint));
    finestra->adjustSize();
    // Wide enough for the whole caption too, which the window manager would otherwise cut.
    QSize dimensione = finestra->sizeHint();
    dimensione.setWidth(std::max(dimensione.width(), LarghezzaTitolo(finestra)));
    finestra->setFixedSize(dimensione);
}

void CentraFinestra(QWidget* finestra)
{
    QScreen* schermo = finestra->screen() ? finestra->screen() : QGuiApplication::primaryScreen();
    if (!schermo)
        return;
    const QRect area = schermo->availableGeometry();
    finestra->move(area.center() - QPoint(finestra->width() / 2, finestra->height() / 2));
}

bool NomeFileSemplice(const QString& nome)
{
    return !nome.isEmpty() && nome != QStringLiteral(".") && nome != QStringLiteral("..") &&
           !nome.contains(u'/') && !nome.contains(u'\\') && !nome.contains(QChar(0));
}
