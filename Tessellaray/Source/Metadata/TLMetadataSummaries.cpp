/*
 * Turns a list of display rows into small maps for camera, location, credits and tracks, and draws
 * the metering pictograms. The helpers look rows up by key: text() gives the display text, raw()
 * the stored value, which decides whether some entries are made and which picture they get.
 * insert() skips a missing text, so absent facts leave no entry. The metering pictograms are the
 * only state kept between calls.
 */
#include "Tessellaray/Source/Metadata/TLMetadataSummaries.h"

#include "Platform/Bundle/Bundle.h"
#include "Tessellaray/Source/Core/TLDrawnImage.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Metadata/TLMetadataKeys.h"
#include "Tessellaray/Source/Metadata/TLPropertyFormatter.h"
#include "Tessellaray/Source/Metadata/TLPropertyRow.h"

#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>

namespace K = TLMetadataKeys;

namespace {

// The last row with the key, as later rows of the list override earlier ones.
QVariantMap rowWithKey(const QVariantList &rows, const QString &key)
{
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const QVariantMap map = row->toMap();
        if (map.value(TLPropertyRow::key) == key)
            return map;
    }
    return {};
}

// No result means there is no row, or a row without display text. A text that is empty still
// counts as found, so firstText() stops at it and does not try its next key.
std::optional<QString> text(const QVariantList &rows, const QString &key)
{
    const QVariantMap row = rowWithKey(rows, key);
    if (row.isEmpty() || !row.contains(TLPropertyRow::property))
        return std::nullopt;
    return TLPropertyFormatter::description(row.value(TLPropertyRow::property));
}

// Without a row the lookup runs on an empty map and gives an invalid QVariant, which isValid()
// tells from a stored value such as 0.
QVariant raw(const QVariantList &rows, const QString &key)
{
    return rowWithKey(rows, key).value(TLPropertyRow::value);
}

// The first key of the list that has a row.
std::optional<QString> firstText(const QVariantList &rows, std::initializer_list<QString> keys)
{
    for (const QString &key : keys) {
        if (std::optional<QString> found = text(rows, key))
            return found;
    }
    return std::nullopt;
}

void insert(QVariantMap &map, const QString &key, const std::optional<QString> &value)
{
    if (value)
        map.insert(key, *value);
}

// A map search for the place, through the address the user chose. The place is percent-
// encoded, so whatever the metadata holds stays a search text; only web addresses are made.
QUrl mapURL(const QString &place)
{
    const QString format = TLPreferences::objectForKey(MapSearchURL).toString();
    if (place.isEmpty() || !format.contains(QLatin1String("%@")))
        return {};
    QString address = format;
    // An "&" or a space in the place would otherwise alter the query: "Bath & Wells" becomes
    // "Bath%20%26%20Wells". Each "%@" in the address is replaced.
    address.replace(QLatin1String("%@"), QString::fromLatin1(QUrl::toPercentEncoding(place)));
    const QUrl url(address, QUrl::StrictMode);
    // An address without a host, or with another scheme such as file, gives an empty QUrl, and the
    // location then has no link.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) || url.host().isEmpty())
        return {};
    return url;
}

// The metering pictogram's frame and its stroke, in points, y up.
constexpr qreal frameX = 0.5, frameY = 0.5, frameWidth = 18, frameHeight = 12;
constexpr qreal lineWidth = 1, gapWidth = 4, dotDiameter = 4;

void drawMeteringMode(QPainter &painter, qint32 mode)
{
    // With its half-point offset and a stroke one point wide, the frame covers 0 to 19 across and
    // 0 to 13 down, exactly the size that imageForMeteringMode() asks for. Its centre is at 9.5,
    // 6.5. Modes 1 and 2 get the frame alone, 3 and 4 add the dot, 5 the dot and the ring, 6 the
    // ring.
    const QRectF frame(frameX, frameY, frameWidth, frameHeight);
    const QPointF centre = frame.center();
    QPen pen(QColor::fromRgbF(0, 0, 0, 0.75f), lineWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    // The frame, open in the middle of its top and bottom edges.
    painter.save();
    // Half of the stroke lies outside the path, so the clip is made one line width larger; the gap
    // cut out of it runs from 7.5 to 11.5 across.
    const QRectF grown = frame.adjusted(-lineWidth, -lineWidth, lineWidth, lineWidth);
    QPainterPath frameClip;
    frameClip.addRect(grown);
    QPainterPath verticalGap;
    verticalGap.addRect(QRectF(centre.x() - gapWidth / 2, grown.top(), gapWidth, grown.height()));
    painter.setClipPath(frameClip.subtracted(verticalGap));
    painter.drawRoundedRect(frame, 2, 2);
    painter.restore();

    if (mode == 3 || mode == 4 || mode == 5) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.75f));
        painter.drawEllipse(centre, dotDiameter / 2, dotDiameter / 2);
        painter.restore();
    }

    if (mode == 5 || mode == 6) {
        // A ring open on its left and right.
        const qreal diameter = frameWidth / 2 - lineWidth;
        // The diameter is 18 / 2 - 1 = 8, so the ring spans 5.5 to 13.5 across and 2.5 to 10.5
        // down, and the gap leaves out 5.5 to 7.5 of its height. The brush is empty again after
        // the dot's restore(), so the ring is not filled.
        const QRectF ring(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
        const QRectF ringGrown = ring.adjusted(-lineWidth, -lineWidth, lineWidth, lineWidth);
        painter.save();
        QPainterPath ringClip;
        ringClip.addRect(ringGrown);
        QPainterPath horizontalGap;
        horizontalGap.addRect(QRectF(ringGrown.left(), centre.y() - gapWidth / 4, ringGrown.width(), gapWidth / 2));
        painter.setClipPath(ringClip.subtracted(horizontalGap));
        painter.drawEllipse(ring);
        painter.restore();
    }
}

} // namespace

