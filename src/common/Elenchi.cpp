#include "common/Elenchi.h"

#include "data/Recordset.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>

void RiempiCombo(QComboBox* combo, Connessione& cn, const Sql& sql)
{
    const QString ricordato = combo->currentText();
    QStringList valori;
    if (cn.Aperta()) {
        Recordset rs;
        ApriRecordset(rs, cn, sql);
        for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
            const QVariant elem = rs.Valore(QStringLiteral("Elem"));
            const QString valore = elem.isNull() ? QString() : elem.toString().trimmed();
            if (!valore.isEmpty())
                valori << valore;
        }
    }
    // The list is rebuilt silently; the change handlers see only the final text.
    {
        const QSignalBlocker blocco(combo);
        combo->clear();
        combo->addItems(valori);
        // The drop-down list opens at least as wide as its longest entry, so that no entry is cut
        // to "…" where the box itself is narrow.
        QAbstractItemView* vista = combo->view();
        vista->setMinimumWidth(vista->sizeHintForColumn(0) + 2 * vista->frameWidth() +
                               combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(ricordato);
    }
    const QString finale = valori.contains(ricordato) ? ricordato : QString();
    if (combo->isEditable())
        combo->setEditText(finale);
    else
        combo->setCurrentIndex(static_cast<int>(valori.indexOf(finale)));
    if (!combo->isEditable() && finale.isEmpty() && !ricordato.isEmpty())
        Q_EMIT combo->currentTextChanged(QString());
}

void RiempiLista(QListWidget* lista, Connessione& cn, const Sql& sql, const QString& stringaLista)
{
    lista->clear();
    if (!sql.isEmpty()) {
        if (!cn.Aperta())
            return;
        Recordset rs;
        ApriRecordset(rs, cn, sql);
        for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
            const QVariant elem = rs.Valore(QStringLiteral("Elem"));
            if (!elem.isNull() && !elem.toString().isEmpty())
                lista->addItem(elem.toString());
        }
        return;
    }
    if (stringaLista.isEmpty())
        return;
    for (const QString& voce : stringaLista.split(SeparatoreVoci))
        lista->addItem(QString(voce).replace(SeparatoreElenco, SeparatoreVoci));
}

namespace {

void TogliVoce(QListWidget* lista, const QString& valore)
{
    const QString indice = IndiceInLista(lista, valore);
    if (!indice.isEmpty())
        delete lista->takeItem(indice.toInt());
}

} // namespace

void TogliDaLista(QListWidget* lista, Connessione& cn, const Sql& sql, const QString& stringaLista)
{
    if (!sql.isEmpty() && cn.Aperta()) {
        Recordset rs;
        ApriRecordset(rs, cn, sql);
        for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
            const QVariant elem = rs.Valore(QStringLiteral("Elem"));
            if (!elem.isNull() && !elem.toString().isEmpty())
                TogliVoce(lista, elem.toString());
        }
        return;
    }
    if (stringaLista.isEmpty())
        return;
    for (const QString& voce : stringaLista.split(SeparatoreVoci))
        TogliVoce(lista, voce);
}

QString IndiceInLista(QListWidget* lista, const QString& valore)
{
    const qsizetype separatore = valore.indexOf(SeparatoreElenco);
    const QString chiave = separatore < 0 ? valore : valore.left(separatore);
    if (chiave.isEmpty())
        return {};
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->text() == chiave)
            return QString::number(i);
    return {};
}
