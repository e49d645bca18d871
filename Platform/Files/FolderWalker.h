#pragma once

#include "Platform/Files/FileFacts.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

// Depth-first walk of a folder tree with the file system's own calls (openat, readdir, statx
// relative to the open folder), so every entry costs one statx and no path lookup from the
// root. Entries come in the folder's own order, each folder before its contents. Symbolic
// links are never followed into folders. May run on any thread.
class FolderWalker
{
public:
    struct Options
    {
        bool descend = true;           // false: the top folder's own entries only
        bool skipHidden = true;        // names that begin with "."
        bool sameDevice = false;       // never enter a folder of another file system
        bool followLinksToFiles = true; // describe a link's target (a link to a folder is never entered)
        // Folders are read on this many threads at once (with descend); the entries still reach
        // visit one after the other on the caller's thread, in the same order as with one.
        int threads = 1;
        // Extended attributes read for every entry that is not a folder, with one look at its
        // names (see ExtendedAttributes::readEachAt).
        QStringList attributeNames;
    };

    struct Entry
    {
        QString path;
        FileFacts facts;
        // One value per attribute name, in order; empty when the entry has none of them.
        QList<std::optional<QByteArray>> attributes;
    };

    enum class Step { Continue, Stop };

    // Calls visit for every entry the options let through, folders included. Entries that
    // vanish or cannot be examined are left out; folders that cannot be opened are passed to
    // unreadable (when given) and skipped. false when the top folder itself cannot be opened.
    // stopped tells whether visit ended the walk.
    static bool walk(const QString &folder, const Options &options, const std::function<Step(const Entry &)> &visit,
                     const std::function<void(const QString &path, int error)> &unreadable = {},
                     bool *stopped = nullptr);
};

} // namespace platform