QVariantMap TLMetadataSummaries::cameraMetadataFromProperties(const QVariantList &rows)
{
    QVariantMap camera;
    insert(camera, QStringLiteral("aperture"), firstText(rows, {K::fNumber, K::apertureValue}));
    insert(camera, QStringLiteral("camera"), text(rows, K::cameraRow));
    insert(camera, QStringLiteral("date"), firstText(rows, {K::dateTimeOriginal, K::dateTimeDigitized, K::tiffDateTime}));
    insert(camera, QStringLiteral("exposureBias"), text(rows, K::exposureBiasValue));

    const QVariant program = raw(rows, K::exposureProgram);
    if (program.isValid()) {
        // The code is the index: 3 gives "A". Slot 0 only fills the place of code 0, which the
        // range check keeps out along with codes above 4; those leave out both the letter and its
        // description.
        const char *const letters[] = {nullptr, "M", "Auto", "A", "S"};
        const qint16 code = TLPropertyFormatter::int16Value(program);
        if (code >= 1 && code <= 4) {
            camera.insert(QStringLiteral("exposureProgram"), QString::fromLatin1(letters[code]));
            insert(camera, QStringLiteral("exposureProgramDescription"), text(rows, K::exposureProgram));
        }
    }
    const QVariant flash = raw(rows, K::flash);
    // Bit 0 of the Exif flash value says that the flash fired: 25 (binary 11001) has it set, 16
    // (binary 10000) does not and gives no entry.
    if (flash.isValid() && (TLPropertyFormatter::int16Value(flash) & 0x1)) {
        camera.insert(QStringLiteral("flash"), QVariant::fromValue(flashImage()));
        insert(camera, QStringLiteral("flashDescription"), text(rows, K::flash));
    }
    insert(camera, QStringLiteral("focalLength"), text(rows, K::focalLength));
    insert(camera, QStringLiteral("isoRating"), text(rows, K::isoSpeedRatings));
    insert(camera, QStringLiteral("lens"), text(rows, K::lensModel));
    const QVariant metering = raw(rows, K::meteringMode);
    if (metering.isValid()) {
        const TLScalableImage pictogram = imageForMeteringMode(TLPropertyFormatter::int16Value(metering));
        // A mode outside 1 to 6 has no pictogram, and its description is then left out too.
        if (!pictogram.isNull()) {
            camera.insert(QStringLiteral("meteringMode"), QVariant::fromValue(pictogram));
            insert(camera, QStringLiteral("meteringModeDescription"), text(rows, K::meteringMode));
        }
    }
    insert(camera, QStringLiteral("shutterSpeed"), firstText(rows, {K::exposureTime, K::shutterSpeedValue}));
    const QVariant whiteBalance = raw(rows, K::whiteBalance);
    // Zero is Exif's automatic white balance. The number test comes first so that a value of
    // another type is not taken for 0.
    if (whiteBalance.isValid() && TLPropertyFormatter::isNumber(whiteBalance) && TLPropertyFormatter::int16Value(whiteBalance) == 0)
        camera.insert(QStringLiteral("whiteBalance"), TLPropertyFormatter::localized("AWB"));
    return camera;
}

QVariantMap TLMetadataSummaries::locationMetadataFromProperties(const QVariantList &rows)
{
    QVariantMap location;
    insert(location, QStringLiteral("altitude"), text(rows, K::altitude));
    insert(location, QStringLiteral("direction"), text(rows, K::imgDirection));
    insert(location, QStringLiteral("location"), firstText(rows, {K::locationRow, K::movieLocation}));
    // The search uses the stored value and not the display text. The movie's place serves only
    // when the location row is missing or has no value.
    QVariant place = raw(rows, K::locationRow);
    if (!place.isValid())
        place = raw(rows, K::movieLocation);
    if (place.isValid()) {
        const QUrl url = mapURL(TLPropertyFormatter::description(place));
        if (url.isValid())
            location.insert(QStringLiteral("locationURL"), url);
    }
    if (TLPropertyFormatter::doubleValue(raw(rows, K::speed)) > 0)
        insert(location, QStringLiteral("speed"), text(rows, K::speed));
    return location;
}

