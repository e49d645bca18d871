/*
 * Builds the short texts shown for a remembered file from stored values, falling back on the
 * bookmark where the stored path gives nothing. The detail line is made as separate parts, joined
 * by the caller, and later split again at the same separator to fit a width, so the separator and
 * the times sign act as a small format between these methods.
 */
#include "Tessellaray/Source/Core/TLFileItemTexts.h"

#include "Platform/Transformers/ByteCountFormatter.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLDate.h"
#include "Shared/TLString.h"

#include <QCoreApplication>
#include <QFileInfo>

QString TLFileItemTexts::path(const QString &storedPath, const QByteArray &bookmark)
{
    if (!storedPath.isEmpty())
        return storedPath;
    return bookmark.isEmpty() ? QString() : TLBookmark::bookmarkPath(bookmark);
}

QString TLFileItemTexts::volumeName(const QString &storedPath, const QByteArray &bookmark, const QString &host)
{
    QString volume = storedPath.isEmpty() ? QString() : TLString::volumeNameForPath(storedPath);
    // Also reached when a stored path exists but yields no volume name.
    if (volume.isEmpty() && !bookmark.isEmpty())
        volume = TLBookmark::bookmarkVolumeName(bookmark);
    return host.isEmpty() ? volume : host + QStringLiteral(" \u25B8 ") + volume;
}

namespace {

// This is also how fittedDetails() recognises the pixel size, so no other part should contain it.
const QString timesSign = QStringLiteral(" \u00D7 ");

QString pixelSizeText(double width, double height)
{
    // Whole numbers print without decimals: 4000 and 3000 give "4000 × 3000".
    return (QStringLiteral("%1") + timesSign + QStringLiteral("%2")).arg(width).arg(height);
}

} // namespace

QStringList TLFileItemTexts::detailParts(const QDateTime &modificationDate, quint64 fileSize, double width,
                                         double height)
{
    QStringList parts;
    const QString date = TLDate::descriptionWithShortFormatDateOnly(modificationDate);
    if (!date.isEmpty())
        parts.append(date);
    // A folder has no byte count of its own: nothing rather than "Zero KB".
    if (fileSize > 0)
        parts.append(platform::ByteCountFormatter::stringFromByteCount(fileSize));
    if (width != 0 && height != 0)
        parts.append(pixelSizeText(width, height));
    return parts;
}

QString TLFileItemTexts::separator()
{
    return QStringLiteral(" \u2022 ");
}

QString TLFileItemTexts::fittedDetails(const QString &details, const QFontMetricsF &metrics, qreal width)
{
    if (metrics.horizontalAdvance(details) <= width)
        return details;
    QStringList parts = details.split(separator());
    // With date, byte count and pixel size, only the date can go: two parts ending in a size stop
    // the loop. With date and byte count alone, the date can go and the count remains.
    while (parts.size() > 2 || (parts.size() == 2 && !parts.last().contains(timesSign))) {
        if (metrics.horizontalAdvance(parts.join(separator())) <= width)
            break;
        parts.removeFirst();
    }
    return metrics.elidedText(parts.join(separator()), Qt::ElideRight, width);
}

QString TLFileItemTexts::toolTipString(const QString &name, const QString &parentPathForDisplay,
                                       const QString &pathForDisplay, const QDateTime &lastOpened)
{
    QString where = TLString::displayStringForDisplayPath(parentPathForDisplay);
    if (where.isEmpty() && !pathForDisplay.isEmpty())
        where = TLString::displayStringForDisplayPath(QFileInfo(pathForDisplay).path());
    const QString date = lastOpened.isValid() ? TLDate::descriptionWithMediumFormat(lastOpened) : QStringLiteral("--");
    // Both values are put in by one arg() call, so a "%2" within a folder's name is not taken for
    // a placeholder.
    return name + QStringLiteral("\r\r") +
           QCoreApplication::translate("TLFileItemTexts", "Where: %1\r\rLast opened: %2").arg(where, date);
}
