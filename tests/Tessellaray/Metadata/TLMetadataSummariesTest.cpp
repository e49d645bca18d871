/*
 * Checks how metadata is condensed into short summaries of camera, place, text, tracks and colour,
 * and how metering modes are drawn. Raw metadata maps mostly pass through TLDocumentProperties
 * first and the rows it returns go to TLMetadataSummaries, so those expectations depend on both
 * steps. The table-driven tests then flatten the summary map into text lines and compare the whole
 * list, which makes an unexpected extra entry fail as surely as a missing one. A few cases build
 * rows by hand to control exactly what a row holds. The map address test changes a preference and
 * restores it at the end.
 */
#include "tests/Tessellaray/Metadata/TLMetadataSummariesTest.h"

#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLMetadataSummaries.h"
#include "Tessellaray/Source/Metadata/TLPropertyRow.h"
#include "tests/Tessellaray/Metadata/MetadataFixtures.h"

#include <QTest>
#include <QUrl>

namespace {

using Map = QVariantMap;

// The entries as "key=text" lines; pictures as "key=picture", URLs as their text.
QStringList entries(const QVariantMap &summary)
{
    // QVariantMap iterates in ascending key order, so the expected lists in the tables below must
    // be sorted by key too.
    QStringList lines;
    for (auto entry = summary.cbegin(); entry != summary.cend(); ++entry) {
        const QVariant &value = entry.value();
        QString text;
        // A picture has no useful text, so it is only told apart from a null one. The exact type
        // check matters because canConvert also accepts other types that have a registered
        // conversion.
        if (value.canConvert<TLScalableImage>() && value.typeId() == qMetaTypeId<TLScalableImage>())
            text = value.value<TLScalableImage>().isNull() ? QStringLiteral("null picture") : QStringLiteral("picture");
        else if (value.typeId() == QMetaType::QUrl)
            text = value.toUrl().toString(QUrl::FullyEncoded);
        else
            text = value.toString();
        lines.append(entry.key() + u'=' + text);
    }
    return lines;
}

// Builds rows with the production code, so the tests follow its row format instead of repeating it
// by hand.
QVariantList rowsOf(const QVariantMap &metadata)
{
    return TLDocumentProperties::documentPropertiesFromMetadata(metadata);
}

QVariantMap exif(const Map &values)
{
    return {{QStringLiteral("{Exif}"), values}};
}

} // namespace

void TLMetadataSummariesTest::camera_data()
{
    // The column names and types must match the QFETCH calls in camera(), which Qt Test runs once
    // for each row added here.
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QStringList>("camera");

    // The date is not written out but read from the row table: the DateTimeOriginal line is picked
    // and section() keeps everything from its third " | " field on. The summary must therefore
    // repeat the row's own text, however that formats dates.
    QTest::newRow("camera JPEG") << rowsOf(tl::test::cameraJpegProperties())
                                 << QStringList{"aperture=f/2.8", "camera=Canon EOS 5D", "date=" + tl::test::rowTable(rowsOf(tl::test::cameraJpegProperties())).filter("DateTimeOriginal").value(0).section(" | ", 2),
                                                "exposureBias=-0.7 EV", "exposureProgram=Auto",
                                                "exposureProgramDescription=Normal program", "flash=picture",
                                                "flashDescription=Flash fired", "focalLength=50mm", "isoRating=ISO 200",
                                                "lens=EF50mm f/1.8 II", "meteringMode=picture",
                                                "meteringModeDescription=Pattern", "shutterSpeed=1/250s", "whiteBalance=AWB"};
    // The aperture value is a base 2 logarithm of the squared F number, so 4.0 gives 2^(4/2) = 4,
    // shown as f/4.
    QTest::newRow("aperture value without F number") << rowsOf(exif({{"ApertureValue", 4.0}})) << QStringList{"aperture=f/4"};
    // The speed value is logarithmic as well: 8.0 stands for 1/2^8 seconds, which is 1/256s.
    QTest::newRow("shutter speed value without exposure time")
        << rowsOf(exif({{"ShutterSpeedValue", 8.0}})) << QStringList{"shutterSpeed=1/256s"};
    // Programs 0 and 5 must add neither the short text nor the description, while program 1 adds
    // both.
    QTest::newRow("program 0") << rowsOf(exif({{"ExposureProgram", 0}})) << QStringList();
    QTest::newRow("program 5") << rowsOf(exif({{"ExposureProgram", 5}})) << QStringList();
    QTest::newRow("program 1") << rowsOf(exif({{"ExposureProgram", 1}}))
                               << QStringList{"exposureProgram=M", "exposureProgramDescription=Manual"};
    // Bit 0 of the Exif flash value tells whether the flash fired. In 0x10 it is clear, so neither
    // the picture nor its description may appear.
    QTest::newRow("flash did not fire") << rowsOf(exif({{"Flash", 0x10}})) << QStringList();
    // Modes 0 and 255 name no metering pattern that could be drawn, so the description is left out
    // together with the picture.
    QTest::newRow("metering 0") << rowsOf(exif({{"MeteringMode", 0}})) << QStringList();
    QTest::newRow("metering 255") << rowsOf(exif({{"MeteringMode", 255}})) << QStringList();
    QTest::newRow("metering 3") << rowsOf(exif({{"MeteringMode", 3}}))
                                << QStringList{"meteringMode=picture", "meteringModeDescription=Spot"};
    // Only automatic white balance gets an entry, as "AWB" in the first row; the manual setting
    // stays silent.
    QTest::newRow("manual white balance") << rowsOf(exif({{"WhiteBalance", 1}})) << QStringList();
    // With no Exif dates the TIFF date is used. value(1) takes the second line of the row table,
    // and its third field is the expected text.
    QTest::newRow("dates fall back") << rowsOf({{"{TIFF}", Map{{"DateTime", "2015:06:01 12:00:00"}}}})
                                     << QStringList{"date=" + tl::test::rowTable(rowsOf({{"{TIFF}", Map{{"DateTime", "2015:06:01 12:00:00"}}}})).value(1).section(" | ", 2)};
    QTest::newRow("no rows") << QVariantList() << QStringList();
}

