/*
 * Checks the finished display list: which sections come out, in what order, with which title and
 * separator rows, and how rows sort inside a section. One test takes a JPEG from encoding through
 * reading to the rows and the copy text; the other runs small dictionaries, most of them made for
 * one rule. Rows are compared in the order they arrive, since that order is part of the result.
 */
#include "tests/Tessellaray/Metadata/TLDocumentPropertiesTest.h"

#include "Shared/TLDate.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLPropertyDictionary.h"
#include "tests/Tessellaray/Metadata/MetadataFixtures.h"

#include <QTest>

using tl::test::rowTable;

void TLDocumentPropertiesTest::cameraJpeg()
{
    const QVariantList rows = TLDocumentProperties::documentPropertiesFromMetadata(tl::test::cameraJpegProperties());
    // The expected date goes through TLDate, so the test does not depend on the format in use.
    const QString noon = TLDate::descriptionWithMediumFormat(TLDate::dateWithMetadataDateString(QStringLiteral("2015:06:01 12:00:00")));
    // Numbers appear in their display form: 0.004 becomes 1/250s because 1 / 0.004 is 250, and
    // -0.67 is rounded to -0.7 EV. ExifVersion, DateTimeDigitized and the TIFF DateTime were
    // written too but are expected to have no row, and Make and Model appear only as Camera.
    const QStringList expected{
        " |  | General Properties",
        "Color | Color | 8-bit RGB",
        "DPI | DPI | 300 × 300",
        "HasAlpha | Has Alpha | No",
        "IsIndexed | Indexed | No",
        "—",
        " |  | Exif",
        "DateTimeOriginal | Date Time Original | " + noon,
        "ExposureBiasValue | Exposure Bias | -0.7 EV",
        "ExposureProgram | Exposure Program | Normal program",
        "ExposureTime | Exposure Time | 1/250s",
        "FNumber | F Number | f/2.8",
        "Flash | Flash | Flash fired",
        "FocalLength | Focal Length | 50mm",
        "ISOSpeedRatings | ISO Speed Ratings | ISO 200",
        "LensModel | Lens Model | EF50mm f/1.8 II",
        "MeteringMode | Metering Mode | Pattern",
        "WhiteBalance | White Balance | Auto",
        "—",
        " |  | TIFF",
        "Artist | Artist | Ann Example",
        "Camera | Camera | Canon EOS 5D",
        "Copyright | Copyright | (c) Ann Example",
        "Software | Software | Firmware 1.1.1",
        "—",
        " |  | GPS",
        "Altitude | Altitude | 35m above sea level",
        "Location | Location | 48° 51' 27.7\" N, 2° 17' 42\" E",
        "—",
        " |  | IPTC",
        "Caption/Abstract | Caption/Abstract | The tower at noon",
        "Keywords | Keywords | Paris, iron",
        "ObjectName | Object Name | Tower",
    };
    QCOMPARE(rowTable(rows), expected);
    // The copy text is the same list as lines.
    const QString text = TLPropertyDictionary::stringWithDocumentProperties(rows);
    // The copy text uses the labels without the keys, and an empty line takes the place of the
    // separator row.
    QVERIFY(text.startsWith(QStringLiteral("General Properties\nColor: 8-bit RGB\nDPI: 300 × 300\nHas Alpha: No\nIndexed: No\n\nExif\n")));
    // The last row must end the text, with no line break after it.
    QVERIFY(text.endsWith(QStringLiteral("\n\nIPTC\nCaption/Abstract: The tower at noon\nKeywords: Paris, iron\nObject Name: Tower")));
}

void TLDocumentPropertiesTest::sections_data()
{
    QTest::addColumn<QVariantMap>("metadata");
    QTest::addColumn<QStringList>("rows");

    using Map = QVariantMap;
    QTest::newRow("empty") << Map() << QStringList();
    // A movie's plain values: its rows alone, by label, digits by their value.
    QTest::newRow("plain values only") << tl::test::movieMetadata()
                                       << QStringList{"1 | 1 | H.264, 1920 × 1080, Millions",
                                                      "2 | 2 | AAC",
                                                      "com.apple.quicktime.album | Album | Greatest",
                                                      "com.apple.quicktime.artist | Artist | Band",
                                                      "Device | Camera | Apple iPhone 6 (10.3.1)",
                                                      "FPS | FPS | 29.97",
                                                      "Length | Length | 1:05",
                                                      "com.apple.quicktime.location.ISO6709 | Location | 48° 51' 27.7\" N, 2° 17' 42\" E"};
    // A single section keeps its title but has no separator, since separators stand only between
    // sections.
    QTest::newRow("one block only") << Map{{"{Exif}", Map{{"FNumber", 4.0}}}}
                                    << QStringList{" |  | Exif", "FNumber | F Number | f/4"};
    // The density repeats the DPI and is dropped, which leaves JFIF without rows, so its title
    // goes as well. The general rows are then alone and get no title either.
    QTest::newRow("a block emptied by the summaries")
        << Map{{"DPIWidth", 72.0}, {"DPIHeight", 72.0}, {"{JFIF}", Map{{"XDensity", 72}, {"YDensity", 72}, {"DensityUnit", 1}}}}
        << QStringList{"DPI | DPI | 72 × 72"};
    // The map itself would yield GPS, IPTC, MakerApple, TIFF, so the expected order cannot come
    // from the keys. Titles lose their braces, and an altitude without a reference is just "3m".
    QTest::newRow("sections in order, unknown blocks last")
        << Map{{"Depth", 8},
               {"{MakerApple}", Map{{"RunTime", "x"}}},
               {"{IPTC}", Map{{"ObjectName", "T"}}},
               {"{GPS}", Map{{"Altitude", 3.0}}},
               {"{TIFF}", Map{{"Artist", "A"}}}}
        << QStringList{" |  | General Properties", "Color | Color | 8-bit", "—", " |  | TIFF", "Artist | Artist | A", "—",
                       " |  | GPS", "Altitude | Altitude | 3m", "—", " |  | IPTC", "ObjectName | Object Name | T", "—",
                       " |  | MakerApple", "RunTime | RunTime | x"};
    // A record inside a block lists its values with the block's.
    QTest::newRow("nested group flattened")
        << Map{{"{IPTC}", Map{{"ObjectName", "T"}, {"Contact", Map{{"City", "Paris"}, {"Phone", "1"}}}}}}
        << QStringList{" |  | IPTC", "City | City | Paris", "ObjectName | Object Name | T", "Phone | Phone | 1"};
    // Numbers inside labels compare by value and letters without regard to case, which gives 2, 3,
    // 10. Plain character order would put "Value 10" first and "value 3" last.
    QTest::newRow("labels with numbers") << Map{{"{X}", Map{{"Value 10", "a"}, {"Value 2", "b"}, {"value 3", "c"}}}}
                                         << QStringList{" |  | X", "Value 2 | Value 2 | b", "value 3 | value 3 | c",
                                                        "Value 10 | Value 10 | a"};
}

void TLDocumentPropertiesTest::sections()
{
    QFETCH(QVariantMap, metadata);
    QFETCH(QStringList, rows);
    // Nothing is sorted before the comparison, so a case has to list its rows exactly in display
    // order.
    QCOMPARE(rowTable(TLDocumentProperties::documentPropertiesFromMetadata(metadata)), rows);
}
