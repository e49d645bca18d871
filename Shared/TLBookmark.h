#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// File bookmarks: how every stored reference to a file is kept (platform::FileBookmark
// records). A bookmark finds its file again after a move within its volume and still names,
// dates and sizes a file that is gone. Bookmark data is outside input: data that is not a
// bookmark resolves to nothing and has no stored values. Every function may run on any thread.
class TLBookmark
{
public:
    TLBookmark() = delete;

    // A null QByteArray when the URL is not a local file (logged "Not a file path URL") or
    // the file does not exist (the reason is logged).
    static QByteArray bookmarkWithURL(const QUrl &url);
    // One bookmark per path that gives one, in order.
    static QList<QByteArray> bookmarksWithPaths(const QStringList &paths);
    static QStringList resolvedOrStoredPathsFromBookmarks(const QList<QByteArray> &bookmarks);

    // The file the bookmark leads to, or an empty URL. When the file is not found and both
    // base paths are given, the file is looked for at the same place relative to the moved
    // document (basePath) as it had to the document when the bookmark was made
    // (originalBasePath). No volume is ever mounted, with or without withUI.
    static QUrl resolvedBookmarkRelativeToBasePath(const QByteArray &bookmark, const QString &basePath,
                                                   const QString &originalBasePath, bool withUI,
                                                   bool *stale = nullptr);
    static QUrl resolvedBookmarkWithUI(const QByteArray &bookmark, bool withUI);
    // The path of a stored item's file as found now: through its bookmark (relative to the
    // base paths as above) or, without one, its stored path if that still exists; else null.
    static QString resolvedPath(const QByteArray &bookmark, const QString &storedPath, const QString &basePath,
                                const QString &originalBasePath, bool withUI);
    static QString resolvedOrStoredBookmarkPath(const QByteArray &bookmark);
    // A fresh bookmark of the found file when the bookmark is stale; else null.
    static QByteArray updatedBookmark(const QByteArray &bookmark);

    // Looks for the file of a bookmark that no longer resolves on the volumes (root paths; by
    // default every mounted volume that is a disk by its file-system type, wherever it is
    // mounted: not the kernel's own, memory or the document portal): the first regular file whose size and
    // modification date equal the stored ones, whatever its name now; on the file system the bookmark was
    // made on, it must be the bookmark's own file too (FileBookmark::isFoundAs): another file there with the
    // same size and dates is not taken for it. Never follows symbolic links nor leaves a volume's file
    // system; hidden files are skipped. progress, when given, gets a turn after every entry that does not
    // match and answers true to cancel. An empty URL when the bookmark stores no name, no size or dates, when
    // nothing matched or when cancelled. Blocks the calling thread; may run on any thread (progress is called
    // on it).
    static QUrl resolvedBookmarkBySearchingVolumes(const QByteArray &bookmark,
                                                   const std::optional<QStringList> &volumes,
                                                   const std::function<bool(double)> &progress = {});

    // Stored values, read without touching the file.
    static QString bookmarkName(const QByteArray &bookmark);
    // The name, without the extension of a browser document ("brsr", "sshw").
    static QString bookmarkDisplayName(const QByteArray &bookmark);
    static QDateTime bookmarkCreationDate(const QByteArray &bookmark);
    static QDateTime bookmarkModificationDate(const QByteArray &bookmark);
    static quint64 bookmarkFileSize(const QByteArray &bookmark);
    // "/" when none is stored.
    static QString bookmarkParentPath(const QByteArray &bookmark);
    static QString bookmarkPath(const QByteArray &bookmark);
    static QString bookmarkVolumeName(const QByteArray &bookmark);
};