void TLMetadataSummariesTest::camera()
{
    QFETCH(QVariantList, rows);
    QFETCH(QStringList, camera);
    QCOMPARE(entries(TLMetadataSummaries::cameraMetadataFromProperties(rows)), camera);
}

void TLMetadataSummariesTest::location_data()
{
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QStringList>("location");

    // Degrees are split into minutes and seconds: 0.8577 × 60 = 51.462 minutes, and 0.462 × 60 =
    // 27.72 seconds, shown as 27.7. The address keeps the decimal numbers, latitude first, with
    // the comma encoded as %2C.
    QTest::newRow("camera JPEG")
        << rowsOf(tl::test::cameraJpegProperties())
        << QStringList{"altitude=35m above sea level", "location=48° 51' 27.7\" N, 2° 17' 42\" E",
                       "locationURL=https://www.openstreetmap.org/search?query=48.8577%2C2.295"};
    // The stored numbers are positive and the reference letters carry the side. The text keeps S
    // and W, while the address needs negative numbers. A speed of zero gives no entry, but the
    // direction does.
    QTest::newRow("south west") << rowsOf({{"{GPS}", Map{{"Latitude", 37.7749}, {"LatitudeRef", "S"}, {"Longitude", 122.4194},
                                                         {"LongitudeRef", "W"}, {"Speed", 0.0}, {"ImgDirection", 12.0}}}})
                                << QStringList{"direction=12°", "location=37° 46' 29.6\" S, 122° 25' 9.8\" W",
                                               "locationURL=https://www.openstreetmap.org/search?query=-37.7749%2C-122.4194"};
    QTest::newRow("speed") << rowsOf({{"{GPS}", Map{{"Speed", 10.0}, {"SpeedRef", "K"}}}}) << QStringList{"speed=10 km/h"};
    QTest::newRow("movie place") << rowsOf(tl::test::movieMetadata())
                                 << QStringList{"location=48° 51' 27.7\" N, 2° 17' 42\" E",
                                                "locationURL=https://www.openstreetmap.org/search?query=48.8577%2C2.295"};
    // Whatever the place holds stays part of the search text.
    QTest::newRow("place with a space and a query")
        << QVariantList{TLPropertyRow::row(QStringLiteral("Location"), QStringLiteral("Location"), QStringLiteral("Here"),
                                           QStringLiteral("1 2&x=/#"))}
        << QStringList{"location=Here", "locationURL=https://www.openstreetmap.org/search?query=1%202%26x%3D%2F%23"};
    // The third argument is what the location shows and the fourth is what the map is asked for.
    // Without the fourth the text remains and no address is made.
    QTest::newRow("place without a map value")
        << QVariantList{TLPropertyRow::row(QStringLiteral("Location"), QStringLiteral("Location"), QStringLiteral("Here"), QString())}
        << QStringList{"location=Here"};
}

void TLMetadataSummariesTest::location()
{
    QFETCH(QVariantList, rows);
    QFETCH(QStringList, location);
    QCOMPARE(entries(TLMetadataSummaries::locationMetadataFromProperties(rows)), location);
}

