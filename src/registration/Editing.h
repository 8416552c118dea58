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
    // With a column the text box takes no more than the column holds.
    Editing(QString& destinazione, QWidget* proprietario, const QString& tabella = {}, const QString& colonna = {});

    // Shows the box modally over its owner.
    static void Chiedi(QString& destinazione, QWidget* proprietario, const QString& tabella = {},
                       const QString& colonna = {});

    QLineEdit* txtValoreCampo = nullptr;
    QPushButton* cmdOk = nullptr;

private:
    QString& m_destinazione;
};
