/*
 * Holds the keyword rows as a flat two-column table that can be read and dragged but not edited.
 * The panel replaces all rows through setRows, the view reads them through data, and a drag leaves
 * as a set of row numbers made by mimeData.
 */
#include "Tessellaray/Source/BrowserTools/TLKeywordsTableModel.h"

#include "Tessellaray/Source/Core/TLIndexesDrag.h"

#include <QMimeData>

#include <memory>

void TLKeywordsTableModel::setRows(const QList<QVariantMap> &rows)
{
    // With an unchanged count the view is told only that the cells changed, so its selection
    // survives updates of the marks; a reset would clear it. The selection stays on row numbers,
    // not on keywords. An empty table sends no signal, since it has no last row to name.
    if (rows.size() == m_rows.size()) {
        m_rows = rows;
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
        return;
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int TLKeywordsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TLKeywordsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TLKeywordsTableModel::data(const QModelIndex &index, int role) const
{
    // The row check covers an index kept from before the list became shorter.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariantMap &row = m_rows.at(index.row());
    const QString key = index.column() == StateColumn ? QStringLiteral("state") : QStringLiteral("keyword");
    // The table elides long keywords in the middle, so the tooltip gives the whole text.
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && index.column() == KeywordColumn))
        return row.value(key);
    if (role == Qt::TextAlignmentRole && index.column() == StateColumn)
        return int(Qt::AlignCenter);
    return {};
}

QVariant TLKeywordsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == KeywordColumn ? tr("Keyword") : QString();
}

Qt::ItemFlags TLKeywordsTableModel::flags(const QModelIndex &index) const
{
    // Only the space outside the rows accepts drops, not a row itself, so a drop falls between
    // rows and never onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TLKeywordsTableModel::mimeTypes() const
{
    return {TLIndexesDrag::type};
}

QMimeData *TLKeywordsTableModel::mimeData(const QModelIndexList &indexes) const
{
    platform::IndexSet rows;
    // A selected row arrives as one index per column; the index set keeps its number once.
    for (const QModelIndex &index : indexes) {
        if (index.isValid())
            rows.addIndex(quint64(index.row()));
    }
    // The pointer frees the data if writing fails, and the view starts no drag on null. On success
    // the caller takes ownership.
    auto data = std::make_unique<QMimeData>();
    if (!TLIndexesDrag::writeRows(rows, data.get()))
        return nullptr;
    return data.release();
}

Qt::DropActions TLKeywordsTableModel::supportedDragActions() const
{
    return Qt::MoveAction;
}
