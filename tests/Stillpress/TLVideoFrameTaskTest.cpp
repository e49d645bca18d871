/*
 * Feeds request maps to TLVideoFrameTask::processRequest and checks the frame replies it sends and
 * the final reply it returns. initTestCase() makes two small movies once and keeps their
 * descriptions, which the tests put into their requests. run() collects the outcome in a Run;
 * frameOf(), pictureOf() and framesOf() take it apart for comparison. The final reply carries the
 * token and whether the run completed, and is missing after a cancelled run. Turns and flips are
 * also checked pixel by pixel, without a movie.
 */
#include "tests/Stillpress/TLVideoFrameTaskTest.h"

#include "Platform/Images/Bitmap.h"
#include "Platform/Movies/MovieAsset.h"
#include "Stillpress/TLStillpress.h"
#include "Stillpress/TLVideoFrameTask.h"
#include "tests/Support/TestMovies.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include <cmath>

using namespace TLStillpress;

namespace {

// The number has no meaning of its own; it has to come back unchanged in the replies.
constexpr qint64 token = 7;

// What one request left behind: the frame replies in the order they were sent, and the final
// reply, which is empty if the run was stopped.
struct Run
{
    QList<QVariantMap> replies;
    std::optional<QVariantMap> final;
};

// Hands processRequest two callbacks, one that stores a reply and one that tells whether to stop.
// The stop function sees the replies so far, so a test can cancel after a chosen number. Without a
// stop function the run goes to its end; an empty std::function must not be called, hence the test
// for it. Both callbacks refer to locals and are valid until this function returns.
Run run(const QVariantMap &request, const std::function<bool(const Run &)> &stop = {})
{
    Run result;
    result.final = TLVideoFrameTask::processRequest(
        request, [&result](const QVariantMap &reply) { result.replies.append(reply); },
        [&result, &stop] { return stop && stop(result); });
    return result;
}

// Gives an empty map unless the reply lists exactly one frame, so a reply with none or several
// fails the checks on time and picture.
QVariantMap frameOf(const QVariantMap &reply)
{
    const QVariantList frames = reply.value(framesKey).toList();
    return frames.size() == 1 ? frames.first().toMap() : QVariantMap();
}

// Null when the reply has no usable frame or the frame has no picture data; framesOf() shows that
// as ":none".
QImage pictureOf(const QVariantMap &reply)
{
    return QImage::fromData(frameOf(reply).value(dataKey).toByteArray(), "PNG");
}

// "time:png" for a frame with a picture, "time:none" for one without.
QStringList framesOf(const Run &run)
{
    QStringList frames;
    for (const QVariantMap &reply : run.replies) {
        const QVariantMap frame = frameOf(reply);
        frames.append(frame.value(timeKey).toString() +
                      (pictureOf(reply).isNull() ? QStringLiteral(":none") : QStringLiteral(":png")));
    }
    return frames;
}

// The mean difference of two pictures of one size per colour channel, 255 when they differ in size.
double meanDifference(const QImage &one, const QImage &other)
{
    // Two null images have equal sizes, so null needs its own test, which also keeps the division
    // below from dividing by zero. As 255 would pass a check that two pictures differ, make sure
    // first that both pictures are there.
    if (one.size() != other.size() || one.isNull())
        return 255;
    // One common format drops differences in storage and alpha, leaving the three colour channels
    // to compare.
    const QImage a = one.convertToFormat(QImage::Format_RGB32);
    const QImage b = other.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Three channels for each pixel: if red alone is off by 30 throughout, the result is 10.
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

// Runs once before the tests and their _data slots, some of which read m_movie. If a check fails
// here, Qt Test runs none of the tests.
void TLVideoFrameTaskTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    const QString movie = m_folder.filePath(QStringLiteral("clip.mp4"));
    QVERIFY(tl::test::makeTestMovie(movie, 160, 120, QStringLiteral("25"), 3));
    const platform::MovieAsset asset = platform::MovieAsset::open(movie);
    QVERIFY(!asset.isNull());
    // The rows below count on this length.
    QCOMPARE(asset.duration().text(), QStringLiteral("1800/600"));
    // Requests carry this description under movieDataKey. The movie file itself lies in m_folder,
    // a member, and so lasts as long as the test object.
    m_movie = asset.description();

    const QString chaptersFile = m_folder.filePath(QStringLiteral("chapters.txt"));
    QFile chapters(chaptersFile);
    QVERIFY(chapters.open(QIODevice::WriteOnly));
    // FFmpeg's text format for metadata. With a time base of 1/1000 the chapters run from 0 to 1 s
    // and from 1 to 2 s, which covers the two seconds of video made below.
    chapters.write(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=One\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Two\n");
    chapters.close();
    const QString chaptered = m_folder.filePath(QStringLiteral("chapters.mkv"));
    // Inputs count from 0: the generated 96 × 64 picture is input 0, and -map_metadata 1 names the
    // chapters file.
    QVERIFY(tl::test::makeMovie(
        chaptered, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("testsrc=size=96x64:rate=25:duration=2"), QStringLiteral("-i"),
                    chaptersFile, QStringLiteral("-map_metadata"), QStringLiteral("1"),
                    QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}));
    const platform::MovieAsset withChapters = platform::MovieAsset::open(chaptered);
    QVERIFY(!withChapters.isNull());
    // Makes sure the chapters reached the movie, since chapterFrames() expects two of them.
    QCOMPARE(withChapters.chapters().size(), 2);
    m_chapters = withChapters.description();
}

// Frame k is asked for at k × interval, in units of 1/600 s: with an interval of 600 the third
// frame is at 1200/600, or 2 s. The movie ends at 1800. requiresAll decides what a missing picture
// does: the run ends uncompleted, or it goes on and sends the frame's time without a picture.
void TLVideoFrameTaskTest::intervalFrames_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("interval");
    QTest::addColumn<bool>("requiresAll");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<bool>("completed");
    QTest::newRow("three a second apart") << qint64(3) << qint64(600) << false
                                          << QStringList{"0/600:png", "600/600:png", "1200/600:png"} << true;
    QTest::newRow("none asked") << qint64(0) << qint64(600) << false << QStringList() << true;
    // A negative count is refused, while zero is a valid request with nothing to send.
    QTest::newRow("a negative count") << qint64(-1) << qint64(600) << false << QStringList() << false;
    // Six units before the end, and the reply names that time.
    QTest::newRow("at the end, retried before it")
        << qint64(2) << qint64(1800) << true << QStringList{"0/600:png", "1794/600:png"} << true;
    // The first frame is at 0 and exists. The other two lie before the movie, and their replies
    // keep the requested times.
    QTest::newRow("before the start, without a picture")
        << qint64(3) << qint64(-600) << false << QStringList{"0/600:png", "-600/600:none", "-1200/600:none"}
        << true;
    // The missing picture at -600 ends the run: neither it nor -1200 gets a reply.
    QTest::newRow("before the start, when all are required")
        << qint64(3) << qint64(-600) << true << QStringList{"0/600:png"} << false;
    // Cut to 32 bits, the step would be 0 and the second frame the first one again.
    QTest::newRow("a step beyond 32 bits")
        << qint64(2) << (qint64(1) << 32) << false << QStringList{"0/600:png", "1794/600:png"} << true;
}

