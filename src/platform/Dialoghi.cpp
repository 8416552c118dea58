#include "platform/Dialoghi.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace {

class DialoghiReali final : public Dialoghi
{
public:
    Risposta Messaggio(const QString& testo, const QString& titolo, Icona icona, Pulsanti pulsanti) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(titolo.isEmpty() ? QString::fromLatin1(NomeApplicazione) : titolo);
        box.setText(testo);
        switch (icona) {
        case Icona::Nessuna: box.setIcon(QMessageBox::NoIcon); break;
        case Icona::Critica: box.setIcon(QMessageBox::Critical); break;
        case Icona::Esclamazione: box.setIcon(QMessageBox::Warning); break;
        case Icona::Informazione: box.setIcon(QMessageBox::Information); break;
        case Icona::Domanda: box.setIcon(QMessageBox::Question); break;
        }
        switch (pulsanti) {
        case Pulsanti::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Pulsanti::OkAnnulla: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Pulsanti::SiNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Pulsanti::SiNoPredefinitoNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            break;
        case Pulsanti::SiNoAnnulla:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return Risposta::Si;
        case QMessageBox::No: return Risposta::No;
        case QMessageBox::Cancel: return Risposta::Annulla;
        default:
            return pulsanti == Pulsanti::SiNo || pulsanti == Pulsanti::SiNoPredefinitoNo ? Risposta::No
                                                                                          : Risposta::Ok;
        }
    }

    QString InputBox(const QString& prompt, const QString& titolo, const QString& predefinito) override
    {
        bool ok = false;
        const QString testo = QInputDialog::getText(QApplication::activeWindow(),
                                                    titolo.isEmpty() ? QString::fromLatin1(NomeApplicazione)
                                                                     : titolo,
                                                    prompt, QLineEdit::Normal, predefinito, &ok);
        return ok ? testo : QString();
    }

    QString ApriFileDialogo(QWidget* proprietario, const QString& filtro, const QString& cartellaIniziale,
                            const QString& titolo) override
    {
        return QFileDialog::getOpenFileName(proprietario, titolo, cartellaIniziale, FiltroQt(filtro));
    }

    QString SelezionaCartellaDialogo(QWidget* proprietario, const QString& titolo,
                                     const QString& cartellaIniziale) override
    {
        return QFileDialog::getExistingDirectory(proprietario, titolo, cartellaIniziale);
    }

    bool StampanteDialogo(QWidget* proprietario, QPrinter& stampante) override
    {
        QPrintDialog dialogo(&stampante, proprietario);
        return dialogo.exec() == QDialog::Accepted;
    }
};

Dialoghi* g_sostituto = nullptr;

} // namespace

Dialoghi& Dialoghi::Corrente()
{
    static DialoghiReali reali;
    return g_sostituto ? *g_sostituto : reali;
}

void Dialoghi::Imposta(Dialoghi* dialoghi) { g_sostituto = dialoghi; }

QString FiltroQt(const QString& filtro)
{
    // "*.*" meant every file where the historic dialogs came from; here it would hide every file
    // whose name has no dot (programs, "LEGGIMI"), so it becomes "*".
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
