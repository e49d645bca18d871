/*
 * Checks that pictures written by ImageDestination can be read back by ImageSource with their
 * colours, metadata, keywords and resolution intact. Most tests make a small picture, encode it in
 * memory, decode the bytes again and compare the result with what went in; a few look at the raw
 * bytes for markers or boxes that the reader does not report. The helpers at the top supply a
 * common set of metadata, compare nested maps, and move an XMP packet from one file into another.
 * Each slot builds its own pictures and files, so no state passes between tests.
 */
#include "tests/Platform/Images/ImageDestinationTest.h"

#include "Platform/Images/ExifMetadata.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Images/ImageError.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Images/Jpeg2000Resolution.h"
#include "tests/Platform/Images/TestImages.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::Bitmap;
using platform::ImageDestination;
using platform::ImageProperties;
using platform::ImageSource;
using namespace tl::test;

namespace {

const QString jpeg = QStringLiteral("public.jpeg");
const QString png = QStringLiteral("public.png");
const QString tiff = QStringLiteral("public.tiff");
const QString jpeg2000 = QStringLiteral("public.jpeg-2000");

// The C++ type of each value matters: compareMaps picks its comparison by it, so doubles get a
// tolerance while integers and strings must match as text.
QVariantMap sampleMetadata()
{
    // Latitude and longitude are positive numbers and the hemisphere sits in the Ref entry, so a
    // writer or reader that moved the sign into the number would be noticed. The umlaut in
    // ObjectName makes the IPTC text encoding matter.
    return {
        {ImageProperties::tiffDictionary, QVariantMap{{"Make", "Lumen"}, {"Model", "Box 2"}, {"Software", "Tessellaray 1.0"}}},
        {ImageProperties::exifDictionary,
         QVariantMap{{"ExposureTime", 0.004},
                     {"FNumber", 2.8},
                     {"ISOSpeedRatings", QVariantList{qint64(200)}},
                     {"DateTimeOriginal", "2020:01:02 03:04:05"},
                     {"Flash", qint64(16)},
                     {"UserComment", "Dunes at dusk"}}},
        {ImageProperties::gpsDictionary,
         QVariantMap{{"Latitude", 48.8583},
                     {"LatitudeRef", "N"},
                     {"Longitude", 2.2945},
                     {"LongitudeRef", "W"},
                     {"Altitude", 35.5},
                     {"AltitudeRef", qint64(1)},
                     {"TimeStamp", "12:34:56"},
                     {"DateStamp", "2020:01:02"}}},
        {ImageProperties::iptcDictionary,
         QVariantMap{{"Keywords", QVariantList{"sand", "sky"}},
                     {"ObjectName", "D\u00FCnen"},
                     {"Byline", QVariantList{"A. Walker"}},
                     {"Caption/Abstract", "Late light"},
                     {"DateCreated", "20200102"}}},
    };
}

// Every value of expected is in actual, numbers to within the rounding of rationals and of
// degrees stored as degrees, minutes and seconds.
void compareMaps(const QVariantMap &actual, const QVariantMap &expected, const QString &where)
{
    // Walks the expected map only, so entries the reader adds by itself are ignored. A failed
    // check returns from this call alone: the test is marked as failed, but an outer compareMaps
    // goes on with its next key.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // The path grows with each level, so a failure message names the file type, the dictionary
        // and the entry.
        const QString key = where + QLatin1Char('.') + it.key();
        QVERIFY2(actual.contains(it.key()), qPrintable(key + QStringLiteral(" is missing")));
        const QVariant value = actual.value(it.key());
        // The expected value's type decides, not the actual one's, so an integer that comes back
        // in another numeric type still passes if its text is the same.
        if (it.value().typeId() == QMetaType::QVariantMap) {
            compareMaps(value.toMap(), it.value().toMap(), key);
        } else if (it.value().typeId() == QMetaType::Double) {
            // For example, 48.8583 degrees is 48 degrees, 51 minutes and 29.88 seconds; 1e-6 of a
            // degree is 0.0036 seconds, which leaves room for rounding but not for a lost decimal.
            QVERIFY2(std::abs(value.toDouble() - it.value().toDouble()) < 1e-6, qPrintable(key + QStringLiteral(" = ") + value.toString()));
        } else if (it.value().typeId() == QMetaType::QVariantList) {
            // The sizes must agree before the loop, because it indexes the expected list by
            // positions of the actual one.
            QCOMPARE(value.toList().size(), it.value().toList().size());
            for (qsizetype i = 0; i < value.toList().size(); ++i)
                QCOMPARE(value.toList().at(i).toString(), it.value().toList().at(i).toString());
        } else {
            QVERIFY2(value.toString() == it.value().toString(), qPrintable(key + QStringLiteral(" = ") + value.toString()));
        }
    }
}

