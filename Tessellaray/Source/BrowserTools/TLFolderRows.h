#pragma once

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QEvent;
class QMimeData;
class QObject;
class QTableWidget;
class QWidget;

// The folder list of the panels that take folders (browse folders, start slideshow). Rows are
// kept in the Finder's order of their names; a folder listed twice has two rows. The table shows the name
// with its icon and the count of what the folder holds, which arrives later from a counting
// operation. Drops of file lists on the table go to the panel's own answers. Main thread only.
class TLFolderRows
{
public:
    TLFolderRows() = delete;

    // Every member has an initializer of its own, so a row may be written naming only some of
    // them (GCC otherwise warns of each one left out).
    struct Row
    {
        QString path{};
        // How the folder is found again, where the panel keeps its folders (start slideshow).
        QByteArray bookmark{};
        QString name{};
        QIcon icon{};
        // The count of what the folder holds, and its path for display, once counted.
        QString details{};
        QString displayPath{};
    };

    // The desktop theme's folder icon, or the style's.
    static QIcon folderIcon();
    // A two-column table ("Folder", "Contents") of whole rows, not editable, taking drops; its
    // viewport's and its own events go to the filter.
    static QTableWidget *makeTable(QWidget *parent, QObject *eventFilter);
    // The row goes in name order, after the rows of the same name.
    static void insertRow(QList<Row> &rows, const Row &row);
    static void showRows(const QList<Row> &rows, QTableWidget *table);
    // A counting result ({"path", "description", "displayPath"}) goes to the last row of its
    // folder; false when a value is missing or no row has the folder.
    static bool applyCount(QList<Row> &rows, const QVariantMap &userInfo);

    // The local files of a drag.
    static QStringList localPaths(const QMimeData *data);
    static bool containsFolder(const QStringList &paths);
    using DropValidator = std::function<bool(const QMimeData *data, bool ontoRow)>;
    using DropAcceptor = std::function<bool(const QMimeData *data)>;
    // Answers a drag over or a drop on the table's viewport (ontoRow: over the middle half of
    // a row); false for any other event.
    static bool handleDragEvent(QTableWidget *table, QEvent *event, const DropValidator &validate,
                                const DropAcceptor &accept);
};
