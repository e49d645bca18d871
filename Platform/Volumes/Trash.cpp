/*
 * Trashes items and puts them back by rename alone, so no content is copied. Trashing picks the
 * trash folder from the item's volume, reserves a name by creating the .trashinfo record, fills
 * that record and only then renames the item to the reserved name. Putting back goes the other
 * way: rename first, then drop the record. The two files are paired by name alone, so both steps
 * must use the same one.
 */
#include "Platform/Volumes/Trash.h"

#include "Platform/Volumes/Volume.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool makePrivateFolder(const QString &path)
{
    return QDir().mkpath(path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString trashForVolume(const Volume &volume, const QString &homeTrash)
{
    if (volume.device == Volumes::volumeForPath(QFileInfo(homeTrash).absolutePath()).device)
        return homeTrash;
    // An empty top avoids a double slash: user 1000 gets "/.Trash-1000" on the root volume and
    // "/media/usb/.Trash-1000" on one mounted at /media/usb.
    const QString top = volume.mountPoint == QLatin1String("/") ? QString() : volume.mountPoint;
    return top + QStringLiteral("/.Trash-") + QString::number(::getuid());
}

// Reserves a free name in the info folder with O_EXCL, so that two programs trashing items
// of the same name at once never share a record.
QString reserveInfoFile(const QString &infoFolder, const QString &name, QFile &record)
{
    const QFileInfo info(name);
    for (int n = 0; n < 10000; ++n) {
        // The number goes before the last suffix: photo.jpg is followed by photo.1.jpg, and
        // a.tar.gz by a.tar.1.gz.
        const QString candidate = n == 0 ? name
                                         : info.completeBaseName() + QLatin1Char('.') + QString::number(n)
                                               + (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
        const QByteArray path = QFile::encodeName(infoFolder + QLatin1Char('/') + candidate + QStringLiteral(".trashinfo"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (!record.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                return {};
            }
            return candidate;
        }
        // Only a taken name is worth another try; an error such as a missing permission would meet
        // the next candidate too.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace

QString Trash::homeTrashPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

QString Trash::localizedName()
{
    return QCoreApplication::translate("Trash", "Trash");
}

bool Trash::containsPath(const QString &path)
{
    if (path.contains(QLatin1String("/.Trash")))
        return true;
    const QString home = homeTrashPath();
    return path == home || path.startsWith(home + QLatin1Char('/'));
}

QString Trash::moveToTrash(const QString &path)
{
    const QFileInfo item(path);
    // exists() follows links, so a dangling symlink passes only by the second test.
    if (path.isEmpty() || (!item.exists() && !item.isSymLink()))
        return {};
    const QString absolute = item.absoluteFilePath();
    // The parent folder is looked up, not the item: the lookup resolves symlinks, and a link would
    // give the volume of its target, where a rename cannot take it.
    const Volume volume = Volumes::volumeForPath(item.absolutePath());
    const QString trash = trashForVolume(volume, homeTrashPath());
    if (!makePrivateFolder(trash + QStringLiteral("/files")) || !makePrivateFolder(trash + QStringLiteral("/info")))
        return {};

    QFile record;
    const QString name = reserveInfoFile(trash + QStringLiteral("/info"), item.fileName(), record);
    if (name.isNull())
        return {};
    const QString deletion = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    const QByteArray text = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(absolute, "/")
                            + "\nDeletionDate=" + deletion.toLatin1() + "\n";
    // Flushing brings out write errors the buffer would hide, such as a full disk, while the item
    // is still in its place.
    const bool written = record.write(text) == text.size() && record.flush();
    record.close();
    const QString destination = trash + QStringLiteral("/files/") + name;
    // The reserved record makes the name ours; RENAME_NOREPLACE still never overwrites a
    // stray file of that name in files/.
    if (!written
        || ::renameat2(AT_FDCWD, QFile::encodeName(absolute).constData(), AT_FDCWD,
                       QFile::encodeName(destination).constData(), RENAME_NOREPLACE) != 0) {
        // Gives the reserved name back, so that a failed move leaves no record without an item.
        QFile::remove(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        return {};
    }
    return destination;
}

bool Trash::putBack(const QString &trashedPath, const QString &originalPath)
{
    const QFileInfo trashed(trashedPath);
    const QDir files = trashed.absoluteDir();
    // The item must lie directly in the files folder, because its record is found from there:
    // files/a.txt belongs to info/a.txt.trashinfo beside it.
    if (trashedPath.isEmpty() || originalPath.isEmpty() || files.dirName() != QLatin1String("files")
        || !containsPath(trashed.absoluteFilePath()))
        return false;
    if (::renameat2(AT_FDCWD, QFile::encodeName(trashed.absoluteFilePath()).constData(), AT_FDCWD,
                    QFile::encodeName(originalPath).constData(), RENAME_NOREPLACE)
        != 0)
        return false;
    // The item is back: a record left behind would only make the trash list a ghost.
    QFile::remove(QFileInfo(files.absolutePath()).absolutePath() + QStringLiteral("/info/") + trashed.fileName()
                  + QStringLiteral(".trashinfo"));
    return true;
}

} // namespace platform
