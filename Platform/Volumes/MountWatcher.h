#pragma once

#include "Platform/Volumes/Volume.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QSocketNotifier;

namespace platform {

// Posted on the default notification center, on the main thread, once for each file system
// that appeared in or left the mount table. The sender is the watcher; the user info holds the
// mount point under MountWatcher::pathKey.
inline const QString VolumeDidMountNotification = QStringLiteral("VolumeDidMount");
inline const QString VolumeDidUnmountNotification = QStringLiteral("VolumeDidUnmount");

// Watches the mount table and tells what was mounted and unmounted. The kernel marks
// /proc/self/mountinfo with an exceptional condition (poll's POLLPRI) whenever the table
// changes; the watcher waits for that on the main thread's event loop, reads the table again
// and posts one notification per mount point that came or went. Pseudo file systems (proc,
// tmpfs, cgroup ...) are not announced.
//
// Main thread only.
class MountWatcher : public QObject
{
    Q_OBJECT

public:
    static const QString pathKey; // "path"

    // The process-wide watcher of /proc/self/mountinfo, started on first use.
    static MountWatcher *sharedWatcher();

    // A watcher of that mount table (tests give a file of their own and call mountTableChanged).
    explicit MountWatcher(const QString &mountInfoPath, QObject *parent = nullptr);
    ~MountWatcher() override;

    QString mountInfoPath() const { return m_mountInfoPath; }
    // Whether the kernel's change signal reaches the watcher (false for a plain file).
    bool isWatching() const;
    // The mounts as last read.
    const QList<Volume> &volumes() const { return m_volumes; }

    // Reads the table again and posts what changed since the last reading.
    void mountTableChanged();

private:
    std::optional<QList<Volume>> readVolumes() const;

    QString m_mountInfoPath;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QList<Volume> m_volumes;
};

} // namespace platform
