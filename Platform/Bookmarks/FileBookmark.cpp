/*
 * Turns a file into a storable reference and finds the file again later. A bookmark is built from
 * a file on disk, from a bare recorded path, or from bytes that data() wrote and fromData() reads
 * back under the same keys. resolve() tries the stored path first and only then search(), which
 * walks nearby folders and lets matches() confirm a hit by device, inode and birth time.
 * isFoundAs() stands apart, for callers that already hold a candidate's facts.
 */
#include "Platform/Bookmarks/FileBookmark.h"

#include "Platform/Files/FileFacts.h"
#include "Platform/Types/TypeRegistry.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Volumes/Volume.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQueue>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

// One key both marks the map as a bookmark and carries its format version. fromData() rejects a
// map without it or with another number, so changing either constant makes bookmarks already
// stored unreadable.
const QString magicKey = QStringLiteral("TLBookmark");
constexpr qint64 currentVersion = 1;

// Links are followed unless the caller says otherwise; the identity check and the search pass
// false, so that a link is judged as itself.
std::optional<FileFacts> factsOf(const QString &path, bool followLinks = true)
{
    return FileFacts::atPath(path, followLinks);
}

QString joined(const QString &folder, const QString &name)
{
    // Keeps a name directly below the root from getting two slashes: "/" and "data" give "/data",
    // "/home" and "data" give "/home/data".
    return folder == QLatin1String("/") ? QLatin1Char('/') + name : folder + QLatin1Char('/') + name;
}

