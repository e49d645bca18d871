/*
 * Keeps a sorted list of folder rows and mirrors it in a two-column table. The list, owned by the
 * caller, is what counts: insertRow() and applyCount() change only the list, and showRows() must
 * follow to bring the table up to date. Drags take a separate path, in which the caller's event
 * filter hands events to handleDragEvent(), which works out the position and lets two callbacks
 * decide.
 */
#include "Tessellaray/Source/BrowserTools/TLFolderRows.h"

#include "Platform/Types/FileTypeIcon.h"
#include "Shared/TLString.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QStyle>
#include <QTableWidget>
#include <QUrl>

#include <algorithm>

namespace {

// Keys of a counting result; they must match those used by whoever fills the dictionary.
const QString PathKey = QStringLiteral("path");
const QString DisplayPathKey = QStringLiteral("displayPath");
const QString DescriptionKey = QStringLiteral("description");

} // namespace

QIcon TLFolderRows::folderIcon()
{
    // A desktop theme may have no icon for directories, and the widget style then supplies one.
    const QIcon themed = platform::FileTypeIcon::iconForMimeType(QStringLiteral("inode/directory"));
    return themed.isNull() ? QApplication::style()->standardIcon(QStyle::SP_DirIcon) : themed;
}

QTableWidget *TLFolderRows::makeTable(QWidget *parent, QObject *eventFilter)
{
    auto *table = new QTableWidget(0, 2, parent);
    table->setHorizontalHeaderLabels({QApplication::translate("TLFolderRows", "Folder"),
                                      QApplication::translate("TLFolderRows", "Contents")});
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAcceptDrops(true);
    // In an item view, drags arrive at the viewport and not at the table itself, so the viewport
    // needs both the drop setting and the filter.
    table->viewport()->setAcceptDrops(true);
    table->viewport()->installEventFilter(eventFilter);
    table->installEventFilter(eventFilter);
    return table;
}

void TLFolderRows::insertRow(QList<Row> &rows, const Row &row)
{
    // The binary search requires a list already in this order, so rows should enter through this
    // method only. upper_bound gives the place after equal names: a new "b" put into a, b, b, c
    // lands at index 3, before c.
    const auto place =
        std::upper_bound(rows.begin(), rows.end(), row.name, [](const QString &n, const Row &r) {
            return TLString::localizedNumericCompare(n, r.name) < 0;
        });
    rows.insert(place, row);
}

// Rebuilds the whole table, so that table row i shows list row i. Surplus table rows are dropped,
// and setItem() deletes the item it replaces. A null table is ignored.
void TLFolderRows::showRows(const QList<Row> &rows, QTableWidget *table)
{
    if (!table)
        return;
    table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const Row &folder = rows.at(row);
        auto *name = new QTableWidgetItem(folder.icon, folder.name);
        name->setToolTip(folder.path);
        table->setItem(row, 0, name);
        auto *details = new QTableWidgetItem(folder.details);
        details->setToolTip(folder.displayPath);
        table->setItem(row, 1, details);
    }
}

bool TLFolderRows::applyCount(QList<Row> &rows, const QVariantMap &userInfo)
{
    const QString path = userInfo.value(PathKey).toString();
    const QString description = userInfo.value(DescriptionKey).toString();
    const QString displayPath = userInfo.value(DisplayPathKey).toString();
    // Checked before anything is written, so an incomplete result never leaves a row half updated.
    if (path.isEmpty() || description.isEmpty() || displayPath.isEmpty())
        return false;
    // The last row of the folder: a folder listed twice gets its count on the later row.
    for (qsizetype row = rows.size() - 1; row >= 0; --row) {
        if (rows.at(row).path == path) {
            rows[row].details = description;
            rows[row].displayPath = displayPath;
            return true;
        }
    }
    return false;
}

// URLs that are not local files are left out, so the result can be shorter than the drag's list,
// or empty.
QStringList TLFolderRows::localPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// One folder among other files is enough; an empty list gives false.
bool TLFolderRows::containsFolder(const QStringList &paths)
{
    return std::any_of(paths.begin(), paths.end(), [](const QString &path) { return TLString::isFolderPath(path); });
}

// Positions are taken as viewport coordinates, so the event should come from the viewport. A true
// result means the event has been answered, even when the drag was refused, and an event filter
// that returns it keeps the table's own drag handling out.
bool TLFolderRows::handleDragEvent(QTableWidget *table, QEvent *event, const DropValidator &validate,
                                   const DropAcceptor &accept)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Enter and move events both derive from QDropEvent, so one cast serves the two.
        auto *drag = static_cast<QDropEvent *>(event);
        // Onto a row is the middle half of it; its edges and the empty space mean the table.
        const int y = drag->position().toPoint().y();
        // Gives -1 below the last row, which leaves ontoRow false.
        const int row = table->rowAt(y);
        bool ontoRow = false;
        if (row >= 0) {
            const int top = table->rowViewportPosition(row);
            const int height = table->rowHeight(row);
            // For a row 30 high at top 60 the margin is 30 / 4 = 7, so positions 68 to 82 count as
            // onto the row.
            ontoRow = y > top + height / 4 && y < top + height - height / 4;
        }
        if (validate(drag->mimeData(), ontoRow)) {
            // Sets the action to copy whatever the source proposes, so that a source offering a
            // move is not told that its files were moved.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The validator is not asked again here, and the acceptor is not told the row, so it must
        // judge the data by itself. Its answer decides whether the source sees the drop as taken.
        if (accept(drop->mimeData())) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}
