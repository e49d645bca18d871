#include "tests/Tessellaray/Core/TLDataTest.h"

#include "Tessellaray/Source/Core/TLData.h"

#include <QRandomGenerator>
#include <QTest>

#include <zlib.h>

namespace {

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace

void TLDataTest::gzipRoundTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("text") << QByteArray("Tessellaray keeps its print settings compressed.");
    // Incompressible and larger than one output step, so the buffers have to grow.
    QTest::newRow("random 100 KiB") << randomBytes(100 * 1024, 7);
    QTest::newRow("repetitive 1 MiB") << QByteArray(1024 * 1024, 'a');
}

void TLDataTest::gzipRoundTrip()
{
    QFETCH(QByteArray, data);
    const QByteArray compressed = TLData::dataCompressedWithGZIP(data);
    QVERIFY(compressed.size() > 2);
    QCOMPARE(quint8(compressed[0]), quint8(0x1f));
    QCOMPARE(quint8(compressed[1]), quint8(0x8b));
    QCOMPARE(TLData::dataDecompressedWithGZIP(compressed), data);
}

void TLDataTest::decompressesZlibStreams()
{
    const QByteArray text("a zlib stream, not gzip");
    uLongf size = compressBound(uLong(text.size()));
    QByteArray zlibStream(qsizetype(size), Qt::Uninitialized);
    QCOMPARE(compress(reinterpret_cast<Bytef *>(zlibStream.data()), &size,
                      reinterpret_cast<const Bytef *>(text.constData()), uLong(text.size())),
             Z_OK);
    zlibStream.truncate(qsizetype(size));
    QCOMPARE(TLData::dataDecompressedWithGZIP(zlibStream), text);

    QCOMPARE(TLData::dataCompressedWithGZIP(QByteArray()), QByteArray());
    QCOMPARE(TLData::dataDecompressedWithGZIP(QByteArray()), QByteArray());
}

void TLDataTest::refusesWhatIsNotACompleteStream_data()
{
    const QByteArray whole = TLData::dataCompressedWithGZIP(randomBytes(5000, 3));
    QByteArray damaged = whole;
    damaged[whole.size() / 2] = char(damaged[whole.size() / 2] ^ 0x55);
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("plain text") << QByteArray("not compressed at all");
    QTest::newRow("last bytes cut off") << whole.left(whole.size() - 5);
    QTest::newRow("header only") << whole.left(10);
    QTest::newRow("damaged in the middle") << damaged;
    QTest::newRow("one byte") << QByteArray("\x1f", 1);
}

void TLDataTest::refusesWhatIsNotACompleteStream()
{
    QFETCH(QByteArray, data);
    QVERIFY(TLData::dataDecompressedWithGZIP(data).isNull());
}