void TLMetadataSummariesTest::mapAddressComesFromThePreference()
{
    const QVariantList rows{TLPropertyRow::row(QStringLiteral("Location"), QStringLiteral("Location"), QStringLiteral("Here"),
                                               QStringLiteral("1.5,2"))};
    // Builds the summary anew on each call, so every check sees the preference as it is at that
    // moment.
    const auto url = [&rows] { return TLMetadataSummaries::locationMetadataFromProperties(rows).value(QStringLiteral("locationURL")).toUrl(); };
    TLPreferences::setObject(QStringLiteral("https://maps.example/?q=%@&z=5"), MapSearchURL);
    QCOMPARE(url(), QUrl(QStringLiteral("https://maps.example/?q=1.5%2C2&z=5")));
    // Only web addresses: the desktop would hand anything else to whatever claims it.
    for (const char *address : {"file:///tmp/%@", "mailto:%@", "https://maps.example/", "not an address %@"}) {
        // The third address has an accepted scheme but no %@ to put the place into, so it is
        // refused as well.
        TLPreferences::setObject(QString::fromLatin1(address), MapSearchURL);
        QVERIFY2(url().isEmpty(), address);
    }
    // Later tests expect the default address, so the changed value must not outlive this one. The
    // last comparison confirms that the default is back in use.
    TLPreferences::restoreDefaultValueForKey(MapSearchURL);
    QCOMPARE(url(), QUrl(QStringLiteral("https://www.openstreetmap.org/search?query=1.5%2C2")));
}

void TLMetadataSummariesTest::textual_data()
{
    QTest::addColumn<QVariantMap>("metadata");
    QTest::addColumn<QStringList>("textual");

    QTest::newRow("camera JPEG") << tl::test::cameraJpegProperties()
                                 << QStringList{"author=Ann Example", "caption=The tower at noon", "copyright=(c) Ann Example",
                                                "software=Software: Firmware 1.1.1", "title=Tower"};
    // An album joins artist, title and year into one entry. The separate author and date entries
    // then disappear, although the metadata holds both.
    QTest::newRow("album with year") << Map{{"com.apple.quicktime.album", "Greatest"},
                                            {"com.apple.quicktime.artist", "Band"},
                                            {"com.apple.quicktime.creationdate", "1999"},
                                            {"com.apple.quicktime.author", "Someone"}}
                                     << QStringList{"album=Band — Greatest (1999)"};
    // Only a bare year goes into the brackets. The longer date is dropped altogether rather than
    // shown as a date entry, and without an artist the dash goes too.
    QTest::newRow("album with a long date") << Map{{"com.apple.quicktime.album", "Greatest"},
                                                   {"com.apple.quicktime.creationdate", "1999-05-01"}}
                                            << QStringList{"album=Greatest"};
    // Without an album the same creation date gets its own entry, and the make is reported as the
    // software.
    QTest::newRow("movie without album") << Map{{"com.apple.quicktime.creationdate", "1999-05-01"},
                                                {"com.apple.quicktime.author", "Someone"},
                                                {"com.apple.quicktime.displayname", "Clip"},
                                                {"com.apple.quicktime.make", "Canon"}}
                                         << QStringList{"author=Someone", "date=1999-05-01", "software=Canon", "title=Clip"};
    // When both are present, the TIFF artist wins over the PNG author.
    QTest::newRow("author and caption fall back")
        << Map{{"{TIFF}", Map{{"Artist", "Ann"}, {"ImageDescription", "Desc"}}}, {"{PNG}", Map{{"Author", "Bob"}}}}
        << QStringList{"author=Ann", "caption=Desc"};
    // The IPTC by-line outranks the TIFF artist, and its several names are joined with a comma.
    QTest::newRow("IPTC by-line first") << Map{{"{TIFF}", Map{{"Artist", "Ann"}}}, {"{IPTC}", Map{{"Byline", QVariantList{"Cy", "Di"}}}}}
                                        << QStringList{"author=Cy, Di"};
    // Camera values alone must not produce textual entries.
    QTest::newRow("nothing") << Map{{"{Exif}", Map{{"FNumber", 2.0}}}} << QStringList();
}

void TLMetadataSummariesTest::textual()
{
    QFETCH(QVariantMap, metadata);
    QFETCH(QStringList, textual);
    QCOMPARE(entries(TLMetadataSummaries::textualMetadataFromProperties(rowsOf(metadata))), textual);
}

