#include "platform/Dialoghi.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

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
        case Pulsanti::SiNoAnnulla:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return Risposta::Si;
        case QMessageBox::No: return Risposta::No;
        case QMessageBox::Cancel: return Risposta::Annulla;
        default: return pulsanti == Pulsanti::SiNo ? Risposta::No : Risposta::Ok;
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
    const QStringList parti = filtro.split(QLatin1Char('|'));
    QStringList voci;
    for (int i = 0; i + 1 < parti.size(); i += 2) {
        const QString descrizione = parti[i].trimmed();
        const QString modello = QString(parti[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
        if (modello.isEmpty())
            continue;
        // "File doc (*.*)" already names its pattern; otherwise add it, as Qt reads the pattern from it.
        voci << (descrizione.contains(QLatin1Char('(')) ? descrizione
                                                         : descrizione + QStringLiteral(" (") + modello + u')');
    }
    if (voci.isEmpty() && !filtro.trimmed().isEmpty())
        voci << filtro.trimmed();
    return voci.join(QStringLiteral(";;"));
}
