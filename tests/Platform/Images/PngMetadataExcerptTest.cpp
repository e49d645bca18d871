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

const QByteArray signature("\x89PNG\r\n\x1a\n", 8);

// Little-endian Exif of two entries: the camera's make and orientation 6.
QByteArray exifWithMakeAndOrientation()
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    auto append16 = [&tiff](quint16 value) { tiff.append(char(value & 0xff)).append(char(value >> 8)); };
    auto append32 = [&](quint32 value) { append16(quint16(value & 0xffff)); append16(quint16(value >> 16)); };
    append16(2);
    append16(0x010f); append16(2); append32(6); append32(8 + 2 + 2 * 12 + 4);
    append16(0x0112); append16(3); append32(1); append16(6); append16(0);
    append32(0);
    tiff.append("Maker\0", 6);
    return tiff;
}

// A PNG whose image data is cut into many chunks and whose Exif comes after them, as some
// writers place it.
QByteArray pngWithExifAfterItsImageData()
{
    const QByteArray whole = encoded(quadrants(300, 200), QStringLiteral("public.png"));
    const qsizetype idat = whole.indexOf("IDAT") - 4;
    const quint32 length = qFromBigEndian<quint32>(whole.constData() + idat);
    const QByteArray data = whole.mid(idat + 8, length);
    QByteArray png = whole.left(idat);
    for (qsizetype at = 0; at < data.size(); at += 64)
        png += pngChunk("IDAT", data.mid(at, 64));
    png += pngChunk("eXIf", exifWithMakeAndOrientation());
    png += pngChunk("IEND", {});
    return png;
}

QString written(const QTemporaryDir &folder, const QByteArray &bytes)
{
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

void PngMetadataExcerptTest::metadataReadsAsFromTheWholeFile()
{
    QTemporaryDir folder;
    const QByteArray png = pngWithExifAfterItsImageData();
    QVERIFY(png.count("IDAT") > 10);
    const QString path = written(folder, png);
    QVERIFY(!path.isEmpty());

    const QByteArray excerpt = PngMetadataExcerpt::fromFile(path);
    QCOMPARE(excerpt.count("IDAT"), 1);
    QVERIFY(excerpt.size() < png.size() / 4);
    QVERIFY(excerpt.endsWith(pngChunk("IEND", {})));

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
    QTest::newRow("cut short before its end") << png.left(png.size() - 20);
    QTest::newRow("no end chunk") << png.left(png.size() - 12);
    QByteArray overlong = png;
    qToBigEndian(quint32(png.size()), overlong.data() + 8);
    QTest::newRow("a length beyond the file") << overlong;
    QByteArray huge = png;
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
