/*
 * Fills FileFacts from one statx() call, for a path or for an entry of an open folder. Both ways
 * lead through factsOf(), which answers nullopt when the call fails.
 */
#include "Platform/Files/FileFacts.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

QDateTime dateOf(const struct statx_timestamp &stamp)
{
    // Drops what is finer than a millisecond: 2 s and 345678901 ns give 2345.
    return QDateTime::fromMSecsSinceEpoch(stamp.tv_sec * 1000 + stamp.tv_nsec / 1000000, Qt::UTC);
}

std::optional<FileFacts> factsOf(int folder, const char *name, bool followLinks)
{
    struct statx buffer = {};
    // An empty name describes the open folder itself.
    const int flags = AT_STATX_SYNC_AS_STAT | (followLinks ? 0 : AT_SYMLINK_NOFOLLOW) | (name[0] == '\0' ? AT_EMPTY_PATH : 0);
    if (::statx(folder, name, flags, STATX_BASIC_STATS | STATX_BTIME, &buffer) != 0)
        return std::nullopt;
    FileFacts facts;
    facts.device = makedev(buffer.stx_dev_major, buffer.stx_dev_minor);
    facts.inode = buffer.stx_ino;
    facts.isDirectory = S_ISDIR(buffer.stx_mode);
    facts.isRegularFile = S_ISREG(buffer.stx_mode);
    facts.isSymbolicLink = S_ISLNK(buffer.stx_mode);
    facts.size = facts.isDirectory ? 0 : buffer.stx_size;
    // The kernel sets this bit in the answer only when it supplies a birth time; without the test,
    // the zeroed stamp would pass for a date in 1970.
    if (buffer.stx_mask & STATX_BTIME)
        facts.creationDate = dateOf(buffer.stx_btime);
    facts.modificationDate = dateOf(buffer.stx_mtime);
    facts.changeDate = dateOf(buffer.stx_ctime);
    return facts;
}

} // namespace

std::optional<FileFacts> FileFacts::atPath(const QString &path, bool followLinks)
{
    // As an empty name, this would make factsOf() describe the current directory instead of
    // failing.
    if (path.isEmpty())
        return std::nullopt;
    return factsOf(AT_FDCWD, QFile::encodeName(path).constData(), followLinks);
}

std::optional<FileFacts> FileFacts::atEntry(int folderDescriptor, const char *name, bool followLinks)
{
    return factsOf(folderDescriptor, name, followLinks);
}

} // namespace platform
