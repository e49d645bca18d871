/*
 * Turns a path into either an open descriptor on a regular file or one stored Refusal. The
 * constructor does all the work: it examines the path, opens it, examines the open descriptor
 * again, and sets m_descriptor only when both looks pass. reason() and error() put the stored
 * refusal into words, and check() runs the whole course on a temporary. The descriptor has one
 * owner at a time: the destructor closes it unless a move or moveInto() has passed it on.
 */
#include "Platform/Files/RegularFile.h"

#include "Platform/Documents/DocumentError.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform {

namespace {

// Symbolic links need no case: stat() and fstat() both report on what a link leads to.
RegularFile::Refusal refusalOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return RegularFile::Refusal::None;
    if (S_ISDIR(mode))
        return RegularFile::Refusal::Folder;
    if (S_ISFIFO(mode))
        return RegularFile::Refusal::NamedPipe;
    if (S_ISSOCK(mode))
        return RegularFile::Refusal::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return RegularFile::Refusal::Device;
    return RegularFile::Refusal::Unreadable;
}

RegularFile::Refusal refusalOfError(int error)
{
    switch (error) {
    case ENOENT:
    // A path that goes on below a plain file, such as "notes.txt/a", ends here: nothing can exist
    // there.
    case ENOTDIR:
        return RegularFile::Refusal::Missing;
    case EACCES:
    case EPERM:
        return RegularFile::Refusal::NoPermission;
    case ELOOP:
        return RegularFile::Refusal::LinkLoop;
    case ENXIO: // a socket cannot be opened at all
        return RegularFile::Refusal::Socket;
    default:
        return RegularFile::Refusal::Unreadable;
    }
}

} // namespace

RegularFile::RegularFile(const QString &path) : m_path(path)
{
    if (path.isEmpty()) {
        m_refusal = Refusal::Missing;
        return;
    }
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening, so that a device is never opened (opening some has effects).
    struct stat facts;
    if (::stat(name.constData(), &facts) != 0) {
        m_refusal = refusalOfError(errno);
        return;
    }
    if (m_refusal = refusalOfMode(facts.st_mode); m_refusal != Refusal::None)
        return;
    // Without O_NONBLOCK, a file swapped for a pipe since stat() would hold the open until
    // someone writes into the pipe.
    int descriptor = -1;
    // A signal that breaks into open() says nothing about the file, so the call is repeated.
    do {
        descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        m_refusal = refusalOfError(errno);
        return;
    }
    // The path may lead elsewhere by now, so type and size are taken from the descriptor,
    // overwriting what stat() found.
    if (::fstat(descriptor, &facts) != 0) {
        m_refusal = Refusal::Unreadable;
        ::close(descriptor);
        return;
    }
    if (m_refusal = refusalOfMode(facts.st_mode); m_refusal != Refusal::None) {
        ::close(descriptor);
        return;
    }
    // A regular file: reads of it never wait anyway, and readers expect a blocking descriptor.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // Set last: each return above leaves -1, so an open object has passed both looks.
    m_descriptor = descriptor;
    m_size = facts.st_size;
}

RegularFile::~RegularFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

// Leaving -1 behind keeps the other object's destructor from closing the descriptor taken over
// here.
RegularFile::RegularFile(RegularFile &&other) noexcept
    : m_path(std::move(other.m_path)), m_descriptor(std::exchange(other.m_descriptor, -1)), m_size(other.m_size),
      m_refusal(other.m_refusal)
{
}

bool RegularFile::moveInto(QFile &file)
{
    if (m_descriptor < 0)
        return false;
    if (!file.open(m_descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return false;
    // Given up only after open() succeeded, or the file would be closed twice; a second call then
    // returns false.
    m_descriptor = -1;
    return true;
}

QString RegularFile::descriptorPath() const
{
    if (m_descriptor < 0)
        return QString();
    const QByteArray linked = "/proc/self/fd/" + QByteArray::number(m_descriptor);
    // Inode numbers are unique only within one file system, so device and inode are compared
    // together.
    struct stat reached{};
    struct stat held{};
    // The link must lead to the descriptor's own file (a system without /proc has no link).
    if (::stat(linked.constData(), &reached) != 0 || ::fstat(m_descriptor, &held) != 0 ||
        reached.st_dev != held.st_dev || reached.st_ino != held.st_ino)
        return m_path;
    return QString::fromLatin1(linked);
}

QString RegularFile::reason() const
{
    const char *context = "platform::RegularFile";
    switch (m_refusal) {
    case Refusal::None:
        return QString();
    case Refusal::Missing:
        return QCoreApplication::translate(context, "there is no such file");
    case Refusal::NoPermission:
        return QCoreApplication::translate(context, "you don't have permission to view it");
    case Refusal::LinkLoop:
        return QCoreApplication::translate(context, "its symbolic links lead round in a loop");
    case Refusal::Folder:
        return QCoreApplication::translate(context, "it is a folder, not a file");
    case Refusal::NamedPipe:
        return QCoreApplication::translate(context, "it is a named pipe, not a file");
    case Refusal::Socket:
        return QCoreApplication::translate(context, "it is a socket, not a file");
    case Refusal::Device:
        return QCoreApplication::translate(context, "it is a device, not a file");
    case Refusal::Unreadable:
        return QCoreApplication::translate(context, "it could not be read");
    }
    return QString();
}

Error RegularFile::error() const
{
    if (m_refusal == Refusal::None)
        return Error();
    // The other refusals share this code; only the message tells them apart.
    DocumentError::Code code = DocumentError::FileReadUnknown;
    if (m_refusal == Refusal::Missing)
        code = DocumentError::FileReadNoSuchFile;
    else if (m_refusal == Refusal::NoPermission)
        code = DocumentError::FileReadNoPermission;
    // Empty sections are skipped, so "/data/film/" still gives "film".
    const QString name = m_path.section(u'/', -1, -1, QString::SectionSkipEmpty);
    // One arg() call fills both places, so a "%2" within the file name is left as it is.
    return DocumentError::make(
        code, m_path,
        QCoreApplication::translate("platform::RegularFile", "The file “%1” couldn't be opened because %2.")
            .arg(name, reason()));
}

Error RegularFile::check(const QString &path)
{
    // The error is complete before the temporary's destructor closes the descriptor.
    return RegularFile(path).error();
}

qint64 RegularFile::readAt(int descriptor, void *buffer, qint64 size, qint64 offset)
{
    auto *into = static_cast<char *>(buffer);
    qint64 done = 0;
    // With size 10 at offset 100, a first read of 4 bytes is followed by one for 6 bytes at offset
    // 104, stored from into + 4.
    while (done < size) {
        const ssize_t got = ::pread(descriptor, into + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // A failure after some bytes were read still gives -1, not the count so far.
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace platform
