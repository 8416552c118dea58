#include "platform/DialoghiFinestre.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

Risposta DialoghiFinestre::Messaggio(const QString& testo, const QString& titolo, Icona icona, Pulsanti pulsanti)
{
    // With no active window the parent is null and the box stands on its own.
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
    // OK has no case and lands in default: for OkAnnulla, Cancel has already returned Annulla, so
    // default gives Ok. For the two yes/no sets, only an explicit Yes yields Si.
    switch (box.exec()) {
    case QMessageBox::Yes: return Risposta::Si;
    case QMessageBox::No: return Risposta::No;
    case QMessageBox::Cancel: return Risposta::Annulla;
    default:
        return pulsanti == Pulsanti::SiNo || pulsanti == Pulsanti::SiNoPredefinitoNo ? Risposta::No : Risposta::Ok;
    }
}

QString DialoghiFinestre::InputBox(const QString& prompt, const QString& titolo, const QString& predefinito)
{
    bool ok = false;
    const QString testo = QInputDialog::getText(QApplication::activeWindow(),
                                                titolo.isEmpty() ? QString::fromLatin1(NomeApplicazione) : titolo,
                                                prompt, QLineEdit::Normal, predefinito, &ok);
    // Confirming an empty box also gives an empty text, so isEmpty() cannot tell that from a
    // cancel.
    return ok ? testo : QString();
}

namespace {

// Where a file or folder dialog opens: the folder asked for, or the user's home when none is given or
// it does not exist (never the program's working folder).
QString CartellaDiPartenza(const QString& cartella)
{
    // The empty check must stay: QDir of an empty path means the working folder, which would pass
    // exists().
    return !cartella.isEmpty() && QDir(cartella).exists() ? cartella : QDir::homePath();
}

} // namespace

QString DialoghiFinestre::ApriFileDialogo(QWidget* proprietario, const QString& filtro,
                                          const QString& cartellaIniziale, const QString& titolo)
{
    // FiltroQt turns "Word|*.doc;*.docx|Tutti|*.*" into "Word (*.doc *.docx);;Tutti (*)".
    return QFileDialog::getOpenFileName(proprietario, titolo, CartellaDiPartenza(cartellaIniziale),
                                        FiltroQt(filtro));
}

QString DialoghiFinestre::SelezionaCartellaDialogo(QWidget* proprietario, const QString& titolo,
                                                   const QString& cartellaIniziale)
{
    return QFileDialog::getExistingDirectory(proprietario, titolo, CartellaDiPartenza(cartellaIniziale));
}

bool DialoghiFinestre::StampanteDialogo(QWidget* proprietario, QPrinter& stampante)
{
    // The dialog works on the caller's printer object, so accepted choices are found in stampante.
    QPrintDialog dialogo(&stampante, proprietario);
    return dialogo.exec() == QDialog::Accepted;
}

void UsaDialoghiFinestre()
{
    // Static because ImpostaPropri keeps only the bare pointer; a repeated call registers the same
    // object.
    static DialoghiFinestre dialoghi;
    Dialoghi::ImpostaPropri(&dialoghi);
}
