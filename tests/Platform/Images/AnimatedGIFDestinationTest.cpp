#include "tests/Platform/Images/AnimatedGIFDestinationTest.h"

#include "Platform/Images/AnimatedGIFDestination.h"
#include "Platform/Images/Bitmap.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

namespace {

platform::Bitmap filled(int width, int height, const QColor &color, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(color);
    return platform::Bitmap::fromImage(image);
}

} // namespace

void AnimatedGIFDestinationTest::framesDelayAndLoopsReadBack()
{
    // Red, green, then a half-transparent blue that goes onto white.
    const QList<platform::Bitmap> frames{filled(40, 30, Qt::red), filled(40, 30, Qt::green),
                                         filled(40, 30, QColor(0, 0, 255, 128), QImage::Format_ARGB32)};
    platform::Error error;
    const QByteArray gif = platform::AnimatedGIFDestination::data(frames, 25, 0, &error);
    QVERIFY2(!gif.isEmpty(), qPrintable(error.localizedDescription()));
    QBuffer buffer;
    buffer.setData(gif);
    QImageReader reader(&buffer, "gif");
    QCOMPARE(reader.imageCount(), 3);
    QCOMPARE(reader.loopCount(), -1); // without end
    const QColor expected[] = {Qt::red, Qt::green, QColor(127, 127, 255)};
    for (const QColor &color : expected) {
        const QImage frame = reader.read();
        QCOMPARE(frame.size(), QSize(40, 30));
        QCOMPARE(reader.nextImageDelay(), 250);
        const QColor shown = frame.pixelColor(20, 15);
        QVERIFY2(std::abs(shown.red() - color.red()) < 8 && std::abs(shown.green() - color.green()) < 8
                     && std::abs(shown.blue() - color.blue()) < 8,
                 qPrintable(shown.name()));
    }

    // Played three times: shown, then repeated twice, as GIF readers count.
    QBuffer again;
    again.setData(platform::AnimatedGIFDestination::data(frames.mid(0, 2), 1, 3));
    QImageReader counted(&again, "gif");
    QCOMPARE(counted.imageCount(), 2);
    QCOMPARE(counted.loopCount(), 2);
}

void AnimatedGIFDestinationTest::refusesWhatMakesNoAnimation_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("sameSize");
    QTest::addColumn<int>("delay");
    QTest::newRow("no frames") << 0 << true << 10;
    QTest::newRow("frames of two sizes") << 2 << false << 10;
    QTest::newRow("no delay") << 2 << true << 0;
}

void AnimatedGIFDestinationTest::refusesWhatMakesNoAnimation()
{
    QFETCH(int, count);
    QFETCH(bool, sameSize);
    QFETCH(int, delay);
    QList<platform::Bitmap> frames;
    for (int i = 0; i < count; ++i)
        frames.append(filled(sameSize || i == 0 ? 40 : 41, 30, Qt::red));
    platform::Error error;
    QVERIFY(platform::AnimatedGIFDestination::data(frames, delay, 0, &error).isEmpty());
    QVERIFY(!error.isNull());
}
