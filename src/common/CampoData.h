#pragma once

#include <QDate>
#include <QDateEdit>

// A date picker that can also hold no date, shown as an empty field. A date set from code ticks
// nothing; a date the user picks emits Cambiato.
class CampoData : public QDateEdit
{
    Q_OBJECT

public:
    explicit CampoData(QWidget* parent = nullptr);

    // The null date when the picker holds none.
    QDate Valore() const;
    void ImpostaValore(const QDate& data);

Q_SIGNALS:
    void Cambiato(const QDate& data);

private:
    static QDate Nessuna();
};
