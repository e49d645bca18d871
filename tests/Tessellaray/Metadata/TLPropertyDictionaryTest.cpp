/*
 * Tests how raw metadata values become rows with a name, a display text and the value itself. The
 * large table of cases sends one value at a time through
 * propertiesDictionaryFromMetadataDictionary(), and a null text there means that no row may come
 * out. Further tests cover nested groups, the numbering of movie tracks, the text made for copying
 * rows and the badges for custom rendered types.
 */
#include "tests/Tessellaray/Metadata/TLPropertyDictionaryTest.h"

#include "Shared/TLDate.h"
#include "Tessellaray/Source/Metadata/TLPropertyDictionary.h"
#include "Tessellaray/Source/Metadata/TLPropertyRow.h"
#include "tests/Tessellaray/Metadata/MetadataFixtures.h"

#include <QDateTime>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Naming the type lets a braced mix of whole and decimal numbers become a single QVariant that
// holds a list.
QVariantList list(std::initializer_list<QVariant> values)
{
    return QVariantList(values);
}

} // namespace

void TLPropertyDictionaryTest::displayTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text"); // null: no row

    // Null and not merely empty, because the test tells the two apart with isNull().
    const QString none;
    // The three orientations show the three outcomes of a coded value: 1 gives no row, 6 gives its
    // wording, and 9, which has no wording, is shown as the bare number.
    QTest::newRow("orientation 1") << "Orientation" << QVariant(qint64(1)) << none;
    QTest::newRow("orientation 6") << "Orientation" << QVariant(qint64(6)) << "Rotated left";
    QTest::newRow("orientation 9") << "Orientation" << QVariant(qint64(9)) << "9";
    QTest::newRow("depth") << "Depth" << QVariant(qint64(8)) << "8-bit";
    QTest::newRow("alpha") << "HasAlpha" << QVariant(true) << "Yes";
    // The same list under two keys: a version gives no row, while a list without special treatment
    // is joined with commas.
    QTest::newRow("version list") << "ExifVersion" << QVariant(list({2, 3, 1})) << none;
    QTest::newRow("other list") << "SubjectArea" << QVariant(list({2, 3, 1})) << "2, 3, 1";
    QTest::newRow("components YCbCr") << "ComponentsConfiguration" << QVariant(list({1, 2, 3, 0})) << "YCbCr";
    QTest::newRow("components RGB") << "ComponentsConfiguration" << QVariant(list({4, 5, 6, 0})) << "RGB";
    // The list holds the shortest and longest focal length and then the aperture at either end.
    // Equal apertures are written once, equal focal lengths are still written as a range, and an
    // aperture of 0 is left out.
    QTest::newRow("lens zoom") << "LensInfo" << QVariant(list({24, 70, 2.8, 4})) << "24mm \u2013 70mm, f/2.8 \u2013 f/4";
    QTest::newRow("lens prime") << "LensInfo" << QVariant(list({50, 50, 1.8, 1.8})) << "50mm \u2013 50mm, f/1.8";
    QTest::newRow("lens no apertures") << "LensInfo" << QVariant(list({18, 55, 0, 0})) << "18mm \u2013 55mm";
    QTest::newRow("lens one aperture") << "LensInfo" << QVariant(list({18, 55, 0, 5.6})) << "18mm \u2013 55mm, f/5.6";
    // Without its four elements the value is not read as a lens and falls back to a plain list.
    QTest::newRow("lens three elements") << "LensInfo" << QVariant(list({18, 55, 4})) << "18, 55, 4";
    // Below a second the time is written as a fraction, 1 / 0.004 = 250. From one second on it is
    // a decimal number.
    QTest::newRow("exposure 1/250") << "ExposureTime" << QVariant(0.004) << "1/250s";
    QTest::newRow("exposure 2.5") << "ExposureTime" << QVariant(2.5) << "2.5s";
    QTest::newRow("exposure 1") << "ExposureTime" << QVariant(1.0) << "1s";
    // An APEX value, whose time is 2 to the power of minus the value: 8 gives 1/256 of a second
    // and -1 gives 2 seconds.
    QTest::newRow("shutter 8") << "ShutterSpeedValue" << QVariant(8.0) << "1/256s";
    QTest::newRow("shutter -1") << "ShutterSpeedValue" << QVariant(-1.0) << "2s";
    // Also APEX: the f-number is 2 to the power of half the value, so 4 gives 2 * 2 = 4. FNumber
    // below needs no such conversion.
    QTest::newRow("aperture 4") << "ApertureValue" << QVariant(4.0) << "f/4";
    QTest::newRow("f number") << "FNumber" << QVariant(2.8) << "f/2.8";
    // One decimal, with a sign for both directions. The sign is decided after rounding, so -0.04
    // becomes "0 EV" and not "-0.0 EV".
    QTest::newRow("bias +0.3") << "ExposureBiasValue" << QVariant(0.33) << "+0.3 EV";
    QTest::newRow("bias -0.7") << "ExposureBiasValue" << QVariant(-0.67) << "-0.7 EV";
    QTest::newRow("bias 0") << "ExposureBiasValue" << QVariant(0.0) << "0 EV";
    QTest::newRow("bias rounding to 0") << "ExposureBiasValue" << QVariant(-0.04) << "0 EV";
    // Flash is a set of bits. The lowest says whether it fired: it is clear in 0x10 and set in
    // 0x19. 0x59 adds 0x40, which stands for red-eye reduction.
    QTest::newRow("flash did not fire") << "Flash" << QVariant(qint64(0x10)) << "Flash did not fire";
    QTest::newRow("flash fired") << "Flash" << QVariant(qint64(0x19)) << "Flash fired";
    QTest::newRow("flash red-eye") << "Flash" << QVariant(qint64(0x59)) << "Flash fired with red-eye reduction";
    // The first rating decides: a 0 there gives no row, although 100 follows it.
    QTest::newRow("ISO ratings 0") << "ISOSpeedRatings" << QVariant(list({0, 100})) << none;
    QTest::newRow("ISO ratings 200") << "ISOSpeedRatings" << QVariant(list({200})) << "ISO 200";
    QTest::newRow("ISO speed 0") << "ISOSpeed" << QVariant(qint64(0)) << none;
    QTest::newRow("metering as text") << "MeteringMode" << QVariant(QStringLiteral("5")) << "5";
    QTest::newRow("light source gap") << "LightSource" << QVariant(qint64(6)) << "6";
    QTest::newRow("light source") << "LightSource" << QVariant(qint64(3)) << "Tungsten (incandescent light)";
    QTest::newRow("colour space unsigned") << "ColorSpace" << QVariant(qint64(65535)) << "Uncalibrated";
    // The value may come as a character instead of a number; U+0003 is then read as code 3.
    QTest::newRow("file source as letter") << "FileSource" << QVariant(QStringLiteral("\u0003")) << "Digital still camera";
    QTest::newRow("file source unknown") << "FileSource" << QVariant(qint64(7)) << none;
    QTest::newRow("scene type") << "SceneType" << QVariant(qint64(1)) << "Directly photographed";
    QTest::newRow("digital zoom unused") << "DigitalZoomRatio" << QVariant(0.0) << "Digital zoom was not used";
    QTest::newRow("digital zoom") << "DigitalZoomRatio" << QVariant(1.5) << "1.5";
    QTest::newRow("subsecond") << "SubsecTimeOriginal" << QVariant(QStringLiteral("25")) << none;
    QTest::newRow("pixel width") << "PixelWidth" << QVariant(qint64(640)) << none;
    QTest::newRow("TIFF unit 1") << "ResolutionUnit" << QVariant(qint64(1)) << none;
    // Rounding hides the trace that a conversion from centimetres leaves, but a real fraction such
    // as 72.5 stays.
    QTest::newRow("DPI from centimetres") << "DPIWidth" << QVariant(299.9993967056274) << "300";
    QTest::newRow("DPI with a fraction") << "DPIHeight" << QVariant(72.5) << "72.5";
    QTest::newRow("JFIF unit 1") << "DensityUnit" << QVariant(qint64(1)) << "DPI";
    QTest::newRow("JFIF unit 0") << "DensityUnit" << QVariant(qint64(0)) << none;
    QTest::newRow("all-zero date") << "DateTimeOriginal" << QVariant(QStringLiteral("0000:00:00 00:00:00")) << none;
    QTest::newRow("GPS date stamp") << "DateStamp" << QVariant(QStringLiteral("2017:05:01")) << "2017:05:01";
    QTest::newRow("speed ref X") << "SpeedRef" << QVariant(QStringLiteral("X")) << none;
    QTest::newRow("speed ref K") << "SpeedRef" << QVariant(QStringLiteral("K")) << "km/h";
    QTest::newRow("direction ref Q") << "ImgDirectionRef" << QVariant(QStringLiteral("Q")) << none;
    QTest::newRow("direction") << "ImgDirection" << QVariant(123.456) << "123.46\u00B0";
    QTest::newRow("IPTC orientation Z") << "ImageOrientation" << QVariant(QStringLiteral("Z")) << none;
    // The fraction is split twice: 0.5125 * 60 = 30.75 gives 30 minutes, and 0.75 * 60 = 45 gives
    // the seconds.
    QTest::newRow("latitude") << "Latitude" << QVariant(12.5125) << "12\u00B0 30' 45\"";
    QTest::newRow("altitude") << "Altitude" << QVariant(35.004) << "35m";
    QTest::newRow("drive") << "ContinuousDrive" << QVariant(qint64(-1)) << "Unknown";
    QTest::newRow("focus mode as text") << "FocusMode" << QVariant(QStringLiteral("AF-S")) << "AF-S";
    // Latitude and longitude are read from one string, and the height at its end is not shown. For
    // the latitude, 0.8577 * 60 = 51.462 and 0.462 * 60 = 27.72, shown as 27.7.
    QTest::newRow("ISO 6709") << "com.apple.quicktime.location.ISO6709"
                              << QVariant(QStringLiteral("+48.8577+002.2950+035.000/"))
                              << "48\u00B0 51' 27.7\" N, 2\u00B0 17' 42\" E";
    // The equator and the prime meridian are north and east.
    QTest::newRow("ISO 6709 at 0, 0") << "com.apple.quicktime.location.ISO6709" << QVariant(QStringLiteral("+00.0000+000.0000/"))
                                      << "0\u00B0 0' 0\" N, 0\u00B0 0' 0\" E";
    // The sign turns into the letter, so the degrees themselves are written without a minus.
    QTest::newRow("ISO 6709 south west") << "com.apple.quicktime.location.ISO6709" << QVariant(QStringLiteral("-33.5-070.25/"))
                                         << "33\u00B0 30' 0\" S, 70\u00B0 15' 0\" W";
    QTest::newRow("ISO 6709 without numbers") << "com.apple.quicktime.location.ISO6709" << QVariant(QStringLiteral("here"))
                                              << none;
    // A place needs two numbers; a latitude alone gives no row.
    QTest::newRow("ISO 6709 one number") << "com.apple.quicktime.location.ISO6709" << QVariant(QStringLiteral("+48.85/"))
                                         << none;
    QTest::newRow("spaces only") << "Headline" << QVariant(QStringLiteral("   ")) << none;
    // Spaces at the ends are trimmed and the tab vanishes without leaving a gap. In the next case
    // the line break comes first in the raw text, so the spaces behind it are not at the end and
    // stay.
    QTest::newRow("tabs inside") << "Headline" << QVariant(QStringLiteral(" a\tb ")) << "ab";
    QTest::newRow("line break before spaces") << "Headline" << QVariant(QStringLiteral("\n  x")) << "  x";
    QTest::newRow("generic number") << "Headline" << QVariant(0.1) << "0.1";
    QTest::newRow("NaN rational") << "FNumber" << QVariant(std::numeric_limits<double>::quiet_NaN()) << "f/nan";
    // Far too large for an integer code, so the number itself is shown and not some truncated
    // value that might match a code.
    QTest::newRow("huge orientation") << "Orientation" << QVariant(1e300) << "1e+300";
}

