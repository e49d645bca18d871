/*
 * Shortens a dictionary of display rows in place by joining rows that belong together, such as
 * width and height, make and model, or date and time, and dropping the rows they replace. Each
 * step edits a Group, a copy of one nested dictionary that is written back when it goes out of
 * scope, so the blocks in compactDocumentProperties decide when a change becomes visible. The
 * joining steps run first, then duplicates across groups are removed by looking at the joined
 * rows, and groups left empty are erased last.
 */
#include "Tessellaray/Source/Metadata/TLCompactProperties.h"

#include "Shared/TLDate.h"
#include "Shared/TLImageIOLabels.h"
#include "Tessellaray/Source/Metadata/TLMetadataKeys.h"
#include "Tessellaray/Source/Metadata/TLPropertyFormatter.h"
#include "Tessellaray/Source/Metadata/TLPropertyRow.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <optional>

namespace K = TLMetadataKeys;

namespace {

const QChar times(u'\u00D7');

QString localized(const char *text)
{
    return TLPropertyFormatter::localized(text);
}

bool isBlank(QChar character)
{
    return character == u' ' || character == u'\t';
}

bool isAngleBracket(QChar character)
{
    return character == u'<' || character == u'>';
}

QString trimmedOfBlanks(const QString &text)
{
    return TLPropertyFormatter::trimmed(text, isBlank);
}

// One group of the dictionary, edited as a copy and put back when done. A group that is not
// there (or is a row, in a hostile dictionary) reads as empty and is never created.
class Group
{
public:
    // Keeps a reference to the dictionary, which must outlive the group. A row is itself a map, so
    // the type alone does not tell a group from a row.
    Group(QVariantMap &properties, const QString &key) : m_properties(properties), m_key(key)
    {
        const QVariant entry = properties.value(key);
        m_exists = entry.typeId() == QMetaType::QVariantMap && !TLPropertyRow::isRow(entry);
        if (m_exists)
            m_rows = entry.toMap();
    }
    // Writes the copy back only after a change. Two groups open on the same key would not see each
    // other's edits, and the one destroyed last would overwrite the other.
    ~Group()
    {
        if (m_exists && m_changed)
            m_properties.insert(m_key, m_rows);
    }
    // Copies are forbidden because each would write its own rows back.
    Group(const Group &) = delete;
    Group &operator=(const Group &) = delete;