void TLMetadataSummariesTest::tracksAndColour()
{
    QVariantMap movie = tl::test::movieMetadata();
    QVariantList tracks = movie.value(QStringLiteral("Tracks")).toList();
    // A track type that is neither picture nor sound, such as this one, is expected as "M".
    tracks.append(QVariantMap{{QStringLiteral("summary"), QStringLiteral("Timecode")}, {QStringLiteral("type"), QStringLiteral("tmcd")}});
    tracks.append(QVariantMap{{QStringLiteral("summary"), QStringLiteral("MP3, Stereo")}, {QStringLiteral("type"), QStringLiteral("musi")}});
    // toList() returned a copy, so the extended list has to be put back into the movie.
    movie.insert(QStringLiteral("Tracks"), tracks);
    // The summary is divided at its comma: "MP3, Stereo" becomes "MP3" and "Stereo". A summary
    // without one, such as "Timecode", gets a single space as its description, not an empty
    // string.
    const QVariantList expected{
        Map{{"trackSummary", "H.264"}, {"trackDescription", "1920 × 1080 • Millions"}, {"trackType", "V"}},
        Map{{"trackSummary", "AAC"}, {"trackDescription", " "}, {"trackType", "A"}},
        Map{{"trackSummary", "Timecode"}, {"trackDescription", " "}, {"trackType", "M"}},
        Map{{"trackSummary", "MP3"}, {"trackDescription", "Stereo"}, {"trackType", "A"}},
    };
    QCOMPARE(TLMetadataSummaries::AVMetadataFromProperties(rowsOf(movie)), (Map{{"tracks", expected}}));
    // Without tracks the whole map is empty; there is no "tracks" key holding an empty list.
    QVERIFY(TLMetadataSummaries::AVMetadataFromProperties(rowsOf(tl::test::cameraJpegProperties())).isEmpty());
    // A row that calls itself a track with a text is no track.
    QVERIFY(TLMetadataSummaries::AVMetadataFromProperties(
                {Map{{"key", "1"}, {"name", "1"}, {"property", "x"}, {"isTrack", "yes"}}})
                .isEmpty());

    QCOMPARE(TLMetadataSummaries::colorStringFromProperties(rowsOf(tl::test::cameraJpegProperties())), QStringLiteral("8-bit RGB"));
    // No rows give a null string, which is stricter than an empty one.
    QVERIFY(TLMetadataSummaries::colorStringFromProperties({}).isNull());
}

void TLMetadataSummariesTest::meteringPictograms()
{
    // Points of the 19 by 13 picture, y up: the frame's top edge beside and inside its gap,
    // the centre, the ring's top and its left (inside the ring's gap).
    struct Probe
    {
        double x, y;
    };
    const Probe topEdge{3, 12.5}, topGap{9.5, 12.5}, centre{9.5, 6.5}, ringTop{9.5, 10.5}, ringLeft{5.5, 6.5};
    const auto opaque = [](const QImage &bitmap, Probe probe) {
        // Converts points to pixels and flips y, since QImage counts rows from the top. At scale 2
        // the point (3, 12.5) becomes pixel (6, 1). Alpha must exceed 64 of 255, so faint edge
        // smoothing does not count as drawn.
        const int scale = int(bitmap.devicePixelRatio());
        return qAlpha(bitmap.pixel(int(probe.x * scale), int((13 - probe.y) * scale))) > 64;
    };
    // Values on both sides of the drawn range 1 to 6 give a null picture.
    for (const qint32 mode : {-1, 0, 7, 255})
        QVERIFY(TLMetadataSummaries::imageForMeteringMode(mode).isNull());
    const struct
    {
        // Each mode is told by its centre dot and its ring: 1 and 2 show the frame alone, 3 and 4
        // add the dot, 5 has both and 6 only the ring.
        qint32 mode;
        bool dot;
        bool ring;
    } modes[] = {{1, false, false}, {2, false, false}, {3, true, false}, {4, true, false}, {5, true, true}, {6, false, true}};
    for (const auto &[mode, dot, ring] : modes) {
        const TLScalableImage image = TLMetadataSummaries::imageForMeteringMode(mode);
        QVERIFY(image.isTemplate);
        QCOMPARE(image.size, QSizeF(19, 13));
        // Two pixels per point put the half-point probes on whole pixels, for example 9.5 on
        // column 19.
        const QImage bitmap = image.bitmapForScale(2);
        QVERIFY2(opaque(bitmap, topEdge) && !opaque(bitmap, topGap), qPrintable(QString::number(mode)));
        QVERIFY2(opaque(bitmap, centre) == dot, qPrintable(QString::number(mode)));
        QVERIFY2(opaque(bitmap, ringTop) == ring, qPrintable(QString::number(mode)));
        // The ring is open at its left, so this point stays clear even in modes 5 and 6.
        QVERIFY2(!opaque(bitmap, ringLeft), qPrintable(QString::number(mode)));
    }
}
