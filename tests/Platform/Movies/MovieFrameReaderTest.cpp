#include "tests/Platform/Movies/MovieFrameReaderTest.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MovieFrameReader.h"
#include "tests/Support/TestMovies.h"

#include <QColorSpace>
#include <QImage>
#include <QTest>

#include <cmath>

using platform::MediaTime;
using platform::MediaTimeRange;
using platform::MovieAsset;
using platform::MovieFrameReader;
using platform::Size;

namespace {

constexpr int frameRate = 10;
constexpr int frameCount = 40;
constexpr int grey = 5; // the luma step from one frame of the counter movie to the next

MediaTime units(qint64 value)
{
    return MediaTime{value, 600, 0};
}

// The number of the counter movie's frame in the picture: frame n is grey at luma 16 + 5n.
int frameNumberOf(const QImage &image)
{
    const double shade = qGray(image.pixel(image.width() / 2, image.height() / 2));
    return int(std::lround(shade * 219.0 / 255.0 / grey));
}

// The frame of the counter movie shown at the time: the last one that starts at or before it.
int frameShownAt(qint64 value)
{
    return int(std::clamp<qint64>(value * frameRate / 600, 0, frameCount - 1));
}

} // namespace

void MovieFrameReaderTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_counter = m_folder.filePath(QStringLiteral("counter.mp4"));
    QVERIFY(tl::test::makeMovie(m_counter, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                            QStringLiteral("color=black:size=64x48:rate=%1:duration=%2").arg(frameRate).arg(frameCount / frameRate),
                                            QStringLiteral("-vf"), QStringLiteral("geq=lum='16+%1*N':cb=128:cr=128").arg(grey),
                                            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-bf"), QStringLiteral("3"),
                                            QStringLiteral("-g"), QString::number(frameRate), QStringLiteral("-sc_threshold"),
                                            QStringLiteral("0"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}));
    m_counterMkv = m_folder.filePath(QStringLiteral("counter.mkv"));
    QVERIFY(tl::test::makeMovie(m_counterMkv, {QStringLiteral("-i"), m_counter, QStringLiteral("-c"), QStringLiteral("copy")}));
    m_other = m_folder.filePath(QStringLiteral("other.mp4"));
    QVERIFY(tl::test::makeTestMovie(m_other, 96, 64, QStringLiteral("25"), 2));
}

void MovieFrameReaderTest::readsTheFrameOfEachTime_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<qint64>>("times"); // at scale 600
    QTest::addColumn<int>("mostSeeks");       // -1: any number
    QTest::addColumn<int>("threads");         // the reader's decoder threads, 0 for every core

    QList<qint64> tenths;
    for (qint64 t = 0; t < 2400; t += 30)
        tenths.append(t);
    QTest::newRow("an animation's steps") << QStringLiteral("mp4") << tenths << 1 << 0;
    QTest::newRow("an animation's steps, Matroska") << QStringLiteral("mkv") << tenths << 1 << 0;
    QTest::newRow("an animation's steps, one decoder thread") << QStringLiteral("mp4") << tenths << 1 << 1;
    QTest::newRow("a sheet's frames far apart") << QStringLiteral("mp4") << QList<qint64>{0, 700, 1400, 2100} << -1 << 0;
    QTest::newRow("the same time again, then within the frame")
        << QStringLiteral("mp4") << QList<qint64>{900, 900, 930, 959, 960} << 1 << 0;
    QTest::newRow("backwards") << QStringLiteral("mp4") << QList<qint64>{2000, 1900, 1250, 1200, 300, 0} << -1 << 0;
    // A key frame is decoded before the B-frames shown ahead of it: these times come after its
    // decoding time and before its showing time.
    QTest::newRow("just before key frames") << QStringLiteral("mp4") << QList<qint64>{540, 599, 1190, 1799, 1800, 2399} << -1 << 0;
    QTest::newRow("just before key frames, Matroska") << QStringLiteral("mkv") << QList<qint64>{540, 599, 1190, 1799} << -1 << 0;
    QTest::newRow("far jumps both ways") << QStringLiteral("mp4") << QList<qint64>{60, 2300, 120, 1500, 1560, 30} << -1 << 0;
    QTest::newRow("past the end and back") << QStringLiteral("mp4") << QList<qint64>{2300, 2400, 6000, 2340, 600} << -1 << 0;
    QTest::newRow("an edited movie across its files")
        << QStringLiteral("edited") << QList<qint64>{0, 120, 590, 610, 700, 1190, 1210, 1500, 1800, 300} << -1 << 0;
}

