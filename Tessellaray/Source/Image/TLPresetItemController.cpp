/*
 * Holds the presets as a list of dictionaries and presents it to a table view as two columns.
 * Every change to the list is bracketed by the model's begin and end calls or followed by
 * dataChanged, which keeps attached views in step with it. Reordering is not done by the model
 * itself: it writes the dragged row numbers to the pasteboard through the panel controller, and
 * offers takeRows() and insertPresets() as the two halves of a move.
 */
#include "Tessellaray/Source/Image/TLPresetItemController.h"

#include "Platform/Collections/IndexSet.h"
#include "Tessellaray/Source/Image/TLManagePresetsPanelController.h"

#include <QImage>
#include <QMimeData>
#include <QPixmap>

#include <algorithm>

namespace {

const QString NameKey = QStringLiteral("name");
const QString PreviewKey = QStringLiteral("preview");

} // namespace

TLPresetItemController::TLPresetItemController(QObject *parent) : QAbstractTableModel(parent) {}

void TLPresetItemController::setContent(const QVariantList &content)
{
    beginResetModel();
    m_content = content;
    endResetModel();
}

QVariantList TLPresetItemController::takeRows(const QList<int> &rows)
{
    // For rows {3, 1, 3} the sorted list is {1, 3}: presets 1 and 3 are copied in that order, then
    // row 3 is removed before row 1. Without dropping duplicates, the second 3 would remove
    // whatever had moved up into that place.
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QVariantList taken;
    for (const int row : std::as_const(sorted)) {
        if (row >= 0 && row < m_content.size())
            taken.append(m_content.at(row));
    }
    // From the end, so that the rows still to go keep their numbers.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        if (*it >= 0 && *it < m_content.size()) {
            beginRemoveRows(QModelIndex(), *it, *it);
            m_content.removeAt(*it);
            endRemoveRows();
        }
    }
    return taken;
}

void TLPresetItemController::insertPresets(const QVariantList &presets, int row)
{
    if (presets.isEmpty())
        return;
    // The row counts in the list as it is now. After taking rows 0 and 1 out, a block meant to go
    // in front of old row 4 must therefore be inserted at 2.
    row = std::clamp(row, 0, int(m_content.size()));
    // The last row is inclusive: two presets inserted at 2 occupy rows 2 to 3. An empty list would
    // make the range end before it starts, hence the early return above.
    beginInsertRows(QModelIndex(), row, row + int(presets.size()) - 1);
    for (qsizetype i = 0; i < presets.size(); ++i)
        m_content.insert(row + i, presets.at(i));
    endInsertRows();
}

int TLPresetItemController::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_content.size());
}

int TLPresetItemController::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TLPresetItemController::data(const QModelIndex &index, int role) const
{
    // An index kept from before a removal can still be valid in itself while its row is gone, so
    // the row is checked against the present size.
    if (!index.isValid() || index.row() >= m_content.size())
        return {};
    const QVariantMap preset = m_content.at(index.row()).toMap();
    if (index.column() == NameColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return preset.value(NameKey).toString();
    if (index.column() == PreviewColumn && role == Qt::DecorationRole) {
        const QImage preview = preset.value(PreviewKey).value<QImage>();
        return preview.isNull() ? QVariant() : QVariant(QPixmap::fromImage(preview));
    }
    // Leaves 4 points more than the preview in each direction, and applies even to a preset
    // without a picture, so rows keep one height hint.
    if (index.column() == PreviewColumn && role == Qt::SizeHintRole)
        return QSize(TLManagePresetsPanelController::PreviewSide + 4,
                     TLManagePresetsPanelController::PreviewSide + 4);
    return {};
}

QVariant TLPresetItemController::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == NameColumn ? tr("Name") : tr("Preview");
}

bool TLPresetItemController::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != NameColumn || role != Qt::EditRole ||
        index.row() >= m_content.size())
        return false;
    // The dictionary is copied out, changed and put back whole, which preserves its other keys.
    QVariantMap preset = m_content.at(index.row()).toMap();
    preset.insert(NameKey, value.toString());
    m_content[index.row()] = preset;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TLPresetItemController::flags(const QModelIndex &index) const
{
    // Only the invalid root index accepts drops. Rows themselves do not, so a drop lands between
    // rows and not on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == NameColumn)
        result |= Qt::ItemIsEditable;
    return result;
}

bool TLPresetItemController::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_content.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_content.remove(row, count);
    endRemoveRows();
    return true;
}

QStringList TLPresetItemController::mimeTypes() const
{
    return {TLManagePresetsPanelController::IndexesDragType};
}

QMimeData *TLPresetItemController::mimeData(const QModelIndexList &indexes) const
{
    // A selected row can arrive as one index per column, and the set reduces these to a single row
    // number.
    platform::IndexSet rows;
    for (const QModelIndex &index : indexes) {
        if (index.isValid())
            rows.addIndex(quint64(index.row()));
    }
    auto *mime = new QMimeData;
    TLManagePresetsPanelController::writeRowsWithIndexes(rows, mime);
    return mime;
}

Qt::DropActions TLPresetItemController::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions TLPresetItemController::supportedDropActions() const
{
    return Qt::MoveAction;
}