    bool has(const QString &key) const { return m_exists && TLPropertyRow::isRow(m_rows.value(key)); }
    QVariantMap row(const QString &key) const { return has(key) ? m_rows.value(key).toMap() : QVariantMap(); }
    // The display text; nullopt without the row.
    std::optional<QString> text(const QString &key) const
    {
        // An absent row differs from a row whose text is empty: callers decide with the former
        // whether two rows can be joined.
        if (!has(key))
            return std::nullopt;
        return TLPropertyFormatter::description(row(key).value(TLPropertyRow::property));
    }
    QVariant value(const QString &key) const { return row(key).value(TLPropertyRow::value); }
    void put(const QString &key, const QVariantMap &row)
    {
        // Edits to a group that is not there are dropped silently, so callers need not check for
        // it first.
        if (!m_exists)
            return;
        m_rows.insert(key, row);
        m_changed = true;
    }
    void remove(const QString &key)
    {
        if (has(key)) {
            m_rows.remove(key);
            m_changed = true;
        }
    }
    // A copy of the row with another display text.
    void replaceText(const QString &key, const QString &text)
    {
        // The label and the raw value of the row are kept. The row must exist, or the entry would
        // hold nothing but the text.
        QVariantMap merged = row(key);
        merged.insert(TLPropertyRow::property, text);
        put(key, merged);
    }

private:
    QVariantMap &m_properties;
    QString m_key;
    QVariantMap m_rows;
    bool m_exists = false;
    bool m_changed = false;
};

// Joins depth, model, space and profile into one color row. The texts "8", "RGB", "sRGB" and
// "Wide" give "8 RGB/sRGB (Wide)"; with the space missing it would be "8 RGB (Wide)".
void summariseColour(Group &general)
{
    const QString sources[] = {K::depth, K::colorModel, K::colorSpace, K::profileName};
    if (!general.has(K::depth) && !general.has(K::colorModel) && !general.has(K::colorSpace) && !general.has(K::profileName))
        return;
    QStringList parts;
    if (const auto depth = general.text(K::depth))
        parts.append(*depth);
    const auto model = general.text(K::colorModel);
    const auto space = general.text(K::colorSpace);
    if (model && space) {
        parts.append(*model + u'/' + *space);
    } else {
        if (model)
            parts.append(*model);
        if (space)
            parts.append(*space);
    }
    if (const auto profile = general.text(K::profileName))
        parts.append(u'(' + *profile + u')');
    const QString joined = parts.join(u' ');
    if (!joined.isEmpty())
        general.put(K::colorRow, TLPropertyRow::row(K::colorRow, localized("Color"), joined));
    // The sources go only now, after their texts have been read.
    for (const QString &source : sources)
        general.remove(source);
}

// Width × height of two rows, with a unit when one is given; the source rows go in any case.
void summariseResolution(Group &group, const QString &xKey, const QString &yKey, const QString &unitKey,
                         const QString &storedUnder, const QString &rowKey, const char *label)
{
    const auto x = group.text(xKey);
    const auto y = group.text(yKey);
    // Both sides are needed: "300" and "200" with the unit "dpi" become "300 × 200 dpi". An empty
    // unitKey means that this kind of resolution has no unit row.
    if (x && y) {
        QString text = *x + u' ' + times + u' ' + *y;
        if (!unitKey.isEmpty())
            text += u' ' + group.text(unitKey).value_or(QString());
        // The key in the group and the key inside the row are separate arguments, because the Exif
        // and PNG callers store the row under a different key from the one it carries.
        group.put(storedUnder, TLPropertyRow::row(rowKey, localized(label), text));
    }
    group.remove(xKey);
    group.remove(yKey);
    if (!unitKey.isEmpty())
        group.remove(unitKey);
}

void summariseDevice(Group &general)
{
    if (!general.has(K::movieMake) && !general.has(K::movieModel) && !general.has(K::movieSoftware))
        return;
    QString text = general.text(K::movieMake).value_or(QString());
    if (const auto model = general.text(K::movieModel))
        text += u' ' + *model;
    // Without a make the text starts with the space put before the model, which is trimmed here.
    text = trimmedOfBlanks(text);
    // The software is joined in parentheses only for the maker named in this test; otherwise it
    // keeps its own row.
    if (const auto software = general.text(K::movieSoftware); software && text.contains(QLatin1String("Apple"))) {
        text += QStringLiteral(" (") + *software + u')';
        general.remove(K::movieSoftware);
    }
    general.put(K::deviceRow, TLPropertyRow::row(K::deviceRow, localized("Camera"), text));
    general.remove(K::movieMake);
    general.remove(K::movieModel);
}

// Whether the make only repeats what the model says: the model starts with it, or names one
// of its words ("NIKON CORPORATION" and "NIKON D750").
bool modelRepeatsMake(const QString &make, const QString &model)
{
    // "ACME" and "ACME 5" match here. An empty make is ruled out first, since every string starts
    // with the empty string.
    if (!make.isEmpty() && model.startsWith(make))
        return true;
    const QStringList words = make.split(u' ');
    for (const QString &word : words) {
        // Repeated spaces in the make produce empty words, which would match every model. The
        // comparison is case-sensitive and accepts a word anywhere in the model.
        if (!word.isEmpty() && model.contains(word))
            return true;
    }
    return false;
}

void summariseCamera(Group &tiff)
{
    if (!tiff.has(K::make) && !tiff.has(K::model))
        return;
    std::optional<QString> make = tiff.text(K::make);
    std::optional<QString> model = tiff.text(K::model);
    // A repeated make is dropped so that "ACME" and "ACME 5" read "ACME 5" and not "ACME ACME 5".
    // The model is compared as stored, before its angle brackets are removed.
    if (make && model && modelRepeatsMake(*make, *model))
        make.reset();
    if (model)
        model = TLPropertyFormatter::trimmed(*model, isAngleBracket);
    QString text = make.value_or(QString());
    if (model)
        text += u' ' + *model;
    text = trimmedOfBlanks(text);
    // The longer ending has to be tested first, or the shorter one would leave " DIGITAL" behind.
    // The counts are the lengths of the endings with their leading space: "ACME 5 Digital Camera"
    // has 21 characters and loses 15, leaving "ACME 5".
    if (text.endsWith(QLatin1String(" DIGITAL CAMERA"), Qt::CaseInsensitive))
        text.chop(15);
    if (text.endsWith(QLatin1String(" CAMERA"), Qt::CaseInsensitive))
        text.chop(7);
    // Only a software text of at most 8 characters is joined to the camera; a longer one stays a
    // row of its own.
    if (const auto software = tiff.text(K::software);
        software && text.contains(QLatin1String("Apple")) && software->size() <= 8) {
        text += QStringLiteral(" (") + *software + u')';
        tiff.remove(K::software);
    }
    tiff.put(K::cameraRow, TLPropertyRow::row(K::cameraRow, localized("Camera"), text));
    tiff.remove(K::make);
    tiff.remove(K::model);
}

void mergeIPTCDates(Group &iptc)
{
    const std::pair<QString, QString> pairs[] = {{K::dateCreated, K::timeCreated},
                                                 {K::digitalCreationDate, K::digitalCreationTime},
                                                 {K::releaseDate, K::releaseTime},
                                                 {K::expirationDate, K::expirationTime}};
    for (const auto &[dateKey, timeKey] : pairs) {
        const auto date = iptc.text(dateKey);
        const auto time = iptc.text(timeKey);
        // A date or a time on its own stays as it is.
        if (!date || !time)
            continue;
        // The two texts are joined without a separator for TLDate to read. The result replaces the
        // date row, so only the time row has to go.
        iptc.put(dateKey, TLPropertyRow::row(dateKey, LocalizedImageIOString(dateKey),
                                             TLDate::descriptionForIPTCDateString(*date + *time)));
        iptc.remove(timeKey);
    }
}

// Joins a value row with its reference row ("12.5m above sea level"); the reference row goes.
bool mergeReference(Group &gps, const QString &key, const QString &referenceKey)
{
    const auto text = gps.text(key);
    const auto reference = gps.text(referenceKey);
    // Returns false with both rows untouched when either is missing.
    if (!text || !reference)
        return false;
    // Only the display text changes; the raw value of the row stays as stored.
    gps.replaceText(key, *text + u' ' + *reference);
    gps.remove(referenceKey);
    return true;
}

// The coordinate in signed degrees, made before its reference row is merged away.
std::optional<QString> signedDegrees(const Group &gps, const QString &key, const QString &referenceKey,
                                     const QString &negativeReference)
{
    if (!gps.has(key) || !gps.has(referenceKey))
        return std::nullopt;
    const double degrees = TLPropertyFormatter::doubleValue(gps.value(key));
    const bool negative = gps.value(referenceKey).toString() == negativeReference;
    // A value of 33.5 with the negative reference becomes -33.5. Taking the absolute value first
    // keeps a value that was already negative from turning positive.
    const QString text = TLPropertyFormatter::mapDegrees(negative ? -std::abs(degrees) : degrees);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

void summariseGPS(Group &gps)
{
    // The signed value needs the raw reference, so it is computed before mergeReference removes
    // that row; the same holds for the longitude below.
    const std::optional<QString> signedLatitude = signedDegrees(gps, K::latitude, K::latitudeRef, QStringLiteral("S"));
    mergeReference(gps, K::latitude, K::latitudeRef);
    const std::optional<QString> signedLongitude = signedDegrees(gps, K::longitude, K::longitudeRef, QStringLiteral("W"));
    mergeReference(gps, K::longitude, K::longitudeRef);
    if (gps.has(K::latitude) && gps.has(K::longitude)) {
        // The value needs both signed halves: -33.5 and 151.2 give "-33.5,151.2". If either is
        // missing the value is empty, but the location row is still made from the display texts.
        const QString value = signedLatitude && signedLongitude ? *signedLatitude + u',' + *signedLongitude : QString();
        gps.put(K::locationRow, TLPropertyRow::row(K::locationRow, localized("Location"),
                                                   *gps.text(K::latitude) + QStringLiteral(", ") + *gps.text(K::longitude),
                                                   value));
        gps.remove(K::latitude);
        gps.remove(K::longitude);
    }

    mergeReference(gps, K::destLatitude, K::destLatitudeRef);
    mergeReference(gps, K::destLongitude, K::destLongitudeRef);
    // A destination is joined for display only and carries no signed value. If just one coordinate
    // is present, it keeps its own row.
    if (gps.has(K::destLatitude) && gps.has(K::destLongitude)) {
        gps.put(K::destinationRow,
                TLPropertyRow::row(K::destinationRow, localized("Destination"),
                                   *gps.text(K::destLatitude) + QStringLiteral(", ") + *gps.text(K::destLongitude)));
        gps.remove(K::destLatitude);
        gps.remove(K::destLongitude);
    }

    mergeReference(gps, K::altitude, K::altitudeRef);
    mergeReference(gps, K::imgDirection, K::imgDirectionRef);
    mergeReference(gps, K::destBearing, K::destBearingRef);
    mergeReference(gps, K::speed, K::speedRef);

    const auto date = gps.text(K::dateStamp);
    const auto time = gps.text(K::timeStamp);
    if (date && time) {
        const QString joined = *date + *time;
        // A date of ten characters and a time of eight make 18, the exact length of the format
        // below. Other lengths, such as a time with fractions of a second, leave both rows as they
        // are.
        if (joined.size() == 18) {
            // The stored clock time, shown as it is and marked as UTC.
            const QDateTime stamp = QDateTime::fromString(joined, QStringLiteral("yyyy:MM:ddHH:mm:ss"));
            // Text of the right length can still be no real date, such as one with month 13; both
            // rows then stay.
            if (stamp.isValid()) {
                gps.put(K::timeStamp, TLPropertyRow::row(K::timeStamp, LocalizedImageIOString(K::timeStamp),
                                                         TLDate::descriptionWithMediumFormat(stamp) + QStringLiteral(" UTC")));
                gps.remove(K::dateStamp);
            }
        }
    }
}

void removeEmptyEntries(QVariantMap &properties)
{
    for (auto entry = properties.begin(); entry != properties.end();) {
        const QVariant &value = entry.value();
        const bool empty = value.typeId() == QMetaType::QVariantMap && value.toMap().isEmpty();
        // Erasing returns the next entry; stepping on from an erased iterator would be invalid.
        // Entries that are not maps are kept.
        entry = empty ? properties.erase(entry) : std::next(entry);
    }
}

} // namespace

void TLCompactProperties::compactDocumentProperties(QVariantMap &properties)
{
    {
        // The block ends the group's life, which writes the DPI row back before the later block
        // looks for it.
        Group general(properties, TLPropertyRow::generalGroupKey());
        summariseColour(general);
        summariseResolution(general, K::dpiWidth, K::dpiHeight, QString(), K::dpiRow, K::dpiRow, "DPI");
        summariseDevice(general);
    }
    {
        Group tiff(properties, K::tiffDictionary);
        summariseCamera(tiff);
        summariseResolution(tiff, K::xResolution, K::yResolution, K::resolutionUnit, K::resolutionRow, K::resolutionRow,
                            "Resolution");
    }
    {
        Group jfif(properties, K::jfifDictionary);
        summariseResolution(jfif, K::xDensity, K::yDensity, K::densityUnit, K::densityRow, K::densityRow, "Density");
    }
    {
        Group exif(properties, K::exifDictionary);
        summariseResolution(exif, K::focalPlaneXResolution, K::focalPlaneYResolution, K::focalPlaneResolutionUnit,
                            QStringLiteral("Focal Plane Resolution"), K::focalPlaneResolutionRow, "Focal Plane Resolution");
    }
    {
        Group png(properties, K::pngDictionary);
        summariseResolution(png, K::xPixelsPerMeter, K::yPixelsPerMeter, QString(), QStringLiteral("Pixels Per Meter"),
                            K::pixelsPerMeterRow, "Pixels Per Meter");
    }
    {
        Group iptc(properties, K::iptcDictionary);
        mergeIPTCDates(iptc);
    }
    {
        Group gps(properties, K::gpsDictionary);
        summariseGPS(gps);
    }
    {
        // Opened anew to see the rows written back above. A DPI row makes the JFIF density and the
        // TIFF resolution redundant, so both are dropped; this relies on their joined rows having
        // been stored already.
        const Group general(properties, TLPropertyRow::generalGroupKey());
        if (general.has(K::dpiRow)) {
            Group jfif(properties, K::jfifDictionary);
            jfif.remove(K::densityRow);
            Group tiff(properties, K::tiffDictionary);
            tiff.remove(K::resolutionRow);
        }
    }
    {
        Group exif(properties, K::exifDictionary);
        Group tiff(properties, K::tiffDictionary);
        // The other two dates are dropped when they read the same as the capture date. Display
        // texts are compared, and an absent row never equals a present one.
        if (const auto captured = exif.text(K::dateTimeOriginal)) {
            if (exif.text(K::dateTimeDigitized) == captured)
                exif.remove(K::dateTimeDigitized);
            if (tiff.text(K::tiffDateTime) == captured)
                tiff.remove(K::tiffDateTime);
        }
    }
    // Runs after the groups have been written back, since only then do those that lost their last
    // row show up as empty maps.
    removeEmptyEntries(properties);
}
