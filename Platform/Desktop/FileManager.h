#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Showing files to the user in the desktop's file manager, with the files selected: the
// freedesktop file-manager service (org.freedesktop.FileManager1.ShowItems) on the session bus.
// Main thread only.
class FileManager
{
public:
    virtual ~FileManager();

    // Opens a file-manager window with the files selected. False when no file manager took
    // the request: no session bus, no such service, or it answered with an error.
    virtual bool showItems(const QStringList &paths, const QString &startupId = QString()) = 0;

    // The one in use: the service on the session bus unless another was installed.
    static FileManager &shared();
    // Installs another, for tests (nullptr: back to the session bus). The caller keeps it.
    static void setShared(FileManager *fileManager);

    // Selects the file in a file-manager window; without a file manager that answers, opens
    // the file's folder with the desktop's handler for folders instead. False when neither
    // worked.
    static bool revealFile(const QString &path);
};

// The freedesktop file-manager service over D-Bus: on the session bus, or on the bus at
// busAddress (a private bus in tests).
class DBusFileManager : public FileManager
{
public:
    explicit DBusFileManager(const QString &busAddress = QString());
    ~DBusFileManager() override;

    bool showItems(const QStringList &paths, const QString &startupId = QString()) override;

private:
    QString m_connectionName;
};

} // namespace platform
