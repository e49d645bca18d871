#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class TLBrowserItem;
class TLBrowserSelectionHost;

// The files behind a browser window's items: removing items from the catalog, moving their
// files to the Trash and back as one undoable step, moving them into a folder, relinking items
// whose files moved, finding items whose files are duplicates, and marking items whose files
// changed. The catalog changes go through the window's document; the grid follows the signals.
//
// Reaches the window only through its host. Main thread only.
class TLBrowserFiles : public QObject
{
    Q_OBJECT

public:
    using ItemPtr = std::shared_ptr<TLBrowserItem>;

    explicit TLBrowserFiles(TLBrowserSelectionHost &host, QObject *parent = nullptr);

    // The item's file as found now, relative to the browser file where it moved; null when it
    // cannot be found.
    QString resolvedPathOfItem(const TLBrowserItem &item) const;

    // Removes the selected items from the catalog; the files stay.
    void deleteSelection();
    // The selected items' files go to the Trash and the items go, as one undoable action.
    void trashSelection();
    void moveItemFilesToTrash(const QList<ItemPtr> &items);
    // The undo of moveItemFilesToTrash(): the files come back from where they lie in the
    // Trash to their former paths (one of each per item, empty for an item without a file).
    void restoreItemFiles(const QList<ItemPtr> &items, const QStringList &originalPaths,
                          const QStringList &trashedPaths);
    // Moves the selected items' files into the folder; nothing moves when a check fails.
    void moveSelectionToFolder(const QString &folder);
    // Looks on the volumes for the selected items' files, off the main thread; summary() tells
    // the result.
    void relinkSelectionOnVolumes(const QStringList &volumes);
    // Marks the items whose files have the same contents as another item's file, reading the
    // files off the main thread; duplicatesFound() follows unless cancelled.
    void findDuplicates();
    // Marks the items whose files changed, or whose thumbnails are out of date, for new
    // thumbnails, and renews stale bookmarks; summary() tells the result.
    void updateEligibleItems();

Q_SIGNALS:
    // The items left the catalog; the grid still shows them when this comes.
    void itemsRemoved(const QList<std::shared_ptr<TLBrowserItem>> &items);
    // Every item is marked as a duplicate or not.
    void duplicatesFound();
    // Items were marked for new thumbnails.
    void thumbnailsNeeded();
    // The end of a command that tells its result.
    void summary(const QString &message, const QString &information);

private:
    TLBrowserSelectionHost &m_host;
};