QStringList keywordsIn(const QVariantMap &properties)
{
    // A missing dictionary or a missing entry turns into an empty map or list here, so having no
    // keywords and having no IPTC data give the same result.
    return properties.value(ImageProperties::iptcDictionary).toMap().value(QStringLiteral("Keywords")).toStringList();
}

// A JPEG whose only metadata is the XMP packet given, in its APP1 segment.
QByteArray jpegWithXmp(const QByteArray &packet)
{
    // The identifier has 28 characters; the length 29 takes in the terminating zero byte, which
    // must stand between it and the packet.
    const QByteArray body = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet;
    QByteArray segment("\xFF\xE1", 2);
    // The segment length is big-endian and counts its own two bytes but not the marker. A packet
    // of 300 bytes gives a body of 329 and a length of 331, written as 01 4B. Two bytes hold at
    // most 65535, so the packet may have up to 65504 bytes.
    segment += char((body.size() + 2) >> 8);
    segment += char((body.size() + 2) & 0xFF);
    const QByteArray plain = encoded(quadrants(8, 8), jpeg);
    // The first two bytes are the start-of-image marker, which has to stay in front; the new
    // segment goes directly after it.
    return plain.left(2) + segment + body + plain.mid(2);
}

// The XMP packet of an encoded file, where it is stored as text (not compressed).
QByteArray xmpPacketOf(const QByteArray &data)
{
    // The search for the closing tag starts at the opening one, and is skipped when there is none.
    // The result includes both tags; if either is missing it is empty, which callers take as no
    // packet.
    const qsizetype start = data.indexOf("<x:xmpmeta");
    const QByteArray end("</x:xmpmeta>");
    const qsizetype stop = start < 0 ? -1 : data.indexOf(end, start);
    return stop < 0 ? QByteArray() : data.mid(start, stop + end.size() - start);
}

} // namespace

void ImageDestinationTest::roundTrip_data()
{
    QTest::addColumn<QString>("type");
    // How far a corner's colour may drift: 0 where the pixels must come back exactly, 8 for GIF
    // with its limited palette, 24 for the types that are compressed with loss.
    QTest::addColumn<int>("tolerance");
    QTest::newRow("JPEG") << jpeg << 24;
    QTest::newRow("PNG") << png << 0;
    QTest::newRow("TIFF") << tiff << 0;
    QTest::newRow("GIF") << QStringLiteral("com.compuserve.gif") << 8;
    QTest::newRow("JPEG 2000") << jpeg2000 << 24;
    QTest::newRow("BMP") << QStringLiteral("com.microsoft.bmp") << 0;
    QTest::newRow("PDF") << QStringLiteral("com.adobe.pdf") << 24;
}

void ImageDestinationTest::roundTrip()
{
    QFETCH(QString, type);
    QFETCH(int, tolerance);
    // Width and height differ, so an exchange of the two would fail the size check.
    const QImage original = quadrants(40, 30);
    // Metadata is given to every type; the ones without a place for it leave it out.
    const ImageSource source = ImageSource::fromData(encoded(original, type, sampleMetadata()));
    // The source is given bytes alone, so the type has to be recognised from the content.
    QCOMPARE(source.type(), type);
    const QImage decoded = source.image(0).toImage();
    QCOMPARE(decoded.size(), original.size());
    for (Corner corner : {TopLeft, TopRight, BottomLeft, BottomRight})
        QVERIFY2(nearlyEqual(cornerColor(decoded, corner), cornerColor(original, corner), tolerance),
                 qPrintable(cornerColor(decoded, corner).name()));
}

