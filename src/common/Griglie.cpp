#include "common/Griglie.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

namespace {

// Answers the tooltip request of a view's cells with the text they cut.
class SuggerimentoTroncati final : public QObject
{
public:
    static constexpr auto Nome = "SuggerimentoTroncati";

    explicit SuggerimentoTroncati(QAbstractItemView* vista) : QObject(vista), m_vista(vista)
    {
        setObjectName(QLatin1String(Nome));
    }

    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() != QEvent::ToolTip || oggetto != m_vista->viewport())
            return false;
        const auto* aiuto = static_cast<QHelpEvent*>(evento);
        const QModelIndex indice = m_vista->indexAt(aiuto->pos());
        // A cell with a tooltip of its own keeps it.
        if (!indice.isValid() || !indice.data(Qt::ToolTipRole).toString().isEmpty())
            return false;
        const QString testo = TestoTroncato(m_vista, indice);
        if (testo.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(aiuto->globalPos(), testo, m_vista->viewport(), m_vista->visualRect(indice));
        return true;
    }

private:
    QAbstractItemView* m_vista;
};

} // namespace

void GrigliaLeggibile(QTableView* griglia, int colonnaElastica)
{
    griglia->horizontalHeader()->setSectionResizeMode(colonnaElastica, QHeaderView::Stretch);
    // Once per grid, however often it is filled.
    if (!griglia->findChild<QObject*>(QLatin1String(SuggerimentoTroncati::Nome), Qt::FindDirectChildrenOnly))
        griglia->viewport()->installEventFilter(new SuggerimentoTroncati(griglia));
}

QString TestoTroncato(const QAbstractItemView* vista, const QModelIndex& indice)
{
    const QString testo = indice.data(Qt::DisplayRole).toString();
    if (testo.isEmpty())
        return {};
    const QVariant carattere = indice.data(Qt::FontRole);
    const QFontMetrics metrica(carattere.isValid() ? carattere.value<QFont>() : vista->font());
    // The item views leave this margin on each side of a cell's text.
    const int margine = vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1;
    return metrica.horizontalAdvance(testo) + 2 * margine > vista->visualRect(indice).width() ? testo : QString();
}
