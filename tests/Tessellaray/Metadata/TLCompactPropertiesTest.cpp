/*
 * Checks how a metadata dictionary becomes a dictionary of display rows in which related values
 * are folded into one summary row. Each case pairs a raw dictionary with its expected rows as
 * lines, and summaries compares them as sorted tables. Values that went into a summary are
 * expected to lose their own rows, so a case shows both what is merged and what stays. A last test
 * calls the compacting step directly on the inside of one group.
 */
#include "tests/Tessellaray/Metadata/TLCompactPropertiesTest.h"

#include "Shared/TLDate.h"
#include "Tessellaray/Source/Metadata/TLCompactProperties.h"
#include "Tessellaray/Source/Metadata/TLPropertyDictionary.h"
#include "Tessellaray/Source/Metadata/TLPropertyRow.h"
#include "tests/Tessellaray/Metadata/MetadataFixtures.h"

#include <QDateTime>
#include <QTest>

namespace {

using Map = QVariantMap;

// The literals hold characters such as × and °, which take two bytes each in UTF-8; read as
// Latin-1 they would become two characters each.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

Map general(const Map &values)
{
    return {{QStringLiteral("General Properties"), values}};
}

Map group(const char *key, const Map &values)
{
    return {{s(key), values}};
}

// A null pointer leaves its key out, which is a different case from an empty text.
Map camera(const char *make, const char *model, const char *software = nullptr)
{
    Map tiff;
    if (make)
        tiff.insert(QStringLiteral("Make"), s(make));
    if (model)
        tiff.insert(QStringLiteral("Model"), s(model));
    if (software)
        tiff.insert(QStringLiteral("Software"), s(software));
    return group("{TIFF}", tiff);
}

} // namespace

