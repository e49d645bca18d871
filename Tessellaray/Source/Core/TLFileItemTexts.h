#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

// What every remembered file shows of itself (a catalog's items, the recent items), made from
// the values kept of it: where it is, on which volume, the detail line and the tool tip.
class TLFileItemTexts
{
public:
    TLFileItemTexts() = delete;

    // The stored path when there is one, else the path the bookmark holds; empty for neither.
    static QString path(const QString &storedPath, const QByteArray &bookmark);
    // The volume of the stored path, else the bookmark's; on a server, after the host and a
    // triangle ("studio ▸ Pictures").
    static QString volumeName(const QString &storedPath, const QByteArray &bookmark, const QString &host);
    // The modification date (when it has a text), the byte count (only when not 0) and the
    // pixel size (only when neither side is 0), to be joined with separator().
    static QStringList detailParts(const QDateTime &modificationDate, quint64 fileSize, double width, double height);
    static QString separator(); // " • "
    // The joined detail parts as they fit the width: the leading parts (the date first) are left
    // out while the rest is too wide, but never so that the pixel size stands alone; what is
    // then still too wide is cut at its end. The size, the part people read, thus goes last.
    static QString fittedDetails(const QString &details, const QFontMetricsF &metrics, qreal width);
    // The name, then where the file is (the display folder, else the folder of the display
    // path) and when it was last opened ("--" without a date).
    static QString toolTipString(const QString &name, const QString &parentPathForDisplay, const QString &pathForDisplay,
                                 const QDateTime &lastOpened);
};
