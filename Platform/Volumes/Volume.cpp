/*
 * Turns the kernel's mount table into Volume values and finds the one that holds a path. Text from
 * /proc/self/mountinfo is split into fields, unescaped and kept in table order, which the lookups
 * rely on to prefer later mounts. Both lookups go through mounted(), which copies the table of the
 * thread's innermost Snapshot or, without one, reads the file again. A table that cannot be read
 * is an empty list, so the lookups then give an invalid Volume rather than an error.
 */
#include "Platform/Volumes/Volume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/sysmacros.h>

namespace platform {

namespace {

// mountinfo writes space, tab, newline and backslash in paths as three octal digits.
QString unescape(const QByteArray &field)
{
    QByteArray result;
    result.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // "\040" is octal for 32, a space. A backslash without three octal digits after it, or
        // with a value above 255 such as "\777", is kept as it stands.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3 && value < 256) {
                result.append(char(value));
                i += 3;
                continue;
            }
        }
        result.append(field.at(i));
    }
    // Decoded only once all bytes are together, since a character of a path may take several
    // bytes.
    return QFile::decodeName(result);
}

// The table of this thread's innermost snapshot; null while none lives.
thread_local const QList<Volume> *snapshotVolumes = nullptr;

QList<Volume> readMountTable()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Volumes::parseMountInfo(file.readAll());
}

bool isUnder(const QString &path, const QString &folder)
{
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The slash test keeps /media/usb from holding /media/usb2. Reading at folder.size() stays in
    // range: a path that starts with the folder and differs from it is longer. The root is handled
    // above because its own slash is already the last character.
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

} // namespace

bool Volume::isNetwork() const
{
    // Built once and only read afterwards, so calls from several threads can share it.
    static const QStringList types = {
        QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
        QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs")};
    return types.contains(fileSystemType);
}

bool Volume::isPseudo() const
{
    // Decided by type alone: disks are mounted in all sorts of places, /run/media and
    // /media among them.
    static const QStringList types = {
        QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"), QStringLiteral("cgroup"), QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"), QStringLiteral("debugfs"), QStringLiteral("tracefs"),
        QStringLiteral("pstore"), QStringLiteral("bpf"), QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"), QStringLiteral("configfs"), QStringLiteral("fusectl"),
        QStringLiteral("binfmt_misc"), QStringLiteral("autofs"), QStringLiteral("efivarfs"),
        QStringLiteral("rpc_pipefs"), QStringLiteral("nsfs"),
        // Memory, gone at the next start: /run, /dev/shm, /run/user/<uid> ...
        QStringLiteral("tmpfs"), QStringLiteral("ramfs"),
        // The document portal shows files of other volumes again, under other paths.
        QStringLiteral("fuse.portal")};
    return types.contains(fileSystemType);
}

QString Volume::host() const
{
    if (!isNetwork())
        return {};
    QString text = source;
    if (text.startsWith(QLatin1String("//"))) { // cifs: //host/share
        text = text.mid(2);
        text.truncate(text.indexOf(QLatin1Char('/')) < 0 ? text.size() : text.indexOf(QLatin1Char('/')));
    } else { // nfs and sshfs: [user@]host:/path, with IPv6 hosts in brackets
        // For "user@[fe80::1]:/srv" the cut at ":/" leaves "user@[fe80::1]", then the user name
        // goes, and the brackets last. The position of the @ is taken before the cut: in
        // "server:/a@b" it lies beyond the shortened text and is ignored.
        const qsizetype at = text.indexOf(QLatin1Char('@'));
        const qsizetype colon = text.lastIndexOf(QLatin1String(":/"));
        if (colon >= 0)
            text.truncate(colon);
        else if (text.endsWith(QLatin1Char(':')))
            text.chop(1);
        if (at >= 0 && at < text.size())
            text = text.mid(at + 1);
    }
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        text = text.mid(1, text.size() - 2);
    return text.isEmpty() ? QString() : text;
}

qint16 Volume::number() const
{
    // The result runs from 1 to 32767, the whole positive range of qint16: id 32766 gives 32767,
    // and id 32767 starts again at 1.
    return qint16(mountId % 32767 + 1);
}

QString Volume::name() const
{
    if (mountPoint.isEmpty() || mountPoint == QLatin1String("/"))
        return {};
    return QFileInfo(mountPoint).fileName();
}

QList<Volume> Volumes::parseMountInfo(const QByteArray &text)
{
    QList<Volume> result;
    for (const QByteArray &line : text.split('\n')) {
        // id parent major:minor root mountpoint options [optional...] - type source superoptions
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields varies, so type and source are counted from the lone "-".
        // In "36 25 8:1 / /mnt rw shared:1 - ext4 /dev/sda1 rw" it is field 7, the type field 8
        // and the source field 9. Splitting at spaces works because spaces inside paths are still
        // escaped here.
        const qsizetype separator = fields.indexOf(QByteArrayLiteral("-"));
        if (fields.size() < 6 || separator < 6 || separator + 2 >= fields.size())
            continue;
        Volume volume;
        bool ok = false;
        volume.mountId = fields.at(0).toInt(&ok);
        const QList<QByteArray> numbers = fields.at(2).split(':');
        // Id 0 is refused because isValid() takes it to mean no volume.
        if (!ok || volume.mountId <= 0 || numbers.size() != 2)
            continue;
        bool majorOk = false;
        bool minorOk = false;
        const uint major = numbers.at(0).toUInt(&majorOk);
        const uint minor = numbers.at(1).toUInt(&minorOk);
        if (!majorOk || !minorOk)
            continue;
        volume.device = makedev(major, minor);
        volume.mountPoint = unescape(fields.at(4));
        volume.fileSystemType = unescape(fields.at(separator + 1));
        volume.source = unescape(fields.at(separator + 2));
        result.append(volume);
    }
    return result;
}

Volumes::Snapshot::Snapshot() : Snapshot(readMountTable()) {}

// The thread's pointer leads into this object, so snapshots must end in the reverse order of their
// making, on the thread that made them. Each one restores the table that was in use before it.
Volumes::Snapshot::Snapshot(const QList<Volume> &volumes) : m_volumes(volumes), m_outer(snapshotVolumes)
{
    snapshotVolumes = &m_volumes;
}

Volumes::Snapshot::~Snapshot()
{
    snapshotVolumes = m_outer;
}

QList<Volume> Volumes::mounted()
{
    return snapshotVolumes ? *snapshotVolumes : readMountTable();
}

Volume Volumes::volumeForPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // A path that does not exist has no canonical form; its cleaned absolute form still finds the
    // volume it would be made on, but with symlinks unresolved.
    const QString target = canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
    Volume best;
    // Later lines of the table are mounted over earlier ones at the same point.
    for (const Volume &volume : mounted()) {
        // For /media/usb/a both "/" and "/media/usb" match and the longer wins. With ">=" a later
        // line of equal length replaces the earlier one.
        if (isUnder(target, volume.mountPoint) && volume.mountPoint.size() >= best.mountPoint.size())
            best = volume;
    }
    return best;
}

Volume Volumes::volumeWithMountPoint(const QString &mountPoint)
{
    Volume found;
    // Runs to the end of the table on purpose: of several mounts at one point, the last is the one
    // on top.
    for (const Volume &volume : mounted()) {
        if (volume.mountPoint == mountPoint)
            found = volume;
    }
    return found;
}

} // namespace platform
