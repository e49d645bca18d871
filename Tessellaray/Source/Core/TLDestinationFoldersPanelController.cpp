#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcDestinationFolders, "tl.core.destinationfolders")

using Result = TLDestinationFoldersPanelController::MoveResult;

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Closes now, reporting whether the last writes reached the file.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool isImmutable(const QByteArray &path)
{
    // Opening a device or a pipe could block or have side effects; only files and folders
    // carry the flag we look for.
    const Descriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    int flags = 0;
    if (::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    return flags & (FS_IMMUTABLE_FL | FS_APPEND_FL);
}

// Renames without ever replacing what is at the target. File systems without the no-replace
// rename get a hard link and an unlink for files, which refuses an existing target as well.
bool renameNoReplace(const QByteArray &from, const QByteArray &to, bool isDirectory, int *error)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    *error = errno;
    if (*error != EINVAL && *error != ENOSYS)
        return false;
    if (isDirectory) {
        struct stat existing;
        if (::lstat(to.constData(), &existing) == 0) {
            *error = EEXIST;
            return false;
        }
        if (::rename(from.constData(), to.constData()) == 0)
            return true;
    } else if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    *error = errno;
    return false;
}

bool writeAll(int fd, const char *data, ssize_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, size_t(length));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        length -= written;
    }
    return true;
}

bool copyContents(int from, int to)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t count = ::read(from, buffer.data(), size_t(buffer.size()));
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!writeAll(to, buffer.constData(), count))
            return false;
    }
}

// Copies a regular file to a new temporary file beside the destination, with its permissions,
// dates and user attributes, and only then gives it the destination's name: a failed copy
// leaves nothing half-written under that name.
bool copyFile(const QString &source, const QString &destination)
{
    const QByteArray sourcePath = QFile::encodeName(source);
    const Descriptor in(::open(sourcePath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat facts;
    if (in.get() < 0 || ::fstat(in.get(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return false;
    const QFileInfo target(destination);
    QByteArray temporary = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                             + QStringLiteral(".XXXXXX"));
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0)
        return false;
    bool copied = copyContents(in.get(), out.get()) && ::fchmod(out.get(), facts.st_mode & 07777 & ~(S_ISUID | S_ISGID)) == 0;
    if (copied) {
        const QString temporaryPath = QFile::decodeName(temporary);
        // Labels and ratings live in attributes; a folder that keeps none still takes the file,
        // and the log says what it lost.
        for (const QString &name : platform::ExtendedAttributes::names(source)) {
            const std::optional<QByteArray> value = platform::ExtendedAttributes::read(source, name);
            if (value && !platform::ExtendedAttributes::write(temporaryPath, name, *value))
                qCWarning(lcDestinationFolders, "moveFile: the copy of %s lost its attribute %s",
                          qUtf8Printable(source), qUtf8Printable(name));
        }
        const struct timespec times[2] = {facts.st_atim, facts.st_mtim};
        ::futimens(out.get(), times);
        copied = ::fsync(out.get()) == 0;
    }
    copied = out.close() && copied;
    int error = 0;
    if (copied && renameNoReplace(temporary, QFile::encodeName(destination), false, &error))
        return true;
    if (error)
        qCWarning(lcDestinationFolders, "moveFile: %s could not take the name %s: %s", temporary.constData(),
                  qUtf8Printable(destination), strerror(error));
    ::unlink(temporary.constData());
    return false;
}

qint32 copyIfRoom(const QString &source, const QByteArray &folder, const QString &destination, quint64 size)
{
    if (!TLDestinationFoldersPanelController::hasRoomForCopy(QFile::decodeName(folder), size))
        return Result::NotEnoughSpace;
    return copyFile(source, destination) ? Result::MoveDone : Result::MoveFailed;
}

} // namespace

bool TLDestinationFoldersPanelController::hasRoomForCopy(const QString &folderPath, quint64 size)
{
    struct statvfs space;
    if (::statvfs(QFile::encodeName(folderPath).constData(), &space) != 0)
        return false;
    // A file system that counts no blocks at all (ramfs, some network shares) says nothing
    // about its free space: the copy itself finds out, and a failed one leaves nothing behind.
    if (space.f_blocks == 0)
        return true;
    const quint64 available = quint64(space.f_bavail) * quint64(space.f_frsize);
    return available >= size + copySpareBytes;
}

qint32 TLDestinationFoldersPanelController::moveFile(const QString &filePath, const QString &folderPath)
{
    if (filePath.isEmpty() || folderPath.isEmpty())
        return MoveFailed;
    const QString file = QDir::cleanPath(filePath);
    const QString folder = QDir::cleanPath(folderPath);
    const QFileInfo info(file);
    const QByteArray fileBytes = QFile::encodeName(file);
    const QByteArray folderBytes = QFile::encodeName(folder);
    // A file or a folder that is gone is a failure, not a success nor a folder to be made
    // writable: the caller beeps. lstat: a link is moved as the link.
    struct stat source;
    struct stat target;
    if (::lstat(fileBytes.constData(), &source) != 0 || ::stat(folderBytes.constData(), &target) != 0
        || !S_ISDIR(target.st_mode))
        return MoveFailed;
    if (info.absolutePath() == folder)
        return MoveDone;

    if (::access(folderBytes.constData(), W_OK) != 0)
        return FolderNotWritable;
    const QString destination = folder + QLatin1Char('/') + info.fileName();
    const QByteArray destinationBytes = QFile::encodeName(destination);
    // lstat: a symbolic link of that name counts as taken, wherever it points.
    struct stat existing;
    if (::lstat(destinationBytes.constData(), &existing) == 0)
        return NameExists;

    const quint64 size = S_ISREG(source.st_mode) ? quint64(source.st_size) : 0;
    const bool mustCopy = source.st_dev != target.st_dev || isImmutable(fileBytes)
                          || ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0;
    if (mustCopy)
        return copyIfRoom(file, folderBytes, destination, size);

    int error = 0;
    if (renameNoReplace(fileBytes, destinationBytes, S_ISDIR(source.st_mode), &error))
        return MoveDone;
    // Two mounts of one file system share a device number but refuse renames between them.
    if (error == EXDEV)
        return copyIfRoom(file, folderBytes, destination, size);
    qCWarning(lcDestinationFolders, "moveFile: %s could not be moved to %s: %s", qUtf8Printable(file),
              qUtf8Printable(folder), strerror(error));
    return MoveFailed;
}
