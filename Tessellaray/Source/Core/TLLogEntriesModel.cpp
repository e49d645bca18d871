/*
 * Keeps log entries as maps and presents them as a flat list with message, tooltip and a mark for
 * new ones. data() derives both the dot and the bold font from the entry's new flag, which
 * setAllNew() changes for the whole list. The changing methods announce their work through the
 * model's signals; touching m_entries without them would leave attached views out of step.
 */
#include "Tessellaray/Source/Core/TLLogEntriesModel.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>

namespace {

// Entries handed to insertEntry() must use these keys. An absent one gives an empty value: no
// text, or not new.
const QString MessageKey = QStringLiteral("message");
const QString TooltipKey = QStringLiteral("tooltip");
const QString NewKey = QStringLiteral("new");

QPixmap dot(bool filled)
{
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    if (filled) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QApplication::palette().color(QPalette::Highlight));
        // The 7-wide disc is centred in the 10 by 10 pixmap, leaving 1.5 on each side.
        painter.drawEllipse(QRectF(1.5, 1.5, 7, 7));
    }
    return pixmap;
}

} // namespace

int TLLogEntriesModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent must report 0 or views would take the list for a
    // tree.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant TLLogEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const QVariantMap &entry = m_entries.at(index.row());
    const bool isNew = entry.value(NewKey).toBool();
    switch (role) {
    case Qt::DisplayRole:
        return entry.value(MessageKey);
    case Qt::ToolTipRole:
        return entry.value(TooltipKey);
    case Qt::DecorationRole: {
        // Every row keeps the dot's room, so messages line up whether new or not.
        static const QPixmap on = dot(true);
        static const QPixmap off = dot(false);
        return isNew ? on : off;
    }
    case Qt::FontRole:
        if (isNew) {
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

void TLLogEntriesModel::insertEntry(const QVariantMap &entry, int index)
{
    // Out-of-range positions are moved to the nearest end: with three entries, -1 becomes 0 and 10
    // becomes 3, which appends.
    index = std::clamp(index, 0, int(m_entries.size()));
    beginInsertRows({}, index, index);
    m_entries.insert(index, entry);
    endInsertRows();
}

void TLLogEntriesModel::removeRowsAt(QList<int> rows)
{
    // Removing from the highest row down keeps the remaining numbers valid, as only entries behind
    // a removed one shift. Duplicates have to go, or the second would remove the entry that moved
    // up: 1, 3, 3 is worked off as 3, 1.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : std::as_const(rows)) {
        if (row < 0 || row >= m_entries.size())
            continue;
        beginRemoveRows({}, row, row);
        m_entries.removeAt(row);
        endRemoveRows();
    }
}

void TLLogEntriesModel::setAllNew(bool isNew)
{
    // An empty list has no first or last index to announce a change for.
    if (m_entries.isEmpty())
        return;
    for (QVariantMap &entry : m_entries)
        entry.insert(NewKey, isNew);
    // One signal spans all rows and names just the two roles that data() derives from the flag.
    Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1), {Qt::DecorationRole, Qt::FontRole});
}

void TLLogEntriesModel::removeAll()
{
    // A reset makes views discard what they hold about rows, including selection and current item.
    beginResetModel();
    m_entries.clear();
    endResetModel();
}
