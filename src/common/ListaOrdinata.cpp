#include "common/ListaOrdinata.h"

#include "data/Maiuscole.h"

#include <algorithm>

ListaOrdinata::ListaOrdinata(QWidget* parent) : QListWidget(parent)
{
    setSortingEnabled(false);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &ListaOrdinata::Ordina);
}

void ListaOrdinata::Ordina()
{
    if (m_ordinando)
        return;
    m_ordinando = true;
    QStringList testi;
    for (int i = 0; i < count(); ++i)
        testi << item(i)->text();
    QStringList ordinati = testi;
    std::stable_sort(ordinati.begin(), ordinati.end(), [](const QString& a, const QString& b) {
        const int c = ConfrontaTesto(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    if (ordinati != testi) {
        const QString corrente = currentItem() ? currentItem()->text() : QString();
        for (int i = 0; i < count(); ++i)
            item(i)->setText(ordinati.at(i));
        if (!corrente.isEmpty())
            for (int i = 0; i < count(); ++i)
                if (item(i)->text() == corrente) {
                    setCurrentRow(i);
                    break;
                }
    }
    m_ordinando = false;
}