void ImageDestinationTest::alpha()
{
    const QImage translucent = quadrants(20, 20, true);
    const QImage keptAlpha = ImageSource::fromData(encoded(translucent, png)).image(0).toImage();
    // PNG must return the alpha exactly, hence an equality check and no tolerance.
    QCOMPARE(cornerColor(keptAlpha, TopLeft).alpha(), 128);
    // JPEG has no alpha: half-transparent red shows on white.
    const QImage onWhite = ImageSource::fromData(encoded(translucent, jpeg)).image(0).toImage();
    // With an alpha of 128, green and blue get 255 * (1 - 128 / 255) = 127 from the white behind,
    // while red stays at 255.
    QVERIFY2(nearlyEqual(cornerColor(onWhite, TopLeft), QColor(255, 127, 127)), qPrintable(cornerColor(onWhite, TopLeft).name()));
}

void ImageDestinationTest::jpegOptions()
{
    // Turned, so that there are edges for the quality to keep or lose.
    const Bitmap bitmap = Bitmap::fromImage(quadrants(64, 64).transformed(QTransform().rotate(30)));
    // One destination serves all three encodings, and its settings last from one call of data() to
    // the next.
    ImageDestination destination(jpeg);
    destination.setQuality(0.2);
    const QByteArray small = destination.data(bitmap);
    destination.setQuality(1.0);
    const QByteArray large = destination.data(bitmap);
    QVERIFY(small.size() < large.size());
    // A progressive JPEG has a start-of-frame 2 marker, a baseline one only start-of-frame 0.
    QVERIFY(!large.contains(QByteArray("\xFF\xC2", 2)));
    // Only this setting changes, since the quality is still 1.0; the bytes in large were made
    // before it and so show that baseline is the default.
    destination.setProgressive(true);
    QVERIFY(destination.data(bitmap).contains(QByteArray("\xFF\xC2", 2)));
}

void ImageDestinationTest::tiffCompression_data()
{
    // The code in asked goes to setCompression, and written is the code expected in the finished
    // file. They differ in the last row alone, where 7 is asked for and 1 is written.
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("written");
    QTest::newRow("none") << 1 << 1;
    QTest::newRow("LZW") << 5 << 5;
    QTest::newRow("PackBits") << 32773 << 32773;
    QTest::newRow("unknown code means none") << 7 << 1;
}

void ImageDestinationTest::tiffCompression()
{
    QFETCH(int, asked);
    QFETCH(int, written);
    ImageDestination destination(tiff);
    destination.setCompression(asked);
    const QByteArray data = destination.data(Bitmap::fromImage(quadrants(16, 16)));
    // The code is taken from the file's own tag as read back, so the test sees what was stored and
    // not what the destination remembers.
    const QVariantMap tiffProperties = ImageSource::fromData(data).properties(0).value(ImageProperties::tiffDictionary).toMap();
    QCOMPARE(tiffProperties.value(QStringLiteral("Compression")).toInt(), written);
}

void ImageDestinationTest::cmykStaysWhereTheTypeHasIt()
{
    const Bitmap cmyk = ImageSource::fromData(cmykJpeg(8, 8)).image(0);
    // Confirms the starting point: if the bitmap were already RGB, the checks below would not show
    // whether CMYK is kept.
    QCOMPARE(cmyk.model(), platform::ColorSpace::Model::CMYK);
    // Encodes the same bitmap as the given type and returns the colour model that the reader
    // reports for the result.
    const auto modelAfter = [&](const QString &type) {
        return ImageSource::fromData(ImageDestination(type).data(cmyk)).properties(0).value(ImageProperties::colorModel).toString();
    };
    QCOMPARE(modelAfter(tiff), ImageProperties::colorModelCMYK);
    QCOMPARE(modelAfter(jpeg), ImageProperties::colorModelCMYK);
    // PNG has no CMYK form, so the pixels have to be converted on the way out.
    QCOMPARE(modelAfter(png), ImageProperties::colorModelRGB);
}

