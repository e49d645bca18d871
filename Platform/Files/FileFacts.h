#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace platform {

// What the file system tells about one item in a single statx() call: identity, kind, size
// and dates (at millisecond precision, in UTC, as stored bookmarks keep them).
// Every function may run on any thread.
struct FileFacts
{
    quint64 device = 0;
    quint64 inode = 0;
    bool isDirectory = false;
    bool isRegularFile = false;
    bool isSymbolicLink = false; // only seen when links are not followed
    quint64 size = 0;            // 0 for folders
    QDateTime creationDate;      // invalid where the file system keeps no birth time
    QDateTime modificationDate;
    QDateTime changeDate;        // of the inode: attributes, links, contents

    // nullopt when nothing is at the path (or it cannot be examined).
    static std::optional<FileFacts> atPath(const QString &path, bool followLinks = true);
    // The entry name of an open folder, for walks that keep their folders open; an empty name
    // describes the folder itself.
    static std::optional<FileFacts> atEntry(int folderDescriptor, const char *name, bool followLinks);
};

} // namespace platform
