#include "tests/Platform/Images/ImageRegionReaderTest.h"

#include "Platform/Images/ImageError.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Operations/OperationQueue.h"
#include "tests/Platform/Images/TestImages.h"

#include <QBuffer>
#include <QImage>
#include <QScopeGuard>
#include <QTest>

#include <vips/vips.h>

using platform::ImageRegionReader;
using platform::ImageSource;
using platform::Rect;
using namespace tl::test;

void ImageRegionReaderTest::regionsHoldTheirQuadrant_data()
{
    QTest::addColumn<QByteArray>("data");
    // 80 x 60 in quadrants; BMP is read through Qt, the others through libvips.
    const QImage picture = quadrants(80, 60);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    QTest::newRow("PNG") << encoded(picture, QStringLiteral("public.png"));
    QTest::newRow("JPEG") << encoded(picture, QStringLiteral("public.jpeg"));
    QTest::newRow("TIFF") << encoded(picture, QStringLiteral("public.tiff"));
    QTest::newRow("BMP") << bmp;
}

void ImageRegionReaderTest::regionsHoldTheirQuadrant()
{
    QFETCH(QByteArray, data);
    const ImageRegionReader reader = ImageSource::fromData(data).regionReader(0);
    QVERIFY(!reader.isNull());
    QCOMPARE(reader.width(), 80);
    QCOMPARE(reader.height(), 60);
    QVERIFY(reader.prepare());
    QVERIFY(reader.isPrepared());

    // Rectangles are y up: the bottom-left quadrant (blue) starts at the origin. Each region
    // is cut at whole pixels inside its quadrant, away from the codec's blurred edges.
    struct Part
    {
        Rect rect;
        QColor colour;
    };
    const Part parts[] = {{Rect(2, 2, 30, 20), Qt::blue},
                          {Rect(45, 3, 30, 20), Qt::yellow},
                          {Rect(4, 36, 30, 20), Qt::red},
                          {Rect(46, 35, 30.5, 20.5), Qt::green}};
    for (const Part &part : parts) {
        const QImage region = reader.region(part.rect).toImage();
        QCOMPARE(region.size(), QSize(int(std::ceil(part.rect.size.width)), int(std::ceil(part.rect.size.height))));
        for (Corner corner : {TopLeft, TopRight, BottomLeft, BottomRight})
            QVERIFY2(nearlyEqual(cornerColor(region, corner), part.colour),
                     qPrintable(cornerColor(region, corner).name()));
    }
    // Clipped to the image, and nothing outside it.
    QCOMPARE(reader.region(Rect(70, 50, 100, 100)).toImage().size(), QSize(10, 10));
    platform::Error error;
    QVERIFY(reader.region(Rect(100, 100, 10, 10), &error).isNull());
    QCOMPARE(error.code(), qint64(platform::ImageError::NoSuchImage));
}

void ImageRegionReaderTest::damagedPixelsFailEveryRead()
{
    // The header is whole, the pixels are cut short: the reader opens, but its decode fails,
    // once, with the reason, and every read after it fails at once.
    const QByteArray whole = encoded(quadrants(400, 300), QStringLiteral("public.png"));
    const ImageRegionReader reader = ImageSource::fromData(whole.left(whole.size() / 2)).regionReader(0);
    QVERIFY(!reader.isNull());
    platform::Error error;
    QVERIFY(!reader.prepare(&error));
    QCOMPARE(error.code(), qint64(platform::ImageError::DecodeFailed));
    QVERIFY(reader.prepareFailed());
    QVERIFY(reader.region(Rect(0, 0, 10, 10)).isNull());
}

void ImageRegionReaderTest::decodeLeftOnTheMainThreadGoesOnAWorker()
{
    // The decode of a picture this small is kept in libvips' own (counted) memory; a large one
    // in a temporary file, whose removal would hold the main thread.
    const QByteArray png = encoded(quadrants(1000, 800), QStringLiteral("public.png"));
    const size_t decodeBytes = 1000 * 800 * 3;
    platform::OperationQueue &queue = ImageRegionReader::releaseQueue();
    queue.setSuspended(true);
    const auto resume = qScopeGuard([&queue] { queue.setSuspended(false); });
    const size_t before = vips_tracked_get_mem();
    {
        const ImageRegionReader reader = ImageSource::fromData(png).regionReader(0);
        QVERIFY(reader.prepare());
        QVERIFY(vips_tracked_get_mem() >= before + decodeBytes);
        QCOMPARE(queue.operationCount(), 0);
    }
    // The last reader went on this thread: the decode waits for the queue, still whole.
    QCOMPARE(queue.operationCount(), 1);
    QVERIFY(vips_tracked_get_mem() >= before + decodeBytes);
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    QVERIFY(vips_tracked_get_mem() < before + decodeBytes);
}