void TLPropertyDictionaryTest::displayTexts()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // Inside a group, so the general summaries do not take the row.
    const QVariantMap properties =
        TLPropertyDictionary::propertiesDictionaryFromMetadataDictionary({{QStringLiteral("{X}"), QVariantMap{{key, value}}}});
    // A missing group or key ends as an empty map here, so an absent row needs no lookup of its
    // own.
    const QVariantMap row = properties.value(QStringLiteral("{X}")).toMap().value(key).toMap();
    // Null marks a value that must not give a row. The row's text goes into the failure message,
    // to show what came out instead.
    if (text.isNull()) {
        QVERIFY2(row.isEmpty(), qPrintable(row.value(TLPropertyRow::property).toString()));
        return;
    }
    QCOMPARE(row.value(TLPropertyRow::property).toString(), text);
    QCOMPARE(row.value(TLPropertyRow::key).toString(), key);
    // The raw value stays (NaN is never equal to itself), but a movie's place becomes the
    // place a map search is made from.
    if (!key.endsWith(QLatin1String("ISO6709")) && value == value)
        QCOMPARE(row.value(TLPropertyRow::value), value);
}

void TLPropertyDictionaryTest::groupsNestAndKeepTheirEmptyLevelsOut()
{
    // The pixel sizes give no rows. {Inner} and {Skipped} hold nothing else, so neither may appear
    // in the result, while {Exif} stays because of its FNumber.
    const QVariantMap metadata{
        {QStringLiteral("{Exif}"), QVariantMap{{QStringLiteral("FNumber"), 4.0},
                                               {QStringLiteral("{Inner}"), QVariantMap{{QStringLiteral("PixelWidth"), 1}}}}},
        {QStringLiteral("{Skipped}"), QVariantMap{{QStringLiteral("PixelWidth"), 1}, {QStringLiteral("PixelHeight"), 1}}},
        {QStringLiteral("com.apple.quicktime.location.ISO6709"), QStringLiteral("+37.774929-122.419416/")},
        {QStringLiteral("com.apple.quicktime.creationdate"), QDateTime(QDate(2016, 3, 4), QTime(5, 6), Qt::UTC)},
    };
    // The lines give the path of keys, the name, the display text and the raw value. For the
    // latitude, 0.774929 * 60 = 46.496 and 0.496 * 60 = 29.7, while the raw value keeps the full
    // decimals.
    const QStringList expected{
        "com.apple.quicktime.creationdate | Creation Date | "
            + TLDate::descriptionWithMediumFormat(QDateTime(QDate(2016, 3, 4), QTime(5, 6), Qt::UTC))
            + " | 2016-03-04 05:06:00 +0000",
        // The place keeps six decimals for a map search, not the six digits of "%g".
        "com.apple.quicktime.location.ISO6709 | Location | 37\u00B0 46' 29.7\" N, 122\u00B0 25' 9.9\" W"
        " | 37.774929,-122.419416",
        "{Exif}/FNumber | F Number | f/4 | 4",
    };
    QCOMPARE(tl::test::propertyTable(TLPropertyDictionary::propertiesDictionaryFromMetadataDictionary(metadata)), expected);
    QVERIFY(TLPropertyDictionary::propertiesDictionaryFromMetadataDictionary({}).isEmpty());
}

