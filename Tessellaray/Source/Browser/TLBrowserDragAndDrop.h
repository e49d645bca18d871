#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class TLBrowserArrangement;
class TLBrowserDisplay;
class TLBrowserDocument;
class TLBrowserItem;

namespace platform {
class Window;
}

// Drag and drop in a browser window's grid and the insertion of new items: drags of the
// selected items start from the grid; a drop of this grid's own drag puts the dragged items side
// by side at the drop (not in a sorted grid), a drop from another browser's grid copies its
// items, the file icon of one of the program's windows adds that window's document with its
// window state and thumbnail, and dropped files add the pictures and movies among them (folders
// go to the browse-folders panel, through foldersDropped()).
//
// Positions are arranged positions (what the grid shows); -1 or a position past the end is the
// end. A sorted grid takes every drop at the end of the browser's own order.
//
// Works on the document the function answers (none: nothing is added) and on the arrangement,
// and redraws through the display; its drags and drops are those of the display's grid. Main
// thread only.
class TLBrowserDragAndDrop : public QObject
{
    Q_OBJECT

public:
    using ItemPtr = std::shared_ptr<TLBrowserItem>;
    using DocumentSource = std::function<TLBrowserDocument *()>;
    enum class DropOperation { None, Copy, Move };

    TLBrowserDragAndDrop(TLBrowserArrangement &arrangement, TLBrowserDisplay &display, DocumentSource document,
                         QObject *parent = nullptr);

    // Starts drags from the display's grid and takes the drops on it; once.
    void installOnGrid();
    // The component whose grid the object (a drag's source) belongs to; null for none.
    static TLBrowserDragAndDrop *ofSource(const QObject *source);
    // Where a drop past the last item lands.
    qsizetype arrangedCount() const;

    // The arranged positions of a drag that started in this grid; none while there is none.
    std::optional<QList<qint32>> indexesOfItemsBeingDragged() const { return m_indexesOfItemsBeingDragged; }
    void draggingSessionWillBegin(const QList<qint32> &arrangedIndexes);
    void draggingSessionEnded();
    // What a drop of the data from the source (the drag's source object, null from other
    // programs) would do; in a sorted grid the proposed position becomes 0.
    DropOperation validateDrop(const QMimeData *data, QObject *source, qint32 *proposedIndex) const;
    bool acceptDrop(const QMimeData *data, QObject *source, qint32 arrangedIndex);
    // Puts the dragged items side by side, in their old order, before the target; false when
    // nothing can move (a sorted grid, no such items).
    bool moveItemsToArrangedIndex(const QList<qint32> &dragged, qint32 target);

    void insertFileItems(const QList<QVariantMap> &files, qint32 arrangedIndex);
    // Folders go to foldersDropped() with the accepted files; otherwise the accepted files
    // (pictures and movies) are added.
    void insertFilesAtPaths(const QStringList &paths, qint32 arrangedIndex);
    // Adds the document of one of the program's windows with its window state and thumbnail.
    void insertItemForDocumentWindow(platform::Window *window, qint32 arrangedIndex);
    // Copies the items at the source's arranged positions (positions it does not have are left
    // out); keywords stay behind.
    void insertItemsAtArrangedIndexes(const QList<qint32> &indexes, const QList<ItemPtr> &sourceItems,
                                      qint32 arrangedIndex);

Q_SIGNALS:
    // New items are in the arrangement and the grid shows them.
    void itemsInserted();
    // A drop or an addition with folders: the folders are to be walked for files to add, with
    // the accepted files beside them, at the position.
    void foldersDropped(const QStringList &folders, const QStringList &files, qint32 arrangedIndex);

private:
    // Opens count places at the position of the browser's own order.
    void makeRoomInOrder(qint32 position, qint32 count);
    void itemsWereInserted();

    TLBrowserArrangement &m_arrangement;
    TLBrowserDisplay &m_display;
    DocumentSource m_document;
    std::optional<QList<qint32>> m_indexesOfItemsBeingDragged;
    bool m_installed = false;
};
