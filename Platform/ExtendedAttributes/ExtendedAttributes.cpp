#include "Platform/ExtendedAttributes/ExtendedAttributes.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/types.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

using Failure = ExtendedAttributes::Failure;

const QByteArray userPrefix = QByteArrayLiteral("user.");

QByteArray systemName(const QString &name)
{
    return userPrefix + name.toUtf8();
}

Failure failureForErrno(int error)
{
    switch (error) {
    case ENODATA:
    case ENOENT:
        return Failure::Absent;
    case E2BIG:
    case ENOSPC: // ext4 when the value does not fit in the inode or its attribute block
    case ERANGE:
        return Failure::TooLarge;
    case ENOTSUP:
        return Failure::NotSupported;
    case EACCES:
    case EPERM:
    case EROFS:
        return Failure::Permission;
    default:
        return Failure::Other;
    }
}

bool report(bool ok, Failure *failure)
{
    if (failure)
        *failure = ok ? Failure::None : failureForErrno(errno);
    return ok;
}

// The value of one attribute of the file (names as the system spells them).
std::optional<QByteArray> readValue(const QByteArray &file, const QByteArray &key, Failure *failure)
{
    // The value may change between asking its length and reading it: a second read that
    // does not fit fails with ERANGE, and we try again with the new length.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t length = ::getxattr(file.constData(), key.constData(), nullptr, 0);
        if (length < 0) {
            report(false, failure);
            return std::nullopt;
        }
        if (length > ExtendedAttributes::maximumValueLength) {
            if (failure)
                *failure = Failure::Other;
            return std::nullopt;
        }
        QByteArray value(qsizetype(length), Qt::Uninitialized);
        const ssize_t read = ::getxattr(file.constData(), key.constData(), value.data(), size_t(length));
        if (read >= 0) {
            value.truncate(qsizetype(read));
            report(true, failure);
            return value;
        }
        if (errno != ERANGE)
            break;
    }
    report(false, failure);
    if (failure && *failure == Failure::TooLarge)
        *failure = Failure::Other;
    return std::nullopt;
}

// The names of every attribute of the file, as the system spells them, each ended by a zero
// byte; nullopt when they cannot be listed.
std::optional<QByteArray> listNames(const QByteArray &file, Failure *failure)
{
    QByteArray list;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t length = ::listxattr(file.constData(), nullptr, 0);
        if (length < 0) {
            report(false, failure);
            return std::nullopt;
        }
        // Most files have no attributes: one call tells.
        if (length == 0) {
            report(true, failure);
            return QByteArray("");
        }
        list.resize(qsizetype(length));
        const ssize_t read = ::listxattr(file.constData(), list.data(), size_t(length));
        if (read >= 0) {
            list.truncate(qsizetype(read));
            report(true, failure);
            return list;
        }
        if (errno != ERANGE)
            break;
    }
    report(false, failure);
    return std::nullopt;
}

// The calls that look a name up relative to an open folder (Linux 6.13 and later); glibc has
// no wrappers for them yet. Their numbers are the same on every architecture we build for.
#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif
#ifndef SYS_listxattrat
#define SYS_listxattrat 465
#endif

struct XattrArguments
{
    __aligned_u64 value;
    __u32 size;
    __u32 flags;
};

// Cleared once a kernel without the folder-relative calls has answered ENOSYS.
std::atomic<bool> relativeCallsWork{true};

bool relativeCallMissing(ssize_t result)
{
    if (result >= 0 || errno != ENOSYS)
        return false;
    relativeCallsWork.store(false, std::memory_order_relaxed);
    return true;
}