void TLCompactPropertiesTest::summaries_data()
{
    QTest::addColumn<QVariantMap>("metadata");
    QTest::addColumn<QStringList>("rows");

    // Three sources give the same 300 dpi, and only the DPI row is expected. Software shows that
    // the TIFF group outlives its merged resolution, while the JFIF group goes altogether.
    Map dpiEverywhere = general({{"DPIWidth", 300.0}, {"DPIHeight", 300.0}});
    dpiEverywhere.insert(group("{JFIF}", {{"XDensity", 300}, {"YDensity", 300}, {"DensityUnit", 1}, {"JFIFVersion", QVariantList{1, 1}}}));
    dpiEverywhere.insert(group("{TIFF}", {{"XResolution", 300.0}, {"YResolution", 300.0}, {"ResolutionUnit", 2}, {"Software", "x"}}));
    QTest::newRow("DPI over density and resolution")
        << dpiEverywhere << QStringList{s("General Properties/DPI | DPI | 300 × 300"), "{TIFF}/Software | Software | x | x"};
    // Half a pair makes no summary, and the lone width gets no row of its own either.
    QTest::newRow("DPI width alone") << general({{"DPIWidth", 300.0}}) << QStringList();
    // Unit 0 adds no unit name, so the text ends in the space that would precede one; that space
    // belongs to the expected line.
    QTest::newRow("density without DPI")
        << group("{JFIF}", {{"XDensity", 2}, {"YDensity", 1}, {"DensityUnit", 0}}) << QStringList{s("{JFIF}/Density | Density | 2 × 1 ")};

    // The parts join in a fixed order: depth, model, a slash with the colour space, then the
    // profile in brackets. Colour space 1 reads as sRGB.
    QTest::newRow("colour") << general({{"Depth", 8}, {"ColorModel", "RGB"}, {"ColorSpace", 1}, {"ProfileName", "sRGB IEC61966-2.1"}})
                            << QStringList{"General Properties/Color | Color | 8-bit RGB/sRGB (sRGB IEC61966-2.1)"};
    // With nothing in front of it the profile keeps its brackets but gets no leading space.
    QTest::newRow("colour: profile alone") << general({{"ProfileName", "Display P3"}})
                                           << QStringList{"General Properties/Color | Color | (Display P3)"};

    // The model already begins with the make, so the make is not put in front of it.
    QTest::newRow("camera: make prefixes model") << camera("Canon", "Canon EOS 5D") << QStringList{"{TIFF}/Camera | Camera | Canon EOS 5D"};
    // The whole make is not in the model, but its word NIKON is, and that is enough to leave the
    // make out.
    QTest::newRow("camera: a make word in the model")
        << camera("NIKON CORPORATION", "NIKON D750") << QStringList{"{TIFF}/Camera | Camera | NIKON D750"};
    QTest::newRow("camera: both") << camera("FUJIFILM", "X-T2") << QStringList{"{TIFF}/Camera | Camera | FUJIFILM X-T2"};
    // The ending is cut from the model and the make still goes in front, so EasyShare becomes
    // Kodak EasyShare.
    QTest::newRow("camera: digital camera ending")
        << camera("Kodak", "EasyShare Digital Camera") << QStringList{"{TIFF}/Camera | Camera | Kodak EasyShare"};
    // The ending is matched whatever its case.
    QTest::newRow("camera: camera ending") << camera("Acme", "Zoom CAMERA") << QStringList{"{TIFF}/Camera | Camera | Acme Zoom"};
    QTest::newRow("camera: model in angle brackets")
        << camera("Olympus", "<E-M5>") << QStringList{"{TIFF}/Camera | Camera | Olympus E-M5"};
    QTest::newRow("camera: model alone") << camera(nullptr, "X100") << QStringList{"{TIFF}/Camera | Camera | X100"};
    QTest::newRow("camera: short software") << camera("Apple", "iPhone 6", "10.3.1")
                                            << QStringList{"{TIFF}/Camera | Camera | Apple iPhone 6 (10.3.1)"};
    // The six characters of the case above go into brackets; these twelve do not, and the software
    // keeps its own row. The cases do not pin the limit between the two lengths.
    QTest::newRow("camera: long software stays")
        << camera("Apple", "iPhone 6", "Photos 1.5.2")
        << QStringList{"{TIFF}/Camera | Camera | Apple iPhone 6", "{TIFF}/Software | Software | Photos 1.5.2 | Photos 1.5.2"};

    // A movie's device is filed under Device but labelled Camera, so code that looks a row up by
    // key has to know both keys.
    QTest::newRow("movie device") << general({{"com.apple.quicktime.make", "Apple"},
                                              {"com.apple.quicktime.model", "iPhone 6"},
                                              {"com.apple.quicktime.software", "10.3.1"}})
                                  << QStringList{"General Properties/Device | Camera | Apple iPhone 6 (10.3.1)"};
    // Software without make or model is not merged: it keeps its row, and the Device row remains
    // with an empty text.
    QTest::newRow("movie device: software alone")
        << general({{"com.apple.quicktime.software", "Lavf"}})
        << QStringList{"General Properties/Device | Camera | ",
                       "General Properties/com.apple.quicktime.software | Software | Lavf | Lavf"};

    QTest::newRow("resolution without unit") << group("{TIFF}", {{"XResolution", 72.0}, {"YResolution", 72.0}})
                                             << QStringList{s("{TIFF}/Resolution | Resolution | 72 × 72 ")};
    QTest::newRow("focal plane resolution")
        << group("{Exif}", {{"FocalPlaneXResolution", 4000.0}, {"FocalPlaneYResolution", 4000.0}, {"FocalPlaneResolutionUnit", 2}})
        << QStringList{s("{Exif}/Focal Plane Resolution | Focal Plane Resolution | 4000 × 4000 DPI")};
    QTest::newRow("pixels per metre") << group("{PNG}", {{"XPixelsPerMeter", 2835}, {"YPixelsPerMeter", 2835}})
                                      << QStringList{s("{PNG}/Pixels Per Meter | Pixels Per Meter | 2835 × 2835")};

    // The map value keeps the decimals a map needs (six significant digits would be ~100 m off).
    QTest::newRow("GPS south west") << group("{GPS}", {{"Latitude", 37.7749}, {"LatitudeRef", "S"}, {"Longitude", 122.4194}, {"LongitudeRef", "W"}})
                                    << QStringList{s("{GPS}/Location | Location | 37° 46' 29.6\" S, 122° 25' 9.8\" W | -37.7749,-122.4194")};
    // Without its reference the sign of the latitude is unknown, so the text has no letter and the
    // map value is empty. The row still has a value, hence the closing separator.
    QTest::newRow("GPS latitude without reference")
        << group("{GPS}", {{"Latitude", 10.5}, {"Longitude", 20.25}, {"LongitudeRef", "E"}})
        << QStringList{s("{GPS}/Location | Location | 10° 30' 0\", 20° 15' 0\" E | ")};
    // The reference shapes only the text: below sea level the value stays 35, without a sign. The
    // direction's reference Q leaves no trace in its row.
    QTest::newRow("GPS pairs and destination")
        << group("{GPS}", {{"Altitude", 35.0}, {"AltitudeRef", 1}, {"Speed", 10.0}, {"SpeedRef", "K"}, {"DestLatitude", 1.5},
                           {"DestLatitudeRef", "N"}, {"DestLongitude", 2.5}, {"DestLongitudeRef", "W"}, {"ImgDirection", 90.0},
                           {"ImgDirectionRef", "Q"}})
        << QStringList{s("{GPS}/Altitude | Altitude | 35m below sea level | 35"),
                       s("{GPS}/Destination | Destination | 1° 30' 0\" N, 2° 30' 0\" W"),
                       s("{GPS}/ImgDirection | Image Direction | 90° | 90"), "{GPS}/Speed | Speed | 10 km/h | 10"};
    // Date and time merge under TimeStamp as one UTC moment. The expected text goes through
    // TLDate, so the case does not fix the date format.
    QTest::newRow("GPS date and time")
        << group("{GPS}", {{"DateStamp", "2017:05:01"}, {"TimeStamp", "10:20:30"}})
        << QStringList{"{GPS}/TimeStamp | Time Stamp | "
                       + TLDate::descriptionWithMediumFormat(QDateTime(QDate(2017, 5, 1), QTime(10, 20, 30))) + " UTC"};
    // With fractions of a second the pair is not merged, and both rows keep their raw texts.
    QTest::newRow("GPS time with fractions")
        << group("{GPS}", {{"DateStamp", "2017:05:01"}, {"TimeStamp", "10:20:30.50"}})
        << QStringList{"{GPS}/DateStamp | Date Stamp | 2017:05:01 | 2017:05:01", "{GPS}/TimeStamp | Time Stamp | 10:20:30.50 | 10:20:30.50"};

    // The two texts are joined before they are read as a date: 20150601 and 120000+0200 give
    // 20150601120000+0200. ReleaseDate has no time beside it and stays raw.
    QTest::newRow("IPTC date and time")
        << group("{IPTC}", {{"DateCreated", "20150601"}, {"TimeCreated", "120000+0200"}, {"ReleaseDate", "20150602"}})
        << QStringList{"{IPTC}/DateCreated | Date Created | " + TLDate::descriptionForIPTCDateString(QStringLiteral("20150601120000+0200")),
                       "{IPTC}/ReleaseDate | Release Date | 20150602 | 20150602"};

    // Three equal dates in two groups shrink to DateTimeOriginal, and the TIFF group, left empty,
    // goes too.
    Map repeated = group("{Exif}", {{"DateTimeOriginal", "2015:06:01 12:00:00"}, {"DateTimeDigitized", "2015:06:01 12:00:00"}});
    repeated.insert(group("{TIFF}", {{"DateTime", "2015:06:01 12:00:00"}}));
    const QString noon = TLDate::descriptionWithMediumFormat(TLDate::dateWithMetadataDateString(QStringLiteral("2015:06:01 12:00:00")));
    QTest::newRow("repeated dates") << repeated
                                    << QStringList{"{Exif}/DateTimeOriginal | Date Time Original | " + noon + " | 2015:06:01 12:00:00"};
    QTest::newRow("empty") << Map() << QStringList();
}