void MovieFrameReaderTest::readsTheFrameOfEachTime()
{
    QFETCH(QString, kind);
    QFETCH(QList<qint64>, times);
    QFETCH(int, mostSeeks);
    QFETCH(int, threads);
    // The movie read one frame after another, and another opening of it whose frames are
    // each sought alone: the two share no open file.
    const auto open = [&] {
        MovieAsset movie = MovieAsset::open(kind == QLatin1String("mkv") ? m_counterMkv : m_counter);
        if (kind == QLatin1String("edited") && !movie.isNull()) {
            // 0-1 s: the counter's 2-3 s; 1-2 s: the other movie's 0.5-1.5 s; 2-4 s: the counter's 0-2 s.
            // An edit that fails gives no movie, which the caller refuses.
            const bool edited =
                movie.deleteSegment(MediaTimeRange{units(1800), units(600)}) &&
                movie.insertSegment(MovieAsset::open(m_other), MediaTimeRange{units(300), units(600)}, units(0)) &&
                movie.insertSegment(movie.segmentInRange(MediaTimeRange{units(1800), units(600)}),
                                    MediaTimeRange{units(0), units(600)}, units(0)) &&
                movie.deleteSegment(MediaTimeRange{units(2400), units(600)});
            if (!edited)
                return MovieAsset();
        }
        return movie;
    };
    const MovieAsset movie = open();
    const MovieAsset apart = open();
    QVERIFY(!movie.isNull() && !apart.isNull());
    QCOMPARE(movie.segments().size(), kind == QLatin1String("edited") ? 3 : 1);
    MovieFrameReader reader(movie);
    reader.setDecoderThreadCount(threads);
    for (const qint64 time : std::as_const(times)) {
        platform::Error error;
        const QImage frame = reader.frameImage(units(time), Size{32, 24}, &error);
        QVERIFY2(!frame.isNull(), qPrintable(QStringLiteral("at %1: %2").arg(time).arg(error.localizedDescription())));
        QCOMPARE(frame.size(), QSize(32, 24));
        // Exactly the picture a frame sought on its own gives.
        QImage alone = apart.frameImage(units(time), Size{32, 24}).toImage().convertToFormat(frame.format());
        alone.setColorSpace(frame.colorSpace()); // the bitmap's tag: the pixels are compared
        QVERIFY2(frame == alone, qPrintable(QStringLiteral("at %1").arg(time)));
        if (kind != QLatin1String("edited"))
            QCOMPARE(frameNumberOf(frame), frameShownAt(time));
    }
    if (mostSeeks >= 0)
        QVERIFY2(reader.seekCount() <= mostSeeks, qPrintable(QString::number(reader.seekCount())));
}

void MovieFrameReaderTest::goesOnAfterOtherReadersMovedTheFile()
{
    // Copies of a movie share its open file: a reader that finds the file moved by another
    // seeks again instead of decoding on from somewhere else.
    const MovieAsset movie = MovieAsset::open(m_counter);
    QVERIFY(!movie.isNull());
    MovieFrameReader first(movie);
    MovieFrameReader second(movie);
    QCOMPARE(frameNumberOf(first.frameImage(units(600), Size{})), 10);
    QCOMPARE(frameNumberOf(second.frameImage(units(2100), Size{})), 35);
    QCOMPARE(frameNumberOf(first.frameImage(units(660), Size{})), 11);
    QCOMPARE(frameNumberOf(movie.frameImage(units(60), Size{}).toImage()), 1);
    QCOMPARE(frameNumberOf(second.frameImage(units(2160), Size{})), 36);
    QCOMPARE(first.seekCount(), 2);
    QCOMPARE(second.seekCount(), 2);

    platform::Error error;
    QVERIFY(MovieFrameReader(MovieAsset::emptyMovie()).frameImage(units(0), Size{}, &error).isNull());
    QCOMPARE(error.code(), qint64(MovieAsset::NoVideo));
}

void MovieFrameReaderTest::stopsWhenItsCheckSaysSo()
{
    // A frame 0.9 s past its key frame is decoded from eight or more packets: a check that
    // says stop after the third stops the read there, and the reader reads on afterwards as
    // if from the start.
    const MovieAsset movie = MovieAsset::open(m_counter);
    QVERIFY(!movie.isNull());
    MovieFrameReader reader(movie);
    int asked = 0;
    bool stopping = true;
    reader.setStopCheck([&] { return stopping && ++asked >= 3; });
    platform::Error error;
    QVERIFY(reader.frameImage(units(1200 + 540), Size{}, &error).isNull());
    QCOMPARE(error.code(), qint64(MovieAsset::Cancelled));
    QCOMPARE(asked, 3);

    stopping = false;
    QCOMPARE(frameNumberOf(reader.frameImage(units(1200 + 540), Size{})), frameShownAt(1200 + 540));
    QCOMPARE(frameNumberOf(reader.frameImage(units(1200 + 600), Size{})), frameShownAt(1200 + 600));
}
