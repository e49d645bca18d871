/*
 * Encodes lists of bitmaps with AnimatedGIFDestination and decodes the bytes with Qt's GIF reader,
 * so that size, timing, looping and colours are judged from the finished file. The first two tests
 * expect data and compare frames in order, since QImageReader moves on with each read. The last
 * one expects an empty result together with an error. Colours are compared with a tolerance
 * because a GIF palette holds at most 256 of them.
 */
#include "tests/Platform/Images/AnimatedGIFDestinationTest.h"

#include "Platform/Images/AnimatedGIFDestination.h"
#include "Platform/Images/Bitmap.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

namespace {

platform::Bitmap filled(int width, int height, const QColor &color,
                        QImage::Format format = QImage::Format_RGB32)
{
    // The default format has no alpha; a translucent colour needs one that stores it, such as the
    // ARGB32 passed for the blue frame.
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
    // Blue at alpha 128 over white leaves 255 * 127 / 255 = 127 of red and green, while blue stays
    // at 255.
    const QColor expected[] = {Qt::red, Qt::green, QColor(127, 127, 255)};
    for (const QColor &color : expected) {
        const QImage frame = reader.read();
        QCOMPARE(frame.size(), QSize(40, 30));
        // The delay goes in as hundredths of a second, so 25 reads back as 250 milliseconds.
        QCOMPARE(reader.nextImageDelay(), 250);
        const QColor shown = frame.pixelColor(20, 15);
        QVERIFY2(std::abs(shown.red() - color.red()) < 8 && std::abs(shown.green() - color.green()) < 8 &&
                     std::abs(shown.blue() - color.blue()) < 8,
                 qPrintable(shown.name()));
    }

    // Played three times: shown, then repeated twice, as GIF readers count.
    QBuffer again;
    again.setData(platform::AnimatedGIFDestination::data(frames.mid(0, 2), 1, 3));
    QImageReader counted(&again, "gif");
    QCOMPARE(counted.imageCount(), 2);
    QCOMPARE(counted.loopCount(), 2);
}

void AnimatedGIFDestinationTest::everyFrameKeepsItsColours()
{
    // Each frame a ramp of its own hue, so that colours seen only in later frames, or only in
    // a few rows of each, must still find a place in the one palette all frames share. The
    // frames hold enough pixels that the palette is found from a sample of them, and are
    // enough to be encoded in parts.
    QList<QImage> ramps;
    // Hues are 15 degrees apart, from 0 to 345, so no two frames share one.
    for (int k = 0; k < 24; ++k) {
        QImage ramp(320, 280, QImage::Format_RGB32);
        for (int y = 0; y < ramp.height(); ++y) {
            for (int x = 0; x < ramp.width(); ++x) {
                // The level runs from 0 to 159: the upper 260 rows take brightness 60 to 219 and
                // the last 20 rows 255 down to 96, so brightness above 219 occurs in those few
                // rows only.
                const int level = x / 2;
                ramp.setPixelColor(x, y, QColor::fromHsv(k * 15, 255, y < 260 ? 60 + level : 255 - level));
            }
        }
        ramps.append(ramp);
    }
    QList<platform::Bitmap> frames;
    for (const QImage &ramp : std::as_const(ramps))
        frames.append(platform::Bitmap::fromImage(ramp));
    platform::Error error;
    const QByteArray gif = platform::AnimatedGIFDestination::data(frames, 10, 0, &error);
    QVERIFY2(!gif.isEmpty(), qPrintable(error.localizedDescription()));
    QBuffer buffer;
    buffer.setData(gif);
    QImageReader reader(&buffer, "gif");
    QCOMPARE(reader.imageCount(), ramps.size());
    for (qsizetype k = 0; k < ramps.size(); ++k) {
        const QImage &ramp = ramps[k];
        const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(frame.size(), ramp.size());
        double difference = 0;
        for (int y = 0; y < ramp.height(); ++y) {
            for (int x = 0; x < ramp.width(); ++x) {
                const QRgb want = ramp.pixel(x, y);
                const QRgb got = frame.pixel(x, y);
                difference += std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got)) +
                              std::abs(qBlue(want) - qBlue(got));
            }
        }
        // The mean covers the three channels of one frame's pixels, so that a badly matched frame
        // cannot hide among 23 good ones.
        const double mean = difference / (3.0 * ramp.width() * ramp.height());
        QVERIFY2(mean < 6, qPrintable(QStringLiteral("mean error %1 in frame %2").arg(mean).arg(k)));
    }
}

void AnimatedGIFDestinationTest::refusesWhatMakesNoAnimation_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("sameSize");
    QTest::addColumn<int>("delay");
    // Each row breaks one rule and keeps the others, so that a failure points to the rule
    // concerned.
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
    // Without sameSize the first frame is 40 wide and those after it 41.
    for (int i = 0; i < count; ++i)
        frames.append(filled(sameSize || i == 0 ? 40 : 41, 30, Qt::red));
    platform::Error error;
    QVERIFY(platform::AnimatedGIFDestination::data(frames, delay, 0, &error).isEmpty());
    QVERIFY(!error.isNull());
}
