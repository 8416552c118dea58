#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The small name box of the registration window: a text and "Ok". "Ok" with some text writes it to
// the given slot; closing the box writes nothing.
class Editing : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(Editing)

public:
    // With a maximum length the text box takes no more characters than that (0: no limit).
    Editing(QString& destinazione, QWidget* proprietario, int lunghezzaMassima = 0);

    // Shows the box modally over its owner.
    static void Chiedi(QString& destinazione, QWidget* proprietario, int lunghezzaMassima = 0);

    QLineEdit* txtValoreCampo = nullptr;
    QPushButton* cmdOk = nullptr;

private:
    QString& m_destinazione;
};
