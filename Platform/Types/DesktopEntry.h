#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What a freedesktop .desktop file says about the files its application opens.
class DesktopEntry
{
public:
    DesktopEntry() = delete;

    // The MimeType list of the [Desktop Entry] group; empty for an unreadable file.
    static QStringList mimeTypes(const QString &desktopFilePath);
    // Whether the entry lists the MIME type, one of its aliases or ancestors, or "major/*".
    static bool acceptsMimeType(const QString &desktopFilePath, const QString &mimeType);
};

} // namespace platform
