#include "Platform/Volumes/MountWatcher.h"

#include "Platform/Notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

const QString MountWatcher::pathKey = QStringLiteral("path");

namespace {

// The table is a few kilobytes; a file that claims more is not a mount table.
constexpr qint64 maximumTableSize = 16 * 1024 * 1024;

// The announced mounts by mount id: a file system mounted again at the same place is a new
// mount, and its id tells it apart from the one before.
QMap<int, QString> announcedMounts(const QList<Volume> &volumes)
{
    QMap<int, QString> mounts;
    for (const Volume &volume : volumes) {
        if (!volume.isPseudo())
            mounts.insert(volume.mountId, volume.mountPoint);
    }
    return mounts;
}

} // namespace

MountWatcher *MountWatcher::sharedWatcher()
{
    static QPointer<MountWatcher> watcher = new MountWatcher(QStringLiteral("/proc/self/mountinfo"), qApp);
    return watcher;
}

MountWatcher::MountWatcher(const QString &mountInfoPath, QObject *parent)
    : QObject(parent), m_mountInfoPath(mountInfoPath)
{
    m_fd = ::open(QFile::encodeName(mountInfoPath).constData(), O_RDONLY | O_CLOEXEC);
    m_volumes = readVolumes().value_or(QList<Volume>());
    if (m_fd < 0)
        return;
    // Only the kernel's table signals changes this way; a plain file never does, and is read
    // when asked.
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountWatcher::mountTableChanged);
}

MountWatcher::~MountWatcher()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

bool MountWatcher::isWatching() const
{
    return m_notifier && m_mountInfoPath.startsWith(QLatin1String("/proc/"));
}

std::optional<QList<Volume>> MountWatcher::readVolumes() const
{
    QFile file(m_mountInfoPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read to the end: the kernel's file has no size.
    return Volumes::parseMountInfo(file.read(maximumTableSize));
}

void MountWatcher::mountTableChanged()
{
    // A table that cannot be read says nothing about the mounts: nothing is announced.
    const std::optional<QList<Volume>> read = readVolumes();
    if (!read)
        return;
    const QList<Volume> &volumes = *read;
    const QMap<int, QString> before = announcedMounts(m_volumes);
    const QMap<int, QString> after = announcedMounts(volumes);
    m_volumes = volumes;

    // Observers may destroy the watcher while it posts.
    QPointer<MountWatcher> self(this);
    NotificationCenter *center = NotificationCenter::defaultCenter();
    for (auto mount = before.cbegin(); mount != before.cend() && self; ++mount) {
        if (!after.contains(mount.key()))
            center->post(VolumeDidUnmountNotification, this, {{pathKey, mount.value()}});
    }
    for (auto mount = after.cbegin(); mount != after.cend() && self; ++mount) {
        if (!before.contains(mount.key()))
            center->post(VolumeDidMountNotification, this, {{pathKey, mount.value()}});
    }
}

} // namespace platform
