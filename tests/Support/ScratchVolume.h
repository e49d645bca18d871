#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tl::test {

// A file system of its own, mounted for the test in a temporary folder: another volume with
// the size and features the test needs ("tmpfs" with "size=64k" for a nearly full disk,
// "ramfs" for one without user attributes). Mounting needs the right to (root, as in CI);
// isValid() tells, and skipReason() says why not for the test's QSKIP. Unmounted when it goes.
class ScratchVolume
{
public:
    ScratchVolume(const char *type, const QByteArray &options);
    ~ScratchVolume();
    ScratchVolume(const ScratchVolume &) = delete;
    ScratchVolume &operator=(const ScratchVolume &) = delete;

    bool isValid() const { return m_mounted; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    const char *skipReason() const { return m_reason.constData(); }

private:
    QTemporaryDir m_folder;
    QByteArray m_reason;
    bool m_mounted = false;
};

} // namespace tl::test
