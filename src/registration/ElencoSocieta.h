#pragma once

#include "data/Sql.h"

#include <QDialog>
#include <QScopedPointer>

class QAction;
class QMenu;

namespace Ui {
class ElencoSocieta;
}

// The company registry in a grid, filtered by name; a double click or "Inserisci" sends the name of
// the current row out with SocietaScelta and closes the list. Shown modally (exec()).
class ElencoSocieta : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(ElencoSocieta)

public:
    // Fills the filter's list and the grid with every company; a database error is shown.
    explicit ElencoSocieta(QWidget* parent = nullptr);
    ~ElencoSocieta() override;

    // The grid from the statement (Codice, Descrizione, Indirizzo, CAP, Comune, Provincia); an empty
    // result leaves one empty row under the header. Throws ErroreDatabase.
    void ImpostaTabella(const Sql& SQLString);
    // Copies the current row's name out, or asks for a row.
    void SMInserisci_Click();

    QMenu* MInserimento = nullptr;
    QAction* SMInserisci = nullptr;

Q_SIGNALS:
    void SocietaScelta(const QString& nome);

private:
    void Filtra(const QString& filtro);

    const QScopedPointer<Ui::ElencoSocieta> m_ui;
};
