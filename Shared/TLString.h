#pragma once

#include "Platform/Time/MediaTime.h"

#include <QCollator>
#include <QFont>
#include <QStandardPaths>
#include <QString>

#include <optional>

class QImage;

// Text key of a QImage that marks it as a template image: only its alpha counts, and
// whoever draws it chooses the colour.
inline constexpr char TLTemplateImageKey[] = "TLTemplate";

// Texts made from numbers and read back: movie times, angles, fractions, remaining times.
// Nothing here raises or logs; bad input gives an empty string (isNull() for "none").
class TLString
{
public:
    // "HH:MM:SS" or, with a non-zero frame length, "HH:MM:SS.FF"; "-" in front of negative
    // times. Hours and frames widen beyond two digits when they need to.
    static QString stringWithMovieTime(const platform::MediaTime &time, qint32 frameLength);
    // The same numbers without leading zero hours and minutes: "1:02:03.15", "1:03", "0:05".
    static QString stringWithAbbreviatedMovieTime(const platform::MediaTime &time, qint32 frameLength);
    // "00:01:05.12" becomes "1:05.12", "00:00:05" becomes "0:05".
    static QString displayStringForMovieTimeString(const QString &string);
    // Reads "h:m:s.f" (fewer fields allowed; bare digits are grouped in pairs from the
    // right) at the given scale, where frame f lasts frameLength units. A scale of 0 is 600.
    static platform::MediaTime movieTimeValueWithScale(const QString &string, qint64 scale,
                                                       qint32 frameLength);

    // 12.5125 gives 12° 30' 45", with one decimal for the seconds when they have a tenth.
    static QString stringWithDecimalDegrees(double degrees);
    // Exposure-time style fractions: 0.004 gives "1/250", 2.5 gives "5/2", 10 gives "10".
    static QString stringWithDerivedFractionForDouble(double value);
    // "1 hour 2 minutes remaining"; a null string when the time rounds to no whole second.
    static QString stringWithTimeRemaining(double seconds);

    // The text drawn in black on transparent at the origin, sized as the text is laid out
    // with the font (by default the application font at 36 pixels), rendered for the
    // sharpest attached screen and marked with TLTemplateImageKey. An empty text gives a
    // null image of size 0 by 0.
    static QImage templateImageWithFont(const QString &string,
                                        const std::optional<QFont> &font = std::nullopt);

    // The string without any character that occurs in characters, wherever it stands.
    static QString stringByRemovingCharactersInSet(const QString &string, const QString &characters);

    // File types. A type string is a type identifier (it holds a "."), a quoted
    // four-character code ("'JPEG'") or a filename extension. These may run on any thread.

    // "'JPEG'" for the code in the low 32 bits; null for 0.
    static QString typeStringWithOSType(qint64 code);
    // The code of a six-character string that begins with an apostrophe; else 0.
    static qint64 OSType(const QString &string);
    // Null when no declared type answers to the string.
    static QString fileTypeIdentifier(const QString &type);
    // The extension of an identifier ("jpg" for JPEG) or the extension itself; null for an
    // empty string or a code.
    static QString fileTypeExtension(const QString &type);
    // A lower-case extension, or for a code the code; "jpeg" is always given as "jpg".
    static QString fileTypeTag(const QString &type);
    static QString fileTypeDescription(const QString &type);
    // The path's extension. Files here carry no type codes, so without an extension: null.
    static QString pathExtensionOrType(const QString &path);
    // The type of the file's content (TypeRegistry::identifierForFile).
    static QString fileContentIdentifier(const QString &path);
    // A GIF (by extension) with more than one frame.
    static bool isAnimatedGIFAtPath(const QString &path);

    // Paths.

    // From the folder of path to other: "../c/x.jpg", "./sub/x", "..". Null when other is
    // empty or equal to path.
    static QString relativePathTo(const QString &path, const QString &other);
    enum class UniqueItem { File, Folder };
    // A name not yet used in folder: name, else "name-1.ext", "name-2.ext" ... The item is
    // created (an empty file or folder, exclusively), so no other program can take the name
    // between our choice and our use of it; the caller writes into it or renames over it.
    // Null when the folder refuses.
    static QString uniqueNameForPath(const QString &name, const QString &folder,
                                     UniqueItem item = UniqueItem::File);
    // Negative, 0 or positive; digit runs compare by value, in the user's locale.
    static int localizedNumericCompare(const QString &string, const QString &other);
    // The collator of localizedNumericCompare(), for callers that sort by collation keys.
    static QCollator localizedNumericCollator();
    // The user's own folder of that kind; empty when there is none.
    static QString pathForStandardUserDirectory(QStandardPaths::StandardLocation kind);

    // Volumes, Trash and display.

    // The number of the mount that holds the path; 0 when there is none.
    static qint16 volumeOfPath(const QString &path);
    // The name of the volume that holds the path (also of a removable volume that is no
    // longer mounted, from its place under /media, /run/media or /mnt); otherwise the name of
    // the system volume.
    static QString volumeNameForPath(const QString &path);
    // The server of the network volume that holds the path; null for local volumes.
    static QString hostNameForPath(const QString &path);
    static bool isFilePathOnSharedVolume(const QString &path);
    // Inside any ".Trash" folder or the home trash.
    static bool isFileAtPathInTrash(const QString &path);
    static bool isFolderPath(const QString &path);
    // False for names that begin with "."; true also when the item cannot be examined.
    static bool isVisibleFilePath(const QString &path);
    // Whether the application of the .desktop file at applicationPath lists the type of the
    // item; false when either does not exist.
    static bool pathCanAcceptPath(const QString &applicationPath, const QString &itemPath);
    // The space the file takes on disk; 0 for folders and unreadable paths.
    static quint64 sizeOfFileAtPath(const QString &path);
    static QString localizedNameForTrash();
    // One line for people: "alice/Pictures/x.jpg", "Disk/Photos/x.jpg",
    // "Computer/usr/share", or "server ▸ share/x" on a network volume.
    static QString displayPathWithHost(const QString &path, const QString &host);
    static QString displayPath(const QString &path);
    // Every "/" becomes "›" between en spaces ("Computer › usr › share").
    static QString displayStringForDisplayPath(const QString &displayPath);
    static QString displayStringForPathWithHost(const QString &path, const QString &host);
    static QString displayStringForPath(const QString &path);
};
