#pragma once

#include <QString>

class QAbstractItemView;
class QModelIndex;
class QTableView;

// The column takes the width the grid has left over, the others keep theirs; a cell whose column cuts
// its text shows the whole text as a tooltip.
void GrigliaLeggibile(QTableView* griglia, int colonnaElastica);

// The whole text of a cell that its column shows cut; the empty text when it fits.
QString TestoTroncato(const QAbstractItemView* vista, const QModelIndex& indice);
