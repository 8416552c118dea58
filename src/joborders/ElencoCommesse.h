#pragma once

#include "data/Sql.h"

#include <QDialog>
#include <QScopedPointer>

class QMenu;
class QTableWidget;

namespace Ui {
class ElencoCommesse;
}

// The list of every job order, in two grids: those whose documents the user receives and those the
// user has put aside. Marking moves a job order between them (DocCommesse). Opened with the tag
// "selezione" it is also the job-order picker: a double click or "Seleziona ed esci" sends the job
// order out with CommessaScelta and closes the list. Always shown modally (exec()).
class ElencoCommesse : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(ElencoCommesse)

public:
    // The load fills the filters and both grids; the tag ("selezione" or "no-selezione") only says
    // what a pick does. A database error is shown and leaves the grids empty.
    explicit ElencoCommesse(const QString& tag = QStringLiteral("no-selezione"), QWidget* parent = nullptr);
    ~ElencoCommesse() override;

    QString Tag() const { return m_tag; }
    bool ModoSelezione() const;

    // Fills the upper grid from the first statement and the lower one from the second. Each must give
    // the columns NrProtocollo, Num_Ann, Commitente, Descrizione, CapoCommessa, RiferimentoOfferta,
    // RiferimentoOrdine, DataApe, DataSca. Throws ErroreDatabase, leaving both grids as they were.
    void ImpostaTabelle(const Sql& SQLStringInt, const Sql& SQLStringNonInt);

    void cmdFiltra_Click();
    void cmdReset_Click();
    void SMNonInteressa_Click();
    void SMInteressa_Click();
    // A pick from the grid's current row (the double click and "Seleziona ed esci").
    void Seleziona(QTableWidget* griglia);
    // The popup menu of the grid, with only the items that apply to it shown.
    QMenu* MenuPer(QTableWidget* griglia);

    // The client text as the registration window shows it after a pick from the upper or lower grid.
    static QString DescrizionePerEtichetta(const QString& committente, bool daGrigliaInteresse);

signals:
    // A job order was picked: its code NNNN-YYYY (empty from an empty grid) and the text for the
    // label beside the registration window's job-order box. The list closes right after.
    void CommessaScelta(const QString& codice, const QString& descrizione);

private:
    void AggiornaElenchi();
    void Segna(QTableWidget* griglia, bool nonInteresse);
    void MostraMenu(QTableWidget* griglia, const QPoint& punto);

    const QScopedPointer<Ui::ElencoCommesse> m_ui;
    QMenu* m_menu = nullptr;
    QString m_tag;
};