void TLVideoFrameTaskTest::intervalFrames()
{
    QFETCH(qint64, count);
    QFETCH(qint64, interval);
    QFETCH(bool, requiresAll);
    QFETCH(QStringList, frames);
    QFETCH(bool, completed);
    const Run result = run({{movieDataKey, m_movie},
                            {tokenKey, token},
                            {frameSizeKey, QStringLiteral("{80, 60}")},
                            {frameCountKey, count},
                            {intervalKey, interval},
                            {requiresAllFramesKey, requiresAll}});
    // Comparing whole lists also checks the number of frames and the order in which they went out.
    QCOMPARE(framesOf(result), frames);
    for (const QVariantMap &reply : result.replies)
        QCOMPARE(reply.value(tokenKey).toLongLong(), token);
    // Must come before the next line, as reading an empty optional is undefined.
    QVERIFY(result.final);
    // The whole map is compared, so the final reply may hold nothing besides these two entries.
    QCOMPARE(*result.final, (QVariantMap{{tokenKey, token}, {completedKey, completed}}));
}

// Compares each picture with one that MovieAsset makes directly for the same time, then compares
// neighbours with each other, because the first comparison would prove nothing if the frames
// looked alike.
void TLVideoFrameTaskTest::eachPictureIsTheFrameOfItsTime()
{
    // Pictures are made while later frames decode: each must still go out with its own time.
    const Run result = run({{movieDataKey, m_movie},
                            {tokenKey, token},
                            {frameSizeKey, QStringLiteral("{80, 60}")},
                            {frameCountKey, 4},
                            {intervalKey, 400}});
    // Checked before the loop, which reads the replies by index.
    QCOMPARE(result.replies.size(), 4);
    const platform::MovieAsset movie = platform::MovieAsset::fromDescription(m_movie);
    QList<QImage> pictures;
    for (int k = 0; k < 4; ++k) {
        const QVariantMap frame = frameOf(result.replies[k]);
        QCOMPARE(frame.value(timeKey).toString(), QStringLiteral("%1/600").arg(k * 400));
        // The reference has the requested 80 × 60, since meanDifference() gives 255 for unequal
        // sizes. For k = 3 the time is 1200/600, two seconds into the movie.
        const QImage expected = movie.frameImage(platform::MediaTime{k * 400, 600, 0}, {80, 60}).toImage();
        pictures.append(pictureOf(result.replies[k]));
        // The limit of 1 stays well below the 3 by which neighbours must differ, so a neighbour's
        // picture cannot pass as the right one.
        QVERIFY2(meanDifference(pictures[k], expected) < 1, qPrintable(QStringLiteral("frame %1").arg(k)));
    }
    // The frames differ enough (about 7) that a picture sent with the wrong time shows.
    for (int k = 1; k < 4; ++k)
        QVERIFY(meanDifference(pictures[k - 1], pictures[k]) > 3);
}

