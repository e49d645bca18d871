#include "Platform/ExtendedAttributes/ExtendedAttributes.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <sys/xattr.h>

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
