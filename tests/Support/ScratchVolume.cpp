/*
 * Mounts a file system on a temporary folder for the object's lifetime, or keeps the reason why it
 * could not.
 */
#include "tests/Support/ScratchVolume.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

namespace tl::test {

ScratchVolume::ScratchVolume(const char *type, const QByteArray &options)
{
    if (!m_folder.isValid()) {
        m_reason = "no temporary folder to mount a file system on";
        return;
    }
    m_mounted = ::mount(type, QFile::encodeName(m_folder.path()).constData(), type, MS_NOSUID | MS_NODEV,
                        options.isEmpty() ? nullptr : options.constData())
                == 0;
    if (!m_mounted) {
        // Read at once, since later calls may change errno.
        const int reason = errno;
        m_reason = QByteArray("cannot mount a ") + type + " file system here (" + std::strerror(reason) + ")"
                   + (::geteuid() != 0 ? ": it needs root" : "");
    }
}

ScratchVolume::~ScratchVolume()
{
    // Detaching works even while files are open, and comes before m_folder removes its directory.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
}

} // namespace tl::test