// The frame size is given as it is before turning: a quarter turn swaps the sides, so {160, 120}
// comes out as 120 × 160, while a half turn keeps them.
void TLVideoFrameTaskTest::framesComeAtTheRequestedSizeTurned_data()
{
    QTest::addColumn<QString>("frameSize");
    // A QVariant lets a row tell two cases apart: an invalid one leaves the key out of the
    // request, an empty map is sent as it is.
    QTest::addColumn<QVariant>("transforms");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("no transforms") << QStringLiteral("{160, 120}") << QVariant() << QSize(160, 120);
    QTest::newRow("empty transforms")
        << QStringLiteral("{160, 120}") << QVariant(QVariantMap()) << QSize(160, 120);
    QTest::newRow("smaller") << QStringLiteral("{80, 60}") << QVariant() << QSize(80, 60);
    QTest::newRow("quarter turn left")
        << QStringLiteral("{160, 120}") << QVariant(QVariantMap{{rotationKey, -90}}) << QSize(120, 160);
    QTest::newRow("quarter turn right, flipped")
        << QStringLiteral("{160, 120}") << QVariant(QVariantMap{{rotationKey, 90}, {flipVerticalKey, true}})
        << QSize(120, 160);
    QTest::newRow("half turn") << QStringLiteral("{160, 120}") << QVariant(QVariantMap{{rotationKey, 180}})
                               << QSize(160, 120);
    // The sides are limited separately: 100000 is cut to the maximum, and the height of 16 is not
    // scaled down with it.
    QTest::newRow("a side over the limit")
        << QStringLiteral("{100000, 16}") << QVariant() << QSize(TLVideoFrameTask::maximumFrameSide, 16);
}

