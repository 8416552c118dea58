#pragma once

#include "common/FinestraUnica.h"
#include "data/Sql.h"

#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class SysManModelli;
}

// The administrator's maintenance of the document templates in tbModelli: add, attach a file, view,
// edit code and description in the grid, delete.
class SysManModelli : public QWidget, public FinestraUnica<SysManModelli>
{
    Q_OBJECT
    Q_DISABLE_COPY(SysManModelli)

public:
    explicit SysManModelli(QWidget* parent = nullptr);
    ~SysManModelli() override;

    // The process-wide window is SysManModelli::Corrente(); closing it unloads it, so the next use
    // loads it again and reads the templates anew.

    // Fills the grid from the statement: one row per template, one empty row when there is none.
    void ImpostaTabella(const Sql& sql);

    void cmdAggiungi_Click();
    void cmdAssocia_Click();
    void cmdVisualizza_Click();
    void VisualizzaModello();
    void cmdElimina_Click();
    void MSHFModelli_DblClick(int riga, int colonna);

    // The number of the template in the row under the cursor; empty when there is none.
    QString NumeroSelezionato() const;

    // The file name of a template's copy: code, ".", type, with nothing in them that could reach
    // outside the copies' folder.
    static QString NomeCopia(const QString& codice, const QString& tipoDoc);
    // Where "Visualizza" writes its copies: a folder of the user's cache, never the program's folder,
    // where Qt and the program read their settings and plugins. Empty when there is no such folder.
    static QString CartellaCopie();

signals:
    // The window has been closed; the administrator's menu shows itself again.
    void Chiusa();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void RiempiDiNuovo();
    QString NumeroRiga(int riga) const;
    // Puts the cursor on the template's row and scrolls it into view.
    void SelezionaModello(const QString& numero);

    const QScopedPointer<Ui::SysManModelli> m_ui;
};

// The free document: a template without a file.
inline constexpr int ModelloLibero = 13;
