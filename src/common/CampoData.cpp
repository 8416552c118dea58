#include "common/CampoData.h"

#include <QSignalBlocker>

CampoData::CampoData(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The lowest date stands for "no date" and is shown blank.
    setMinimumDate(Nessuna());
    setSpecialValueText(QStringLiteral(" "));
    {
        const QSignalBlocker blocco(this);
        setDate(Nessuna());
    }
    connect(this, &QDateEdit::dateChanged, this, [this] { Q_EMIT Cambiato(Valore()); });
}

QDate CampoData::Nessuna()
{
    return QDate(1900, 1, 1);
}

QDate CampoData::Valore() const
{
    return date() == Nessuna() ? QDate() : date();
}

void CampoData::ImpostaValore(const QDate& data)
{
    const QSignalBlocker blocco(this);
    setDate(data.isValid() ? data : Nessuna());
}