// readEach() of an entry of an open folder with the folder-relative calls; nullopt when the
// kernel does not have them.
std::optional<QList<std::optional<QByteArray>>> readEachRelative(int folder, const char *name,
                                                                 const QStringList &names)
{
    QList<std::optional<QByteArray>> values;
    // One call answers for a file without attributes and for most with a few.
    char small[512];
    QByteArray large;
    const char *list = small;
    ssize_t length = ::syscall(SYS_listxattrat, folder, name, 0, small, sizeof small);
    if (relativeCallMissing(length))
        return std::nullopt;
    for (int attempt = 0; length < 0 && errno == ERANGE && attempt < 3; ++attempt) {
        const ssize_t needed = ::syscall(SYS_listxattrat, folder, name, 0, nullptr, 0);
        if (needed < 0)
            break;
        large.resize(qsizetype(needed));
        length = ::syscall(SYS_listxattrat, folder, name, 0, large.data(), size_t(needed));
        list = large.constData();
    }
    if (length <= 0)
        return values;
    const QByteArrayView present(list, length);
    for (qsizetype index = 0; index < names.size(); ++index) {
        const QByteArray key = systemName(names.at(index));
        // Each name in the list ends with a zero byte; the key must match a whole one.
        bool found = false;
        for (qsizetype start = 0; start < present.size() && !found;) {
            qsizetype end = present.indexOf('\0', start);
            if (end < 0)
                end = present.size();
            found = present.sliced(start, end - start) == QByteArrayView(key);
            start = end + 1;
        }
        if (!found)
            continue;
        if (values.isEmpty())
            values.resize(names.size());
        for (int attempt = 0; attempt < 3; ++attempt) {
            XattrArguments arguments{0, 0, 0};
            const ssize_t size =
                ::syscall(SYS_getxattrat, folder, name, 0, key.constData(), &arguments, sizeof arguments);
            if (size < 0 || size > ExtendedAttributes::maximumValueLength)
                break;
            QByteArray value(qsizetype(size), Qt::Uninitialized);
            arguments = XattrArguments{quint64(quintptr(value.data())), __u32(size), 0};
            const ssize_t read =
                ::syscall(SYS_getxattrat, folder, name, 0, key.constData(), &arguments, sizeof arguments);
            if (read >= 0) {
                value.truncate(qsizetype(read));
                values[index] = value;
                break;
            }
            if (errno != ERANGE)
                break;
        }
    }
    return values;
}

} // namespace

std::optional<QByteArray> ExtendedAttributes::read(const QString &path, const QString &name,
                                                   Failure *failure)
{
    return readValue(QFile::encodeName(path), systemName(name), failure);
}

QList<std::optional<QByteArray>> ExtendedAttributes::readEach(const QString &path, const QStringList &names)
{
    QList<std::optional<QByteArray>> values(names.size());
    const QByteArray file = QFile::encodeName(path);
    const std::optional<QByteArray> list = listNames(file, nullptr);
    if (!list || list->isEmpty())
        return values;
    const QList<QByteArray> present = list->split('\0');
    for (qsizetype index = 0; index < names.size(); ++index) {
        const QByteArray key = systemName(names.at(index));
        if (present.contains(key))
            values[index] = readValue(file, key, nullptr);
    }
    return values;
}

QList<std::optional<QByteArray>> ExtendedAttributes::readEachAt(int folderDescriptor, const char *entryName,
                                                                const QString &path, const QStringList &names)
{
    if (relativeCallsWork.load(std::memory_order_relaxed)) {
        if (std::optional<QList<std::optional<QByteArray>>> values = readEachRelative(folderDescriptor, entryName, names))
            return *values;
    }
    QList<std::optional<QByteArray>> values = readEach(path, names);
    if (std::all_of(values.cbegin(), values.cend(), [](const auto &value) { return !value; }))
        values.clear();
    return values;
}

bool ExtendedAttributes::write(const QString &path, const QString &name, const QByteArray &value,
                               Failure *failure)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray key = systemName(name);
    return report(::setxattr(file.constData(), key.constData(), value.constData(),
                             size_t(value.size()), 0) == 0,
                  failure);
}

bool ExtendedAttributes::remove(const QString &path, const QString &name, Failure *failure)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray key = systemName(name);
    return report(::removexattr(file.constData(), key.constData()) == 0, failure);
}

QStringList ExtendedAttributes::names(const QString &path, Failure *failure)
{
    const std::optional<QByteArray> list = listNames(QFile::encodeName(path), failure);
    if (!list)
        return {};
    QStringList result;
    for (const QByteArray &entry : list->split('\0')) {
        if (entry.startsWith(userPrefix))
            result.append(QString::fromUtf8(entry.mid(userPrefix.size())));
    }
    return result;
}

bool ExtendedAttributes::isSupported(const QString &path)
{
    const QString probe = QStringLiteral("com.tessellaray.Tessellaray.probe");
    if (!write(path, probe, QByteArrayLiteral("1")))
        return false;
    remove(path, probe);
    return true;
}

} // namespace platform
