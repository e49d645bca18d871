/*
 * Shows a file selected in the desktop's file manager, or opens its folder when that fails.
 * revealFile() asks the object from shared(), which is the installed one or else a DBusFileManager
 * built on first use. That one sends the paths as file URIs and blocks until a reply, an error or
 * the timeout, and anything but a proper reply leads to the folder.
 */
#include "Platform/Desktop/FileManager.h"

#include "Platform/Desktop/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcFileManager, "tl.platform.desktop")

// The file manager may have to start first (the service is bus-activated); a reply that takes
// longer than this counts as no file manager, and the folder is opened instead.
constexpr int ReplyTimeoutMs = 5000;

// Returns a reference to the pointer, so setShared() writes the same slot shared() reads; null
// selects the default.
FileManager *&installed()
{
    static FileManager *fileManager = nullptr;
    return fileManager;
}

} // namespace

FileManager::~FileManager() = default;

FileManager &FileManager::shared()
{
    // Built even when another is installed, but its empty address makes no connection of its own.
    static DBusFileManager sessionBus;
    return installed() ? *installed() : sessionBus;
}

void FileManager::setShared(FileManager *fileManager)
{
    installed() = fileManager;
}

bool FileManager::revealFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    // Made absolute because the file manager is another process and can't resolve a path against
    // this one's working directory.
    const QFileInfo info(path);
    if (shared().showItems({info.absoluteFilePath()}))
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

DBusFileManager::DBusFileManager(const QString &busAddress)
    : m_connectionName(SessionBus::connectTo(busAddress, QStringLiteral("tl-filemanager")))
{
}

DBusFileManager::~DBusFileManager()
{
    SessionBus::disconnect(m_connectionName);
}

bool DBusFileManager::showItems(const QStringList &paths, const QString &startupId)
{
    QDBusConnection bus = SessionBus::connection(m_connectionName);
    if (!bus.isConnected() || paths.isEmpty())
        return false;
    QStringList uris;
    for (const QString &path : paths)
        uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << startupId;
    const QDBusMessage reply = bus.call(call, QDBus::Block, ReplyTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcFileManager, "DBusFileManager::showItems: %s", qUtf8Printable(reply.errorMessage()));
        return false;
    }
    return true;
}

} // namespace platform