void ImageDestinationTest::metadata_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("JPEG") << jpeg;
    QTest::newRow("TIFF") << tiff;
    QTest::newRow("PNG") << png;
    QTest::newRow("JPEG 2000") << jpeg2000;
}

void ImageDestinationTest::metadata()
{
    QFETCH(QString, type);
    const QVariantMap written = sampleMetadata();
    const QByteArray data = encoded(quadrants(16, 16), type, written);
    // The type is the root of the path in failure messages, so they tell which format lost a
    // value.
    compareMaps(ImageSource::fromData(data).properties(0), written, type);
    // The IPTC block says its text is UTF-8 (coded character set 1:90 = ESC % G), so readers
    // that take Latin-1 by default read it right too. PNG and JPEG 2000 keep the block encoded.
    if (type == jpeg || type == tiff)
        QVERIFY(data.contains(QByteArray("\x1C\x01\x5A\x00\x03\x1B%G", 8)));
}

void ImageDestinationTest::keywordsSurviveSaving_data()
{
    QTest::addColumn<QString>("type");
    // A QVariant column lets the rows hand over keywords both as a QStringList and as a
    // QVariantList, two forms that must be saved alike.
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<QStringList>("expected");
    // The words mix letters that take two and three bytes in UTF-8 with characters that XML must
    // escape, so both the byte lengths in IPTC and the escaping in XMP are put to use.
    const QStringList several{QStringLiteral("Stra\u00DFe"), QStringLiteral("\u6771\u4EAC"), QStringLiteral("\u00C6r\u00F8 \u2013 \u00D8st"),
                              QStringLiteral("salt & <pepper>"), QStringLiteral("sea")};
    // Five rows for each of three types, with the type in the row name because names should be
    // distinct.
    for (const QString &type : {jpeg, png, tiff}) {
        const char *name = type == jpeg ? "JPEG" : type == png ? "PNG" : "TIFF";
        QTest::addRow("%s, none", name) << type << QVariant(QStringList()) << QStringList();
        QTest::addRow("%s, one", name) << type << QVariant(QStringList{QStringLiteral("dune")}) << QStringList{QStringLiteral("dune")};
        QTest::addRow("%s, several in a string list", name) << type << QVariant(several) << several;
        QTest::addRow("%s, several in a variant list", name) << type << QVariant(QVariantList(several.cbegin(), several.cend())) << several;
        // A blank keyword would only be an empty dataset.
        QTest::addRow("%s, blanks left out", name) << type << QVariant(QStringList{QStringLiteral(" "), QStringLiteral("sky"), QString()})
                                                  << QStringList{QStringLiteral("sky")};
    }
}

void ImageDestinationTest::keywordsSurviveSaving()
{
    QFETCH(QString, type);
    QFETCH(QVariant, held);
    QFETCH(QStringList, expected);
    // City keeps the IPTC dictionary filled even in the rows without keywords, so those rows still
    // write metadata and can show that no XMP packet comes of it.
    const QVariantMap properties{{ImageProperties::iptcDictionary, QVariantMap{{QStringLiteral("Keywords"), held},
                                                                              {QStringLiteral("City"), QStringLiteral("Ni\u00E9vroz")}}}};
    // Both ways a save writes metadata: into the encoded bytes, and into a file written
    // before (a large picture streamed to its file).
    const QByteArray whole = encoded(quadrants(16, 16), type, properties);
    // Declared before the file, so it is destroyed after it: the file is closed by the time the
    // folder is removed.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(encoded(quadrants(16, 16), type)) > 0);
    // Closing flushes the buffered bytes; writeFile opens the picture by its path and needs all of
    // it on disk.
    file.close();
    QString message;
    QVERIFY2(platform::ExifMetadata::writeFile(path, properties, &message), qPrintable(message));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray inPlace = file.readAll();

    for (const QByteArray &data : {whole, inPlace}) {
        // The order counts as well as the content, since string lists are compared item by item.
        QCOMPARE(keywordsIn(ImageSource::fromData(data).properties(0)), expected);
        // The XMP subject says the same, alone: a reader of XMP only finds every keyword.
        const QByteArray packet = xmpPacketOf(data);
        // A packet must be there exactly when keywords are expected, so neither a missing packet
        // nor an empty leftover one passes.
        QCOMPARE(packet.isEmpty(), expected.isEmpty());
        if (!packet.isEmpty())
            QCOMPARE(keywordsIn(platform::ExifMetadata::readData(jpegWithXmp(packet))), expected);
    }
}

