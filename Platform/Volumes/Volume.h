#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// One mounted file system, as /proc/self/mountinfo lists it.
struct Volume
{
    int mountId = 0;
    quint64 device = 0; // the st_dev of the files on it
    QString mountPoint;
    QString fileSystemType; // "ext4", "nfs4", "cifs", "fuse.sshfs" ...
    QString source;         // "/dev/sda1", "server:/export", "//server/share", "user@host:/"

    bool isValid() const { return mountId != 0; }
    // nfs, cifs/smb and sshfs mounts.
    bool isNetwork() const;
    // No disk, by its file-system type wherever it is mounted: the kernel's own file systems
    // (proc, sysfs, cgroup, ...), memory file systems (tmpfs, ramfs) and the document portal.
    bool isPseudo() const;
    // The server of a network volume, without user name, port or share; null otherwise.
    QString host() const;
    // A small positive number that stays the same for this mount while it is mounted.
    qint16 number() const;
    // The last component of the mount point; null for "/".
    QString name() const;
};

// The mount table, read afresh on every call (it is small) unless a Snapshot lives on the
// calling thread: every function may run on any thread.
class Volumes
{
public:
    Volumes() = delete;

    // While one lives, the calls of its thread answer from one reading of the mount table made
    // when it was made, instead of reading it again: for work that looks up the volumes of
    // thousands of files at once. Snapshots nest; each thread has its own.
    class Snapshot
    {
    public:
        Snapshot();
        // Answers from that table instead (tests).
        explicit Snapshot(const QList<Volume> &volumes);
        ~Snapshot();
        Snapshot(const Snapshot &) = delete;
        Snapshot &operator=(const Snapshot &) = delete;

    private:
        QList<Volume> m_volumes;
        const QList<Volume> *m_outer; // the table of the snapshot this one is made in
    };

    static QList<Volume> mounted();
    // Parses the text of a mountinfo file; lines that do not parse are skipped.
    static QList<Volume> parseMountInfo(const QByteArray &text);

    // The mount that holds the path: the longest mount point that is a prefix of the path's
    // canonical form (of the path itself when it does not exist). Invalid when none does.
    static Volume volumeForPath(const QString &path);
    static Volume volumeWithMountPoint(const QString &mountPoint);
};

} // namespace platform