QVariantMap TLMetadataSummaries::textualMetadataFromProperties(const QVariantList &rows)
{
    QVariantMap textual;
    const std::optional<QString> album = text(rows, K::movieAlbum);
    if (album) {
        QString line = *album;
        // Only a four-character text is taken as a year: album "Blue", year "1999" and artist
        // "Ann" give "Ann — Blue (1999)", while "1999-05-01" is left out. With an album there is
        // no author or date entry.
        if (const std::optional<QString> year = text(rows, K::movieCreationDate); year && year->size() == 4)
            line += QStringLiteral(" (") + *year + u')';
        if (const std::optional<QString> artist = text(rows, K::movieArtist))
            line = *artist + QStringLiteral(" \u2014 ") + line;
        textual.insert(QStringLiteral("album"), line);
    } else {
        // A movie names its maker as the artist more often than as the author.
        insert(textual, QStringLiteral("author"),
               firstText(rows, {K::byline, K::artist, K::pngAuthor, K::movieAuthor, K::movieArtist}));
    }
    insert(textual, QStringLiteral("caption"), firstText(rows, {K::captionAbstract, K::imageDescription, K::pngDescription}));
    insert(textual, QStringLiteral("copyright"), firstText(rows, {K::copyrightNotice, K::copyright, K::movieCopyright}));
    if (!album)
        insert(textual, QStringLiteral("date"), text(rows, K::movieCreationDate));
    // The device row stands in for the software under the same key, without the "Software: "
    // prefix.
    if (const std::optional<QString> software = firstText(rows, {K::software, K::movieSoftware}))
        textual.insert(QStringLiteral("software"), TLPropertyFormatter::localized("Software") + QStringLiteral(": ") + *software);
    else
        insert(textual, QStringLiteral("software"), text(rows, K::deviceRow));
    insert(textual, QStringLiteral("title"), firstText(rows, {K::objectName, K::documentName, K::pngTitle, K::movieDisplayName}));
    return textual;
}

QVariantMap TLMetadataSummaries::AVMetadataFromProperties(const QVariantList &rows)
{
    QVariantList tracks;
    for (const QVariant &entry : rows) {
        const QVariantMap row = entry.toMap();
        const QVariant isTrack = row.value(TLPropertyRow::isTrack);
        // The flag has to be a real bool; a string or number that would convert to true does not
        // make a track.
        if (isTrack.typeId() != QMetaType::Bool || !isTrack.toBool())
            continue;
        // The text "H.264, 1920 x 1080, 25 fps" gives the summary "H.264" and the description
        // "1920 x 1080 • 25 fps". Splitting an empty text still yields one empty part, so
        // takeFirst() has something to take.
        QStringList parts = TLPropertyFormatter::description(row.value(TLPropertyRow::property)).split(QStringLiteral(", "));
        const QString summary = parts.takeFirst();
        const QString type = TLPropertyFormatter::description(row.value(TLPropertyRow::value));
        QString trackType = QStringLiteral("M");
        if (type == K::videoMedia)
            trackType = QStringLiteral("V");
        else if (type == K::soundMedia || type == K::musicMedia)
            trackType = QStringLiteral("A");
        tracks.append(QVariantMap{
            {QStringLiteral("trackSummary"), summary},
            {QStringLiteral("trackDescription"), parts.isEmpty() ? QStringLiteral(" ") : parts.join(QStringLiteral(" \u2022 "))},
            {QStringLiteral("trackType"), trackType}});
    }
    if (tracks.isEmpty())
        return {};
    return {{QStringLiteral("tracks"), tracks}};
}

QString TLMetadataSummaries::colorStringFromProperties(const QVariantList &rows)
{
    return text(rows, K::colorRow).value_or(QString());
}

TLScalableImage TLMetadataSummaries::imageForMeteringMode(qint32 mode)
{
    if (mode < 1 || mode > 6)
        return {};
    // Drawn once per mode: every camera row made asks for one.
    static QMutex lock;
    // Seven slots let the mode be the index, with slot 0 unused. The lock is held through the
    // drawing and the copy for the return value, as the reference points into the shared array.
    static std::array<TLScalableImage, 7> images;
    QMutexLocker locker(&lock);
    TLScalableImage &image = images[size_t(mode)];
    if (image.bitmaps.isEmpty())
        image = TLDrawnImage::imageWithSize(QSizeF(19, 13), true, [mode](QPainter &painter) { drawMeteringMode(painter, mode); });
    return image;
}

TLScalableImage TLMetadataSummaries::flashImage()
{
    return TLScalableImage(platform::Bundle::imageNamed(QStringLiteral("FlashTemplate")), true);
}
