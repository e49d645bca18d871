#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What a freedesktop .desktop file says about the files its application opens, and starting
// that application on a file.
class DesktopEntry
{
public:
    DesktopEntry() = delete;

    // The value of a key of the [Desktop Entry] group with its escaped space, line break, tab,
    // return and backslash undone; empty when the file or the key is missing.
    static QString value(const QString &desktopFilePath, const QString &key);

    // The MimeType list of the [Desktop Entry] group; empty for an unreadable file.
    static QStringList mimeTypes(const QString &desktopFilePath);
    // Whether the entry lists the MIME type, one of its aliases or ancestors, or "major/*".
    static bool acceptsMimeType(const QString &desktopFilePath, const QString &mimeType);

    // The program and its arguments from the Exec line for one file: the line is split at
    // unquoted spaces, the file's path stands for %f and %F, its URL for %u and %U, the
    // entry's Name for %c, the desktop file for %k, "--icon" and the Icon for %i; other field
    // codes are dropped and %% is a percent sign. Codes count only as whole arguments, so a
    // file name never becomes part of another argument. A line without a file code gets the
    // path at the end. Empty without an Exec line or when a quote is left open.
    static QStringList commandForFile(const QString &desktopFilePath, const QString &filePath);
    // Starts that command with its argument list, never through a shell; false when there is
    // none or it cannot start.
    [[nodiscard]] static bool openFile(const QString &desktopFilePath, const QString &filePath);
};

} // namespace platform