// Covers the way from XMP to IPTC: the packet has three list items, the middle one blank, and two
// keywords must come out.
void ImageDestinationTest::keywordsKeptOnlyInXmp()
{
    // As several programs keep them: in XMP, with no IPTC block.
    const QByteArray packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                              "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:subject><rdf:Bag>"
                              "<rdf:li>Gen\xC3\xA8ve</rdf:li><rdf:li> </rdf:li><rdf:li>lake</rdf:li>"
                              "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>";
    // The whole property map is kept, because it is handed back to the encoder below just as a
    // program would do when it opens and saves a picture.
    const QVariantMap read = ImageSource::fromData(jpegWithXmp(packet)).properties(0);
    const QStringList keywords{QStringLiteral("Gen\u00E8ve"), QStringLiteral("lake")};
    QCOMPARE(keywordsIn(read), keywords);
    // A save writes them into IPTC as well.
    const QByteArray saved = encoded(quadrants(8, 8), jpeg, read);
    QVERIFY(saved.contains("\x1C\x02\x19\x00\x04lake"));
    QCOMPARE(keywordsIn(ImageSource::fromData(saved).properties(0)), keywords);
}

void ImageDestinationTest::resolutionSurvives_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("withMetadata");
    // These types are tried twice, as metadata brings a second place for the resolution that must
    // agree with the first. BMP has no place for metadata and gets one row.
    for (const QString &type : {jpeg, png, tiff, jpeg2000}) {
        QTest::addRow("%s", qPrintable(type)) << type << false;
        QTest::addRow("%s with metadata", qPrintable(type)) << type << true;
    }
    QTest::newRow("BMP") << QStringLiteral("com.microsoft.bmp") << false;
}

void ImageDestinationTest::resolutionSurvives()
{
    QFETCH(QString, type);
    QFETCH(bool, withMetadata);
    // Different on each axis, so that a swap shows.
    QVariantMap properties{{ImageProperties::dpiWidth, 300.0}, {ImageProperties::dpiHeight, 150.0}};
    // The sample metadata holds no resolution tags of its own, so those checked at the end must
    // have been derived from the two dpi values.
    if (withMetadata)
        properties.insert(sampleMetadata());
    const QByteArray data = encoded(quadrants(16, 16), type, properties);
    const QVariantMap read = ImageSource::fromData(data).properties(0);
    // BMP keeps whole dots per metre.
    QVERIFY2(std::abs(read.value(ImageProperties::dpiWidth).toDouble() - 300) < 0.05,
             qPrintable(read.value(ImageProperties::dpiWidth).toString()));
    // As an example of the rounding, 150 dots per inch are 5905.5 per metre; stored as 5906 they
    // read back as about 150.012, well inside 0.05.
    QVERIFY2(std::abs(read.value(ImageProperties::dpiHeight).toDouble() - 150) < 0.05,
             qPrintable(read.value(ImageProperties::dpiHeight).toString()));
    // The Exif block (a TIFF file's own tags), where there is one, says the same.
    if (withMetadata) {
        const QVariantMap tiffTags = read.value(ImageProperties::tiffDictionary).toMap();
        // Unit 3 means dots per centimetre, so 300 per inch would be stored as about 118.11 and is
        // multiplied by 2.54 here. Any other value, or a missing unit, counts as inches.
        const double perInch = tiffTags.value(QStringLiteral("ResolutionUnit")).toLongLong() == 3 ? 2.54 : 1.0;
        QVERIFY(std::abs(tiffTags.value(QStringLiteral("XResolution")).toDouble() * perInch - 300) < 0.05);
        QVERIFY(std::abs(tiffTags.value(QStringLiteral("YResolution")).toDouble() * perInch - 150) < 0.05);
    }
}

