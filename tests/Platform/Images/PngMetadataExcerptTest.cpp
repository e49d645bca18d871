/*
 * Compares the metadata read through a PNG excerpt with what the reader makes of the whole file.
 * The helpers build PNGs by hand: a real encoding is taken apart, its image data cut into small
 * chunks, and Exif or text chunks put before or after them. One test expects an excerpt with the
 * image data left out; the other damages the chunk structure, expects an empty excerpt, and checks
 * that reading by path still gives the result of the whole bytes.
 */
#include "tests/Platform/Images/PngMetadataExcerptTest.h"

#include "Platform/Images/ExifMetadata.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/PngMetadataExcerpt.h"
#include "tests/Platform/Images/TestImages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace platform;
using namespace tl::test;

namespace {

// The length is given because the signature is raw bytes, not text to be measured.
const QByteArray signature("\x89PNG\r\n\x1a\n", 8);

// Little-endian Exif of two entries: the camera's make and orientation 6.
QByteArray exifWithMakeAndOrientation()
{
    // The literal holds zero bytes, so its length of 8 must be stated or it would end after the
    // asterisk. Its last four bytes say that the directory starts at offset 8.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    auto append16 = [&tiff](quint16 value) { tiff.append(char(value & 0xff)).append(char(value >> 8)); };
    auto append32 = [&](quint32 value) { append16(quint16(value & 0xffff)); append16(quint16(value >> 16)); };
    append16(2);
    // A text of 6 bytes does not fit the entry's four-byte value field, so an offset stands there:
    // 8 for the header, 2 for the count, 2 * 12 for the entries and 4 for the next-directory link
    // make 38, where "Maker" is appended below.
    append16(0x010f); append16(2); append32(6); append32(8 + 2 + 2 * 12 + 4);
    // A single 16-bit value sits in the entry itself, in the first two bytes of the value field;
    // the other two are padding.
    append16(0x0112); append16(3); append32(1); append16(6); append16(0);
    append32(0);
    tiff.append("Maker\0", 6);
    return tiff;
}

// A PNG whose image data is cut into many chunks, with `before` and `after` around them.
QByteArray pngAroundChunkedData(const QByteArray &before, const QByteArray &after)
{
    const QByteArray whole = encoded(quadrants(300, 200), QStringLiteral("public.png"));
    // A chunk's length stands in the four bytes before its type, so this is where the chunk
    // begins, and its body starts 8 bytes further on.
    const qsizetype idat = whole.indexOf("IDAT") - 4;
    const quint32 length = qFromBigEndian<quint32>(whole.constData() + idat);
    const QByteArray data = whole.mid(idat + 8, length);
    QByteArray png = whole.left(idat) + before;
    // The last piece may be shorter than 64 bytes, since mid() stops at the end of the data.
    // pngChunk gives each piece its own length and checksum, so the result is still a valid PNG.
    for (qsizetype at = 0; at < data.size(); at += 64)
        png += pngChunk("IDAT", data.mid(at, 64));
    return png + after + pngChunk("IEND", {});
}

// Exif after the image data, as some writers place it.
QByteArray pngWithExifAfterItsImageData()
{
    return pngAroundChunkedData({}, pngChunk("eXIf", exifWithMakeAndOrientation()));
}

// Returns an empty path when the file could not be written in full. The file is closed on return,
// so the caller reads complete contents.
QString written(const QTemporaryDir &folder, const QByteArray &bytes)
{
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

void PngMetadataExcerptTest::metadataReadsAsFromTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("png");
    const QByteArray exif = pngChunk("eXIf", exifWithMakeAndOrientation());
    const QByteArray note = pngChunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(64, 'n'));
    QTest::newRow("Exif before the image data") << pngAroundChunkedData(exif, note);
    QTest::newRow("Exif after the image data") << pngAroundChunkedData(note, exif);
    // More after the image data than the end of the file that is searched first.
    const QByteArray longNote = pngChunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(1100 * 1024, 'n'));
    QTest::newRow("Exif before a long text after the image data") << pngAroundChunkedData({}, exif + longNote);
}

void PngMetadataExcerptTest::metadataReadsAsFromTheWholeFile()
{
    QFETCH(QByteArray, png);
    QTemporaryDir folder;
    // Guards the test's own input: with few image data chunks, the check for a single one below
    // would prove little.
    QVERIFY(png.count("IDAT") > 10);
    const QString path = written(folder, png);
    QVERIFY(!path.isEmpty());

    const QByteArray excerpt = PngMetadataExcerpt::fromFile(path);
    QCOMPARE(excerpt.count("IDAT"), 1);
    QVERIFY(excerpt.contains("eXIf") && excerpt.contains("tEXtComment"));
    QVERIFY(excerpt.endsWith(pngChunk("IEND", {})));
    // Everything but the image data, in the file's order.
    QByteArray withoutImageData = png;
    // A chunk is 12 bytes longer than its body: length, type and checksum. After the removal the
    // next chunk's type stands at the same index, so the search goes on from `at` without skipping
    // one.
    for (qsizetype at = withoutImageData.indexOf("IDAT"); at >= 0; at = withoutImageData.indexOf("IDAT", at)) {
        const quint32 length = qFromBigEndian<quint32>(withoutImageData.constData() + at - 4);
        withoutImageData.remove(at - 4, 12 + qsizetype(length));
    }
    // The 12 bytes more are one image data chunk with an empty body.
    QCOMPARE(excerpt.size(), withoutImageData.size() + 12);

    const QVariantMap fromPath = ExifMetadata::readFile(path);
    const QVariantMap tiff = fromPath.value(ImageProperties::tiffDictionary).toMap();
    QCOMPARE(tiff.value(QStringLiteral("Make")).toString(), QStringLiteral("Maker"));
    // The same as the reader makes of the whole file.
    QCOMPARE(fromPath, ExifMetadata::readData(png));
}

void PngMetadataExcerptTest::brokenChunksLeaveTheWholeFileToTheReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray png = pngWithExifAfterItsImageData();
    QTest::newRow("not a PNG") << QByteArray("GIF89a") + png.mid(6);
    // The end chunk takes 12 of the 20 bytes; the other 8 are the Exif chunk's checksum and the
    // last four bytes of its body.
    QTest::newRow("cut short before its end") << png.left(png.size() - 20);
    QTest::newRow("no end chunk") << png.left(png.size() - 12);
    QByteArray overlong = png;
    // Offset 8 is the length of the first chunk, right after the signature. The whole file's size
    // counted from there must run past its end.
    qToBigEndian(quint32(png.size()), overlong.data() + 8);
    QTest::newRow("a length beyond the file") << overlong;
    QByteArray huge = png;
    // PNG limits a chunk's length to 2^31 - 1, and this is one more.
    qToBigEndian(quint32(0x80000000u), huge.data() + 8);
    QTest::newRow("a length beyond the format") << huge;
    QTest::newRow("only the signature") << signature;
}

void PngMetadataExcerptTest::brokenChunksLeaveTheWholeFileToTheReader()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    const QString path = written(folder, bytes);
    QVERIFY(!path.isEmpty());
    QVERIFY(PngMetadataExcerpt::fromFile(path).isEmpty());
    // Whatever the reader makes of the whole file, and no more.
    QCOMPARE(ExifMetadata::readFile(path), ExifMetadata::readData(bytes));
}
