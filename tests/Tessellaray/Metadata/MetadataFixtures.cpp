/*
 * Builds the metadata samples the tests start from and flattens results into lines of text they
 * can compare. The samples hold plain values at the top and, for the camera, groups under keys in
 * braces; the camera one goes through an encoded JPEG and is read back by the image source. The
 * two table functions take the two shapes of result, an ordered list of rows and a nested
 * dictionary of rows.
 */
#include "tests/Tessellaray/Metadata/MetadataFixtures.h"

#include "Platform/Images/ImageSource.h"
#include "Tessellaray/Source/Metadata/TLPropertyFormatter.h"
#include "Tessellaray/Source/Metadata/TLPropertyRow.h"
#include "tests/Platform/Images/TestImages.h"

#include <QImage>

namespace tl::test {

namespace {

QString text(const QVariant &value)
{
    return TLPropertyFormatter::description(value);
}

// Walks the dictionary depth first and collects the group keys in the prefix, so a row Make inside
// {TIFF} starts with "{TIFF}/Make". An entry that is no row is taken as a group; if it holds no
// map, toMap gives an empty one and the entry leaves no line.
void appendRows(const QVariantMap &level, const QString &prefix, QStringList &lines)
{
    for (auto entry = level.cbegin(); entry != level.cend(); ++entry) {
        if (TLPropertyRow::isRow(entry.value())) {
            const QVariantMap row = entry.value().toMap();
            QString line = prefix + entry.key() + QStringLiteral(" | ") + text(row.value(TLPropertyRow::name))
                + QStringLiteral(" | ") + text(row.value(TLPropertyRow::property));
            // A value that is present but empty still prints, as a closing " | ", so a test can
            // tell it from a row without a value.
            if (row.contains(TLPropertyRow::value))
                line += QStringLiteral(" | ") + text(row.value(TLPropertyRow::value));
            lines.append(line);
        } else {
            appendRows(entry.value().toMap(), prefix + entry.key() + u'/', lines);
        }
    }
}

} // namespace

QStringList rowTable(const QVariantList &rows)
{
    QStringList lines;
    for (const QVariant &entry : rows) {
        const QVariantMap row = entry.toMap();
        // Both conditions are needed: a row that bears the separator's name but has a text prints
        // as an ordinary line.
        if (row.value(TLPropertyRow::name).toString() == TLPropertyRow::separatorName && !row.contains(TLPropertyRow::property))
            lines.append(TLPropertyRow::separatorName);
        else
            lines.append(text(row.value(TLPropertyRow::key)) + QStringLiteral(" | ") + text(row.value(TLPropertyRow::name))
                         + QStringLiteral(" | ") + text(row.value(TLPropertyRow::property)));
    }
    return lines;
}

QStringList propertyTable(const QVariantMap &properties)
{
    QStringList lines;
    appendRows(properties, QString(), lines);
    // The map yields its entries by key, which need not be the order of the finished lines, so a
    // caller has to sort its expected lines too.
    lines.sort();
    return lines;
}

QByteArray cameraJpeg()
{
    // DateTimeOriginal, DateTimeDigitized and the TIFF DateTime hold one moment, which the display
    // tests expect to see once.
    const QVariantMap exif{
        {QStringLiteral("ExposureTime"), 0.004},
        {QStringLiteral("FNumber"), 2.8},
        {QStringLiteral("ExposureProgram"), qint64(2)},
        {QStringLiteral("ISOSpeedRatings"), QVariantList{qint64(200)}},
        {QStringLiteral("DateTimeOriginal"), QStringLiteral("2015:06:01 12:00:00")},
        {QStringLiteral("DateTimeDigitized"), QStringLiteral("2015:06:01 12:00:00")},
        {QStringLiteral("ExposureBiasValue"), -0.67},
        {QStringLiteral("MeteringMode"), qint64(5)},
        {QStringLiteral("Flash"), qint64(0x19)},
        {QStringLiteral("FocalLength"), 50.0},
        {QStringLiteral("WhiteBalance"), qint64(0)},
        {QStringLiteral("LensModel"), QStringLiteral("EF50mm f/1.8 II")},
        {QStringLiteral("ExifVersion"), QVariantList{qint64(48), qint64(50), qint64(51), qint64(48)}},
    };
    const QVariantMap tiff{
        {QStringLiteral("Make"), QStringLiteral("Canon")},
        {QStringLiteral("Model"), QStringLiteral("Canon EOS 5D")},
        {QStringLiteral("Software"), QStringLiteral("Firmware 1.1.1")},
        {QStringLiteral("DateTime"), QStringLiteral("2015:06:01 12:00:00")},
        {QStringLiteral("Artist"), QStringLiteral("Ann Example")},
        {QStringLiteral("Copyright"), QStringLiteral("(c) Ann Example")},
    };
    // Degrees are unsigned and the letter gives the hemisphere: 48.8577 N shows as 48° 51' 27.7"
    // N, since 0.8577 × 60 is 51.462 and 0.462 × 60 is 27.72.
    const QVariantMap gps{
        {QStringLiteral("Latitude"), 48.8577},
        {QStringLiteral("LatitudeRef"), QStringLiteral("N")},
        {QStringLiteral("Longitude"), 2.295},
        {QStringLiteral("LongitudeRef"), QStringLiteral("E")},
        {QStringLiteral("Altitude"), 35.0},
        {QStringLiteral("AltitudeRef"), qint64(0)},
    };
    const QVariantMap iptc{
        {QStringLiteral("ObjectName"), QStringLiteral("Tower")},
        {QStringLiteral("Caption/Abstract"), QStringLiteral("The tower at noon")},
        {QStringLiteral("Keywords"), QVariantList{QStringLiteral("Paris"), QStringLiteral("iron")}},
    };
    const QVariantMap properties{
        {QStringLiteral("DPIWidth"), 300.0},
        {QStringLiteral("DPIHeight"), 300.0},
        {QStringLiteral("{Exif}"), exif},
        {QStringLiteral("{TIFF}"), tiff},
        {QStringLiteral("{GPS}"), gps},
        {QStringLiteral("{IPTC}"), iptc},
    };
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return encoded(image, QStringLiteral("public.jpeg"), properties);
}

QVariantMap cameraJpegProperties()
{
    // The reader adds entries that were never written, such as those behind the Color and Has
    // Alpha rows.
    return platform::ImageSource::fromData(cameraJpeg()).properties(0);
}

QVariantMap movieMetadata()
{
    // A track has no key of its own: its place in the list becomes its number, 1 for H.264 and 2
    // for AAC.
    return {
        {QStringLiteral("Tracks"),
         QVariantList{QVariantMap{{QStringLiteral("summary"), QStringLiteral("H.264, 1920 \u00D7 1080, Millions")},
                                  {QStringLiteral("type"), QStringLiteral("vide")}},
                      QVariantMap{{QStringLiteral("summary"), QStringLiteral("AAC")},
                                  {QStringLiteral("type"), QStringLiteral("soun")}}}},
        {QStringLiteral("Length"), QStringLiteral("1:05")},
        {QStringLiteral("FPS"), QStringLiteral("29.97")},
        {QStringLiteral("com.apple.quicktime.make"), QStringLiteral("Apple")},
        {QStringLiteral("com.apple.quicktime.model"), QStringLiteral("iPhone 6")},
        {QStringLiteral("com.apple.quicktime.software"), QStringLiteral("10.3.1")},
        {QStringLiteral("com.apple.quicktime.location.ISO6709"), QStringLiteral("+48.8577+002.2950+035.000/")},
        {QStringLiteral("com.apple.quicktime.album"), QStringLiteral("Greatest")},
        {QStringLiteral("com.apple.quicktime.artist"), QStringLiteral("Band")},
    };
}

} // namespace tl::test
