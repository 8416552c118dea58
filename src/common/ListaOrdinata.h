#pragma once

#include <QListWidget>

// A list kept in alphabetical order under the rule for text (data/Maiuscole.h), as office users read
// names ("laura bianchi" before "Segreteria"). Items hold their text only.
class ListaOrdinata : public QListWidget
{
    Q_OBJECT

public:
    explicit ListaOrdinata(QWidget* parent = nullptr);

private:
    void Ordina();
    bool m_ordinando = false;
};