void TLVideoFrameTaskTest::framesComeAtTheRequestedSizeTurned()
{
    QFETCH(QString, frameSize);
    QFETCH(QVariant, transforms);
    QFETCH(QSize, picture);
    QVariantMap request{{movieDataKey, m_movie},
                        {tokenKey, token},
                        {frameSizeKey, frameSize},
                        {frameCountKey, 1},
                        {intervalKey, 600}};
    if (transforms.isValid())
        request.insert(transformsKey, transforms);
    const Run result = run(request);
    // Also guards the next line, since first() needs a list that is not empty.
    QCOMPARE(result.replies.size(), 1);
    QCOMPARE(pictureOf(result.replies.first()).size(), picture);
}

// The last row tells the order of the steps apart. Mirrored first, red blue over green white
// becomes blue red over white green, and turned clockwise that is white blue over green red.
// Turned first, it would end as red green over blue white.
void TLVideoFrameTaskTest::turnsAndFlipsMovePixels_data()
{
    // A 2 × 2 picture: red, blue on top, green, white below; expected pixels row by row.
    QTest::addColumn<QVariantMap>("transforms");
    QTest::addColumn<QList<QRgb>>("pixels");
    const QRgb r = qRgb(255, 0, 0), b = qRgb(0, 0, 255), g = qRgb(0, 255, 0), w = qRgb(255, 255, 255);
    QTest::newRow("none") << QVariantMap{{rotationKey, 0}} << QList<QRgb>{r, b, g, w};
    // The left column, read from the bottom, becomes the top row: green, red. The right column
    // follows in the same way: white, blue.
    QTest::newRow("90: clockwise") << QVariantMap{{rotationKey, 90}} << QList<QRgb>{g, r, w, b};
    // Here the right column, read from the top, becomes the top row: blue, white.
    QTest::newRow("-90: anticlockwise") << QVariantMap{{rotationKey, -90}} << QList<QRgb>{b, w, r, g};
    QTest::newRow("180") << QVariantMap{{rotationKey, 180}} << QList<QRgb>{w, g, b, r};
    QTest::newRow("270: anticlockwise, as any other angle")
        << QVariantMap{{rotationKey, 270}} << QList<QRgb>{g, r, w, b};
    QTest::newRow("horizontal flip") << QVariantMap{{flipHorizontalKey, true}} << QList<QRgb>{b, r, w, g};
    QTest::newRow("vertical flip") << QVariantMap{{flipVerticalKey, true}} << QList<QRgb>{g, w, r, b};
    // Mirrored first, then turned.
    QTest::newRow("flipped, then turned clockwise")
        << QVariantMap{{flipHorizontalKey, true}, {rotationKey, 90}} << QList<QRgb>{w, b, g, r};
}

// Calls transformedFrame() directly on a picture made in memory, so no scaling or video coding
// blurs the colours and pixels can be compared exactly.
void TLVideoFrameTaskTest::turnsAndFlipsMovePixels()
{
    QFETCH(QVariantMap, transforms);
    QFETCH(QList<QRgb>, pixels);
    QImage frame(2, 2, QImage::Format_RGB32);
    frame.setPixel(0, 0, qRgb(255, 0, 0));
    frame.setPixel(1, 0, qRgb(0, 0, 255));
    frame.setPixel(0, 1, qRgb(0, 255, 0));
    frame.setPixel(1, 1, qRgb(255, 255, 255));
    // pixel() of an RGB32 image reports full alpha, as qRgb() does, so whole values can be
    // compared.
    const QImage turned =
        TLVideoFrameTask::transformedFrame(frame, transforms).convertToFormat(QImage::Format_RGB32);
    // Comes before the pixels are read, because pixel() needs coordinates inside the image.
    QCOMPARE(turned.size(), QSize(2, 2));
    const QList<QRgb> got{turned.pixel(0, 0), turned.pixel(1, 0), turned.pixel(0, 1), turned.pixel(1, 1)};
    QCOMPARE(got, pixels);
}

