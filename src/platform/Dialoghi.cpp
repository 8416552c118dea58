#include "platform/Dialoghi.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

// Without windows nobody can answer: each box is written to the log and answered as a box closed
// without a choice, so a program without windows never waits for a click.
class DialoghiNelRegistro final : public Dialoghi
{
public:
    Risposta Messaggio(const QString& testo, const QString& titolo, Icona, Pulsanti pulsanti) override
    {
        qWarning().noquote() << (titolo.isEmpty() ? QString::fromLatin1(NomeApplicazione) : titolo) << testo;
        switch (pulsanti) {
        case Pulsanti::Ok: return Risposta::Ok;
        case Pulsanti::SiNo:
        case Pulsanti::SiNoPredefinitoNo: return Risposta::No;
        case Pulsanti::OkAnnulla:
        case Pulsanti::SiNoAnnulla: return Risposta::Annulla;
        }
        return Risposta::Annulla;
    }
    QString InputBox(const QString& prompt, const QString& titolo, const QString&) override
    {
        qWarning().noquote() << (titolo.isEmpty() ? QString::fromLatin1(NomeApplicazione) : titolo) << prompt;
        return {};
    }
    QString ApriFileDialogo(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString SelezionaCartellaDialogo(QWidget*, const QString&, const QString&) override { return {}; }
    bool StampanteDialogo(QWidget*, QPrinter&) override { return false; }
};

Dialoghi* g_propri = nullptr;
Dialoghi* g_sostituto = nullptr;

} // namespace

Dialoghi& Dialoghi::Corrente()
{
    static DialoghiNelRegistro registro;
    if (g_sostituto)
        return *g_sostituto;
    return g_propri ? *g_propri : registro;
}

void Dialoghi::Imposta(Dialoghi* dialoghi) { g_sostituto = dialoghi; }

void Dialoghi::ImpostaPropri(Dialoghi* dialoghi) { g_propri = dialoghi; }

QString FiltroQt(const QString& filtro)
{
    // "*.*" in the program's filters means every file; to Qt it would hide every file whose name has
    // no dot (programs, "LEGGIMI"), so it becomes "*".
    const auto modelliQt = [](const QString& modelli) {
        QStringList voci = modelli.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
        for (QString& voce : voci)
            if (voce == QLatin1String("*.*"))
                voce = QStringLiteral("*");
        voci.removeDuplicates();
        return voci.join(u' ');
    };
    // Qt reads the patterns from the last "(...)" of an entry: a description that names its pattern
    // ("File doc (*.*)") loses that part, and the entry's own patterns are put there.
    static const QRegularExpression parentesiFinali(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));

    const QStringList parti = filtro.split(QLatin1Char('|'));
    QStringList voci;
    for (int i = 0; i + 1 < parti.size(); i += 2) {
        const QString modello = modelliQt(parti[i + 1]);
        if (modello.isEmpty())
            continue;
        const QString descrizione = QString(parti[i]).remove(parentesiFinali).trimmed();
        voci << descrizione + QStringLiteral(" (") + modello + u')';
    }
    if (voci.isEmpty() && !filtro.trimmed().isEmpty())
        voci << filtro.trimmed();
    return voci.join(QStringLiteral(";;"));
}