template <typename T>
std::optional<T> valueOf(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    // The type must match exactly, with no QVariant conversion: a number stored under "path"
    // counts as missing instead of turning into a string. Integers must therefore arrive from
    // PropertyList as qint64.
    if (!value.isValid() || value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

} // namespace

std::optional<FileBookmark> FileBookmark::fromFile(const QString &path, QString *error)
{
    // An empty path has to stay empty, because QDir reads it as the current folder and the
    // bookmark would silently refer to that.
    const QString absolute = path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
    const std::optional<FileFacts> facts = absolute.isEmpty() ? std::nullopt : factsOf(absolute);
    if (!facts) {
        if (error)
            *error = QCoreApplication::translate("FileBookmark", "The file “%1” doesn’t exist.").arg(QFileInfo(path).fileName());
        return std::nullopt;
    }
    FileBookmark bookmark;
    bookmark.m_path = absolute;
    const QFileInfo info(absolute);
    // QFileInfo gives an empty file name for "/", so the root is named by its path.
    bookmark.m_name = absolute == QLatin1String("/") ? absolute : info.fileName();
    bookmark.m_parent = info.absolutePath();
    bookmark.m_volume = Volumes::volumeForPath(absolute).mountPoint;
    bookmark.m_device = facts->device;
    bookmark.m_inode = facts->inode;
    bookmark.m_creationDate = facts->creationDate;
    bookmark.m_modificationDate = facts->modificationDate;
    bookmark.m_attributeModificationDate = facts->changeDate;
    bookmark.m_size = facts->size;
    bookmark.m_type = TypeRegistry::identifierForFile(absolute);
    return bookmark;
}

std::optional<FileBookmark> FileBookmark::fromRecordedPath(const QString &path)
{
    // Nothing is read from disk here. The volume stays empty and the inode 0, so resolve() skips
    // the mount check, never searches, and reports a file found at the path as stale, there being
    // no identity to confirm it by.
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    FileBookmark bookmark;
    bookmark.m_path = QDir::cleanPath(path);
    const QFileInfo info(bookmark.m_path);
    bookmark.m_name = bookmark.m_path == QLatin1String("/") ? bookmark.m_path : info.fileName();
    bookmark.m_parent = info.absolutePath();
    return bookmark;
}

std::optional<FileBookmark> FileBookmark::fromData(const QByteArray &data)
{
    const QVariant value = PropertyList::read(data);
    // Unreadable data and a property list whose root is not a dictionary both end here.
    if (value.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariantMap map = value.toMap();
    const std::optional<qint64> version = valueOf<qint64>(map, magicKey);
    const std::optional<QString> path = valueOf<QString>(map, QStringLiteral("path"));
    // An empty optional compares unequal to any number, so a missing version fails this test just
    // as a wrong one does.
    if (version != currentVersion || !path || !path->startsWith(QLatin1Char('/')))
        return std::nullopt;
    FileBookmark bookmark;
    bookmark.m_path = *path;
    bookmark.m_name = valueOf<QString>(map, QStringLiteral("name")).value_or(QString());
    bookmark.m_parent = valueOf<QString>(map, QStringLiteral("parent")).value_or(QString());
    bookmark.m_volume = valueOf<QString>(map, QStringLiteral("volume")).value_or(QString());
    // Device and inode pass through qint64 in both directions, which keeps their bits: the highest
    // unsigned value is stored as -1 and cast back unchanged. A missing inode becomes 0, which
    // turns searching off.
    bookmark.m_device = quint64(valueOf<qint64>(map, QStringLiteral("device")).value_or(0));
    bookmark.m_inode = quint64(valueOf<qint64>(map, QStringLiteral("inode")).value_or(0));
    bookmark.m_creationDate = valueOf<QDateTime>(map, QStringLiteral("cdate")).value_or(QDateTime());
    bookmark.m_modificationDate = valueOf<QDateTime>(map, QStringLiteral("mdate")).value_or(QDateTime());
    bookmark.m_attributeModificationDate = valueOf<QDateTime>(map, QStringLiteral("amdate")).value_or(QDateTime());
    // A negative size is treated as unknown; cast to unsigned, -1 would become an enormous size.
    if (const std::optional<qint64> size = valueOf<qint64>(map, QStringLiteral("size")); size && *size >= 0)
        bookmark.m_size = quint64(*size);
    bookmark.m_type = valueOf<QString>(map, QStringLiteral("type")).value_or(QString());
    return bookmark;
}

QByteArray FileBookmark::data() const
{
    QVariantMap map;
    map.insert(magicKey, currentVersion);
    map.insert(QStringLiteral("path"), m_path);
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("parent"), m_parent);
    map.insert(QStringLiteral("volume"), m_volume);
    map.insert(QStringLiteral("device"), qint64(m_device));
    map.insert(QStringLiteral("inode"), qint64(m_inode));
    const auto insertDate = [&map](const QString &key, const QDateTime &date) {
        if (date.isValid())
            map.insert(key, date);
    };
    insertDate(QStringLiteral("cdate"), m_creationDate);
    insertDate(QStringLiteral("mdate"), m_modificationDate);
    insertDate(QStringLiteral("amdate"), m_attributeModificationDate);
    if (m_size)
        map.insert(QStringLiteral("size"), qint64(*m_size));
    if (!m_type.isEmpty())
        map.insert(QStringLiteral("type"), m_type);
    return PropertyList::write(map, PropertyList::Format::Binary);
}

bool FileBookmark::matches(const QString &candidate) const
{
    // The entry itself is examined, so a symbolic link to the file is not mistaken for the file.
    const std::optional<FileFacts> facts = factsOf(candidate, false);
    if (!facts || facts->inode != m_inode || facts->device != m_device)
        return false;
    // A birth time missing on either side cannot contradict, so inode and device then decide
    // alone.
    return !m_creationDate.isValid() || !facts->creationDate.isValid() || facts->creationDate == m_creationDate;
}

bool FileBookmark::isFoundAs(const FileFacts &facts) const
{
    // Size and modification date are required on every file system. A bookmark lacking either,
    // such as one made from a recorded path, is never found this way.
    if (!facts.isRegularFile || !m_size || facts.size != *m_size || !m_modificationDate.isValid() ||
        facts.modificationDate != m_modificationDate)
        return false;
    // With equal size and date, a file on another device is accepted here, while one on the same
    // device must still pass the inode test below.
    if (facts.device != m_device)
        return true;
    if (facts.inode != m_inode)
        return false;
    return !m_creationDate.isValid() || !facts.creationDate.isValid() || facts.creationDate == m_creationDate;
}

std::optional<FileBookmark::Resolution> FileBookmark::resolve() const
{
    if (m_path.isEmpty())
        return std::nullopt;
    // A volume that is gone is not touched: a path below an empty mount point, or an
    // automounter's trigger, must not be stirred by a lookup.
    if (!m_volume.isEmpty() && m_volume != QLatin1String("/")
        && !Volumes::volumeWithMountPoint(m_volume).isValid())
        return std::nullopt;
    // Whatever stands at the stored path wins, even if it is a different file. It is then returned
    // as stale, and the moved original is not searched for.
    if (factsOf(m_path))
        return Resolution{m_path, !matches(m_path)};
    if (m_inode == 0)
        return std::nullopt;
    if (const std::optional<QString> found = search())
        return Resolution{*found, true};
    return std::nullopt;
}

// Breadth-first walk from the stored folder or its nearest existing ancestor, widening upwards
// with one budget for all levels. If the stored folder is /home/a/b and b is gone, /home/a is
// searched, then the rest of /home, and the walk stops at "/".
std::optional<QString> FileBookmark::search() const
{
    const QString top = m_volume.isEmpty() ? QStringLiteral("/") : m_volume;
    int budget = searchLimit;
    QSet<QString> searched;
    // The nearest existing ancestor of the stored folder comes first; then its ancestors,
    // each time leaving out the subtree already searched.
    QString start = m_parent.isEmpty() ? QFileInfo(m_path).absolutePath() : m_parent;
    while (!QFileInfo(start).isDir() && start != QLatin1String("/"))
        start = QFileInfo(start).absolutePath();
    QString root = start;
    for (int level = 0; level <= maximumLevelsUp; ++level, root = QFileInfo(root).absolutePath()) {
        // The root folder holds the whole system: too wide to search. The folders right below
        // it (/data, /home ...) are searched, within the budget.
        if (root == QLatin1String("/"))
            break;
        const std::optional<FileFacts> rootFacts = factsOf(root, false);
        // Inode numbers mean something only within one file system, so a starting folder on
        // another device is passed over unread.
        if (rootFacts && rootFacts->device == m_device) {
            QQueue<QString> folders;
            folders.enqueue(root);
            while (!folders.isEmpty() && budget > 0) {
                const QString folder = folders.dequeue();
                if (searched.contains(folder))
                    continue;
                searched.insert(folder);
                DIR *stream = ::opendir(QFile::encodeName(folder).constData());
                if (!stream)
                    continue;
                while (const dirent *entry = ::readdir(stream)) {
                    const char *name = entry->d_name;
                    // Only "." and ".." are skipped, since they would lead back or out of the
                    // subtree; hidden files are still examined.
                    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                        continue;
                    // This break leaves only the loop over entries, so the stream is still closed
                    // below; the spent budget then ends the outer loops.
                    if (--budget <= 0)
                        break;
                    const QString path = joined(folder, QFile::decodeName(name));
                    // The inode from the directory entry is compared first, so that only a likely
                    // hit costs a look at the file's facts.
                    if (entry->d_ino == m_inode && matches(path)) {
                        ::closedir(stream);
                        return path;
                    }
                    // Some file systems do not report entry types, so unknown ones are looked up
                    // too. The device check keeps the walk out of other volumes mounted inside
                    // this one.
                    if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) {
                        const std::optional<FileFacts> facts = factsOf(path, false);
                        if (facts && facts->isDirectory && facts->device == m_device)
                            folders.enqueue(path);
                    }
                }
                ::closedir(stream);
            }
        }
        if (budget <= 0 || root == top)
            break;
    }
    return std::nullopt;
}

} // namespace platform