// A run counts as completed when no frame it was asked for is missing. Three frames of an unusable
// movie fail; no frames asked, or no chapters found, leaves nothing to send and succeeds. The rows
// omit the token, which the test adds.
void TLVideoFrameTaskTest::unusableRequestsGetTheFinalReplyAlone_data()
{
    QTest::addColumn<QVariantMap>("request");
    QTest::addColumn<bool>("completed");
    const QString size = QStringLiteral("{80, 60}");
    QTest::newRow("garbage movie data")
        << QVariantMap{{movieDataKey, QByteArray("not a movie")}, {frameSizeKey, size}, {frameCountKey, 3}}
        << false;
    QTest::newRow("no movie data, none asked")
        << QVariantMap{{frameSizeKey, size}, {frameCountKey, 0}} << true;
    QTest::newRow("zero frame size") << QVariantMap{{movieDataKey, m_movie},
                                                    {frameSizeKey, QStringLiteral("{0, 0}")},
                                                    {frameCountKey, 3}}
                                     << false;
    QTest::newRow("unreadable frame size")
        << QVariantMap{{movieDataKey, m_movie}, {frameSizeKey, QStringLiteral("big")}, {frameCountKey, 3}}
        << false;
    // The same kind of garbage fails an interval request above, but here it just means that there
    // are no chapters.
    QTest::newRow("chapters of garbage data")
        << QVariantMap{{movieDataKey, QByteArray("x")}, {wantsChapterFramesKey, true}} << true;
    QTest::newRow("chapters of a movie without any")
        << QVariantMap{{movieDataKey, m_movie}, {wantsChapterFramesKey, true}} << true;
}

void TLVideoFrameTaskTest::unusableRequestsGetTheFinalReplyAlone()
{
    QFETCH(QVariantMap, request);
    QFETCH(bool, completed);
    request.insert(tokenKey, token);
    const Run result = run(request);
    QVERIFY(result.replies.isEmpty());
    QVERIFY(result.final);
    QCOMPARE(*result.final, (QVariantMap{{tokenKey, token}, {completedKey, completed}}));
}

void TLVideoFrameTaskTest::chapterFrames()
{
    // Present, even false, asks for chapters: the interval keys are not read.
    const Run result = run({{movieDataKey, m_chapters},
                            {tokenKey, token},
                            {wantsChapterFramesKey, false},
                            {frameCountKey, 5},
                            {frameSizeKey, QStringLiteral("{10, 10}")}});
    // Two chapters give two frames, although the request asks for five.
    QCOMPARE(result.replies.size(), 2);
    for (int index = 0; index < 2; ++index) {
        QCOMPARE(frameOf(result.replies[index]).value(chapterIndexKey).toInt(), index);
        // The pictures have the movie's own size, not the {10, 10} of the request.
        QCOMPARE(pictureOf(result.replies[index]).size(), QSize(96, 64));
    }
    QVERIFY(result.final);
    QCOMPARE(result.final->value(completedKey).toBool(), true);
}

void TLVideoFrameTaskTest::cancelStopsTheRun()
{
    const QVariantMap request{{movieDataKey, m_movie},
                              {tokenKey, token},
                              {frameSizeKey, QStringLiteral("{80, 60}")},
                              {frameCountKey, 5},
                              {intervalKey, 100}};
    // The stop function says yes once one reply is in, so one of the five frames goes out.
    const Run result = run(request, [](const Run &sofar) { return sofar.replies.size() == 1; });
    QCOMPARE(result.replies.size(), 1);
    // A cancelled run has no final reply at all, unlike a failed one, whose final reply says that
    // it did not complete.
    QVERIFY(!result.final);
    // Told to stop from the beginning, a chapter run must not send even its first frame.
    const Run chapters =
        run({{movieDataKey, m_chapters}, {wantsChapterFramesKey, true}}, [](const Run &) { return true; });
    QVERIFY(chapters.replies.isEmpty());
    QVERIFY(!chapters.final);
}