void ImageDestinationTest::jpeg2000ResolutionBox()
{
    // Written once more, the box is replaced, not repeated; resolutions that need other
    // exponents come back too.
    QByteArray data = encoded(quadrants(16, 16), jpeg2000, {{ImageProperties::dpiWidth, 72.0}, {ImageProperties::dpiHeight, 72.0}});
    // The file already has a box for 72 dpi at this point. 2400 dots per inch are about 94488 per
    // metre, more than a 16-bit numerator can hold without an exponent, while 0.5 is only about
    // 19.7 per metre.
    QVERIFY(platform::Jpeg2000Resolution::write(data, 2400, 0.5));
    // The space is part of the box name and keeps the inner boxes, whose names also begin with
    // res, out of the count.
    QCOMPARE(data.count("res "), 1);
    // The buffer works on data itself and not on a copy, so data has to outlive it and stay
    // unchanged while it is read.
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const std::optional<platform::Size> dpi = platform::Jpeg2000Resolution::read(buffer);
    // Must come before the next check, which reads through the optional.
    QVERIFY(dpi);
    QVERIFY2(std::abs(dpi->width - 2400) < 1e-6 && std::abs(dpi->height - 0.5) < 1e-6, qPrintable(QString::number(dpi->width)));
    // The picture must still decode after its header was rewritten with a box in it.
    QVERIFY(!ImageSource::fromData(data).image(0).isNull());

    // What is not a JP2 file is left alone; a JP2 file cut inside its header reads as none.
    QByteArray notJp2 = encoded(quadrants(8, 8), png);
    // A cheap shared copy; if write changed its argument, that one would detach and the comparison
    // would show it.
    const QByteArray unchanged = notJp2;
    QVERIFY(!platform::Jpeg2000Resolution::write(notJp2, 300, 300));
    QCOMPARE(notJp2, unchanged);
    // Ends the data halfway through the box name, after its first two letters, so the reader meets
    // a box header that is not complete.
    QByteArray cut = data.left(data.indexOf("res ") + 2);
    QBuffer cutBuffer(&cut);
    QVERIFY(cutBuffer.open(QIODevice::ReadOnly));
    QVERIFY(!platform::Jpeg2000Resolution::read(cutBuffer));
}

void ImageDestinationTest::writingFiles()
{
    QTemporaryDir folder;
    const Bitmap bitmap = Bitmap::fromImage(quadrants(10, 10));
    const QString path = folder.filePath(QStringLiteral("out.png"));
    QVERIFY(ImageDestination(png).writeToFile(path, bitmap));
    QCOMPARE(ImageSource::fromFile(path).type(), png);

    // The same object serves all three failures. Each expects a different code, so one left over
    // from the step before cannot pass for the next.
    platform::Error error;
    // The folder named missing is never created, so the file cannot be opened; the failure must be
    // reported and not lead to a new folder.
    QVERIFY(!ImageDestination(png).writeToFile(folder.filePath(QStringLiteral("missing/out.png")), bitmap, &error));
    QCOMPARE(error.code(), qint64(platform::ImageError::WriteFailed));
    // Encoding into memory signals failure by empty bytes, with the reason in the error: first a
    // type that cannot be written, then a bitmap without pixels.
    QVERIFY(ImageDestination(QStringLiteral("public.heic")).data(bitmap, &error).isEmpty());
    QCOMPARE(error.code(), qint64(platform::ImageError::UnsupportedType));
    QVERIFY(ImageDestination(png).data(Bitmap(), &error).isEmpty());
    QCOMPARE(error.code(), qint64(platform::ImageError::EncodeFailed));
}