void TLPropertyDictionaryTest::tracksBecomeNumberedRows()
{
    // The entry in the middle is not a map and gives no row, but it still uses up its number: the
    // second real track becomes row 3.
    const QVariantMap properties = TLPropertyDictionary::propertiesDictionaryFromMetadataDictionary(
        {{QStringLiteral("Tracks"), QVariantList{QVariantMap{{QStringLiteral("summary"), QStringLiteral(" H.264 ")},
                                                             {QStringLiteral("type"), QStringLiteral("vide")}},
                                                 QStringLiteral("not a track"),
                                                 QVariantMap{{QStringLiteral("summary"), QString()},
                                                             {QStringLiteral("type"), QStringLiteral("soun")}}}}});
    // Track rows keep their summary as it is, even empty; the numbers follow the list.
    const QStringList expected{"1 | 1 |  H.264  | vide", "3 | 3 |  | soun"};
    QCOMPARE(tl::test::propertyTable(properties), expected);
    // The flag tells a track row from an ordinary property whose key happens to be a number.
    QCOMPARE(properties.value(QStringLiteral("1")).toMap().value(TLPropertyRow::isTrack), QVariant(true));
}

void TLPropertyDictionaryTest::copyText()
{
    // One row of each sort: a property gives "name: text", a separator an empty line and a header
    // its title alone. The last row has a name but no text and is left out.
    const QVariantList rows{TLPropertyRow::row(QStringLiteral("Make"), QStringLiteral("Make"), QStringLiteral("Canon")),
                            TLPropertyRow::separatorRow(), TLPropertyRow::headerRow(QStringLiteral("x")),
                            QVariantMap{{TLPropertyRow::name, QStringLiteral("Empty")}}};
    // Line breaks stand between the lines and not after the last one, so the text ends with "x".
    QCOMPARE(TLPropertyDictionary::stringWithDocumentProperties(rows), QStringLiteral("Make: Canon\n\nx"));
    QCOMPARE(TLPropertyDictionary::stringWithDocumentProperties({}), QString());
}

void TLPropertyDictionaryTest::customRenderedBadges()
{
    // Types 2 and 3 share a badge and 6 has its own; the others tested have none. QCOMPARE takes a
    // null and an empty string as equal, so either may stand for no badge.
    const std::pair<qint32, QString> badges[] = {{0, QString()}, {1, QString()}, {2, QStringLiteral("HDR")},
                                                 {3, QStringLiteral("HDR")}, {6, QStringLiteral("PANO")}, {7, QString()}};
    for (const auto &[type, badge] : badges)
        QCOMPARE(TLPropertyDictionary::stringForCustomRenderedType(type), badge);
}
