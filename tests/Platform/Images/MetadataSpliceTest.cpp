#include "tests/Platform/Images/MetadataSpliceTest.h"

#include "Platform/Images/ExifMetadata.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Images/MetadataSplice.h"
#include "Platform/Types/TypeRegistry.h"
#include "tests/Platform/Images/TestImages.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace platform;
using namespace tl::test;

namespace {

// What a save writes into the file: a comment, the software, keywords and a resolution.
QVariantMap savedMetadata(const QString &comment)
{
    return {{ImageProperties::exifDictionary, QVariantMap{{QStringLiteral("UserComment"), comment}}},
            {ImageProperties::tiffDictionary, QVariantMap{{QStringLiteral("Software"), QStringLiteral("Splicer 1.0")}}},
            {ImageProperties::iptcDictionary,
             QVariantMap{{QStringLiteral("Keywords"), QVariantList{QStringLiteral("sea"), QStringLiteral("dune")}}}},
            {ImageProperties::dpiWidth, 300.0},
            {ImageProperties::dpiHeight, 300.0}};
}

// Pixels that do not compress, so that the image data outweighs everything else in a file.
QImage noise()
{
    QImage image(320, 240, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

// A PNG whose image data is cut into many chunks, with a text chunk after them.
QByteArray pngWithChunkedDataAndTextAfter()
{
    const QByteArray whole = encoded(noise(), TypeRegistry::pngType, savedMetadata(QStringLiteral("old")));
    // The encoder's image data, from however many chunks it wrote.
    const qsizetype first = whole.indexOf("IDAT") - 4;
    QByteArray data;
    qsizetype at = first;
    while (whole.mid(at + 4, 4) == "IDAT") {
        const quint32 length = qFromBigEndian<quint32>(whole.constData() + at);
        data += whole.mid(at + 8, length);
        at += 12 + qsizetype(length);
    }
    QByteArray png = whole.left(first);
    for (qsizetype from = 0; from < data.size(); from += 8192)
        png += pngChunk("IDAT", data.mid(from, 8192));
    return png + pngChunk("tEXt", QByteArray("Comment\0after", 13)) + pngChunk("IEND", {});
}

} // namespace

void MetadataSpliceTest::rewritesAsTheWholeFileWould_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("spliced");
    const QImage picture = noise();
    const QVariantMap old = savedMetadata(QStringLiteral("old"));
    QTest::newRow("PNG with metadata") << encoded(picture, TypeRegistry::pngType, old) << true;
    QTest::newRow("PNG without metadata") << encoded(picture, TypeRegistry::pngType) << true;
    QTest::newRow("PNG, image data in chunks, text after it") << pngWithChunkedDataAndTextAfter() << true;
    QTest::newRow("JPEG with metadata") << encoded(picture, TypeRegistry::jpegType, old) << true;
    QTest::newRow("JPEG without metadata") << encoded(picture, TypeRegistry::jpegType) << true;
    // Other types are rewritten whole, as before.
    QTest::newRow("TIFF") << encoded(picture, TypeRegistry::tiffType, old) << false;
}

void MetadataSpliceTest::rewritesAsTheWholeFileWould()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, spliced);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    const std::optional<MetadataSplice> splice = MetadataSplice::ofFile(path);
    QCOMPARE(bool(splice), spliced);
    // The part held in memory leaves the image data out.
    if (splice)
        QVERIFY2(splice->excerpt().size() < bytes.size() / 4,
                 qPrintable(QStringLiteral("%1 of %2").arg(splice->excerpt().size()).arg(bytes.size())));

    const QVariantMap metadata = savedMetadata(QStringLiteral("new"));
    QByteArray whole = bytes;
    QString message;
    QVERIFY2(ExifMetadata::write(whole, metadata, &message), qPrintable(message));
    QVERIFY2(ExifMetadata::writeFile(path, metadata, &message), qPrintable(message));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Byte for byte what the metadata writer makes of the whole file: every field, and the
    // image data untouched.
    QCOMPARE(written.size(), whole.size());
    QVERIFY(written == whole);
    const QImage pixels = ImageSource::fromData(bytes).image(0).toImage();
    QVERIFY(!pixels.isNull());
    QCOMPARE(ImageSource::fromData(written).image(0).toImage(), pixels);
    const QVariantMap read = ExifMetadata::readFile(path);
    QCOMPARE(read.value(ImageProperties::exifDictionary).toMap().value(QStringLiteral("UserComment")).toString(),
             QStringLiteral("new"));
    QCOMPARE(read.value(ImageProperties::iptcDictionary).toMap().value(QStringLiteral("Keywords")).toStringList(),
             (QStringList{QStringLiteral("sea"), QStringLiteral("dune")}));
}