void TLCompactPropertiesTest::summaries()
{
    QFETCH(QVariantMap, metadata);
    QFETCH(QStringList, rows);
    // propertyTable returns sorted lines, so the cases may list theirs in any order.
    rows.sort();
    QCOMPARE(tl::test::propertyTable(TLPropertyDictionary::propertiesDictionaryFromMetadataDictionary(metadata)), rows);
}

// Given the inside of one group, the step removes the empty inner group but leaves Make and Model
// apart, where a whole document would get a Camera row.
void TLCompactPropertiesTest::aGroupLevelOnlyLosesEmptyGroups()
{
    const QVariantMap make = TLPropertyRow::row(QStringLiteral("Make"), QStringLiteral("Make"), QStringLiteral("Canon"));
    const QVariantMap model = TLPropertyRow::row(QStringLiteral("Model"), QStringLiteral("Model"), QStringLiteral("EOS"));
    QVariantMap level{{QStringLiteral("Make"), make}, {QStringLiteral("Model"), model}, {QStringLiteral("{Inner}"), QVariantMap()}};
    TLCompactProperties::compactDocumentProperties(level);
    // The extra parentheses keep the macro from splitting the braces at their commas.
    QCOMPARE(level, (QVariantMap{{QStringLiteral("Make"), make}, {QStringLiteral("Model"), model}}));
}
