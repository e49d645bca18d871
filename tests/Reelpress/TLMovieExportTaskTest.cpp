/*
 * Exports small generated movies through TLMovieExportTask::exportMovie and checks its replies,
 * the files it writes and what it leaves on disk. initTestCase makes two source movies once and
 * keeps their descriptions, which the later tests send as movie data. A test builds a message with
 * request, inserts or replaces keys for its case, and passes it to run, which gathers the progress
 * replies and the final one. The two preset tests export nothing and look at the settings alone.
 * Outputs in the shared m_folder carry the data row's name to stay apart, while tests that expect
 * an empty folder make one of their own.
 */
#include "tests/Reelpress/TLMovieExportTaskTest.h"

#include "Platform/Movies/MovieAsset.h"
#include "Reelpress/TLMovieExportTask.h"
#include "Reelpress/TLReelpress.h"
#include "tests/Support/TestMovies.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

using namespace TLReelpress;
using platform::MovieAsset;

namespace {

// Not zero, because a reply without the ID reads as 0 through toLongLong and would otherwise pass
// the comparison.
constexpr qint64 requestID = 5;

// What one export answered. While the export runs, only progress grows; final is filled in when
// exportMovie returns.
struct Run
{
    QList<QVariantMap> progress;
    QVariantMap final;
};

// Runs one export to its end. The stop function sees the replies gathered so far, so a test can
// cancel at a chosen point; left empty, it tests as false and the export is never cancelled.
Run run(const QVariantMap &request, const std::function<bool(const Run &)> &stop = {})
{
    Run result;
    // Both callbacks refer to the local result, so they are valid only until this function
    // returns.
    result.final = TLMovieExportTask::exportMovie(
        request, [&result](const QVariantMap &reply) { result.progress.append(reply); },
        [&result, &stop] { return stop && stop(result); });
    return result;
}

// Builds the keys a plain export needs. A width and height of 0 ask for the movie's own size.
// Sound only, transforms and a partial path are left out; tests add them with insert, which also
// replaces a value already there, as the failure cases rely on.
QVariantMap request(const QByteArray &movie, const QString &outPath, int width, int height, int bitrate = 1200)
{
    return {{movieDataKey, movie}, {outPathKey, outPath}, {requestIDKey, requestID}, {widthKey, width},
            {heightKey, height}, {bitrateKey, bitrate}};
}

// "soun" is the QuickTime and MP4 handler code for a sound track.
bool hasSound(const MovieAsset &movie)
{
    for (const platform::MovieTrack &track : movie.tracks()) {
        if (track.mediaType == QLatin1String("soun"))
            return true;
    }
    return false;
}

// Which quarter of the picture is blue: "TL", "TR", "BL" or "BR"; empty when none clearly is.
QString blueQuarter(const QImage &image)
{
    // One pixel from the middle of each quarter is enough: in a 160 × 120 picture these are (40,
    // 30), (120, 30), (40, 90) and (120, 90), well away from the borders where lossy coding mixes
    // the two colours.
    const int w = image.width();
    const int h = image.height();
    const QList<std::pair<QString, QPoint>> quarters{
        {QStringLiteral("TL"), {w / 4, h / 4}}, {QStringLiteral("TR"), {3 * w / 4, h / 4}},
        {QStringLiteral("BL"), {w / 4, 3 * h / 4}}, {QStringLiteral("BR"), {3 * w / 4, 3 * h / 4}}};
    QString found;
    for (const auto &[name, point] : quarters) {
        const QColor colour = image.pixelColor(point);
        // The limits are wide because encoding shifts colours a little; the red of the other
        // quarters fails both.
        if (colour.blue() > 160 && colour.red() < 90) {
            // A second blue quarter makes the answer empty, so that a picture which is blue all
            // over does not pass as "TL".
            if (!found.isEmpty())
                return {};
            found = name;
        }
    }
    return found;
}

// Hidden files are asked for because partial files may begin with a dot; without the flag a
// leftover one would go unnoticed on Unix.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Qt Test calls this once before the tests, and a failure here keeps them from running.
void TLMovieExportTaskTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    const QString movie = m_folder.filePath(QStringLiteral("clip.mp4"));
    QVERIFY(tl::test::makeTestMovie(movie, 160, 120, QStringLiteral("25"), 2, true));
    m_movie = MovieAsset::open(movie).description();
    const QString quadrant = m_folder.filePath(QStringLiteral("quadrant.mp4"));
    // The blue box of 80 × 60 at the origin covers exactly the top-left quarter of a red picture,
    // so every turn or flip moves it to a known place. There is no sound source, which also makes
    // this the movie for the failing sound-only export.
    QVERIFY(tl::test::makeMovie(quadrant, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("color=c=red:s=160x120:r=10:d=1,drawbox=x=0:y=0:w=80:h=60:c=blue:t=fill"),
                                           QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}));
    m_quadrant = MovieAsset::open(quadrant).description();
    // An empty description would make the later exports fail for a reason unrelated to what they
    // test.
    QVERIFY(!m_movie.isEmpty() && !m_quadrant.isEmpty());
}

void TLMovieExportTaskTest::presetsArePatchedAtEveryDepth()
{
    // The keys to patch sit at the top, in a map, in a map within that map, and in a map inside a
    // list. The old values 1 to 5 differ from the wanted ones, so a level that was passed over
    // shows.
    const QVariantMap preset{
        {QStringLiteral("width"), 1},
        {QStringLiteral("codec"), QStringLiteral("h264")},
        {QStringLiteral("video"), QVariantMap{{QStringLiteral("height"), 2}, {QStringLiteral("dataRate"), 3},
                                              {QStringLiteral("deeper"), QVariantMap{{QStringLiteral("width"), 4}}}}},
        {QStringLiteral("passes"), QVariantList{QVariantMap{{QStringLiteral("dataRate"), 5}}, QStringLiteral("width")}}};
    // The rate is given as 1000 kbit/s and is expected as 1000 × 1000 / 8 = 125000 bytes per
    // second.
    const QVariantMap patched = TLMovieExportTask::patchedPreset(preset, 640, 480, 1000).toMap();
    QCOMPARE(patched.value(QStringLiteral("width")).toInt(), 640);
    QCOMPARE(patched.value(QStringLiteral("codec")).toString(), QStringLiteral("h264"));
    const QVariantMap video = patched.value(QStringLiteral("video")).toMap();
    QCOMPARE(video.value(QStringLiteral("height")).toInt(), 480);
    // kbit/s to bytes per second.
    QCOMPARE(video.value(QStringLiteral("dataRate")).toLongLong(), 125000);
    QCOMPARE(video.value(QStringLiteral("deeper")).toMap().value(QStringLiteral("width")).toInt(), 640);
    const QVariantList passes = patched.value(QStringLiteral("passes")).toList();
    QCOMPARE(passes.value(0).toMap().value(QStringLiteral("dataRate")).toLongLong(), 125000);
    // Only keys are patched, never values that happen to read like one.
    QCOMPARE(passes.value(1).toString(), QStringLiteral("width"));
}

void TLMovieExportTaskTest::shippedPresets()
{
    const QVariantMap video = TLMovieExportTask::exportSettingsForVideo(1280, 720, 6000);
    // The encoder takes bits per second, so the 6000 kbit/s asked for must arrive as 6000000, not
    // as the byte rate that a patched preset holds.
    const platform::MovieExportSettings settings = TLMovieExportTask::encoderSettings(video, {}, false);
    QCOMPARE(settings.width, 1280);
    QCOMPARE(settings.height, 720);
    QCOMPARE(settings.videoBitRate, qint64(6000000));
    // Any speed preset will do here; its name is not fixed by the test.
    QVERIFY(!settings.videoSpeedPreset.isEmpty());
    QCOMPARE(settings.audioBitRate, qint64(128000));
    QCOMPARE(settings.audioSampleRate, 44100);

    const QVariantMap audio = TLMovieExportTask::exportSettingsForAudio();
    const platform::MovieExportSettings sound = TLMovieExportTask::encoderSettings(audio, {}, true);
    QVERIFY(sound.audioOnly);
    QCOMPARE(sound.audioBitRate, qint64(256000));
    QCOMPARE(sound.audioSampleRate, 44100);
}

void TLMovieExportTaskTest::exportWritesTheRequestedMovie_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("audioOnly");
    QTest::addColumn<QVariantMap>("transforms");
    QTest::addColumn<QSize>("expected"); // 0 × 0: no video

    QTest::newRow("scaled down") << 96 << 72 << false << QVariantMap() << QSize(96, 72);
    // Each odd side goes up to the next even number, 107 to 108 and 81 to 82, as video with halved
    // colour resolution needs even sides.
    QTest::newRow("odd sides made even") << 107 << 81 << false << QVariantMap() << QSize(108, 82);
    // The requested 72 × 96 describes the turned picture. Were it applied before the turn, the
    // file would come out as 96 × 72.
    QTest::newRow("turned, size given after the turn")
        << 72 << 96 << false << QVariantMap{{rotationKey, 90}} << QSize(72, 96);
    QTest::newRow("no size keeps the movie's") << 0 << 0 << false << QVariantMap() << QSize(160, 120);
    // A quarter turn swaps the sides, so 160 × 120 becomes 120 × 160 without any size being asked
    // for.
    QTest::newRow("no size, turned") << 0 << 0 << false << QVariantMap{{rotationKey, -90}} << QSize(120, 160);
    // A default QSize counts as empty, which the test takes to mean that no video track is
    // expected.
    QTest::newRow("sound only") << 96 << 72 << true << QVariantMap() << QSize();
}

void TLMovieExportTaskTest::exportWritesTheRequestedMovie()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, audioOnly);
    QFETCH(QVariantMap, transforms);
    QFETCH(QSize, expected);

    // The row's name keeps the rows from writing over each other's output in the shared folder.
    const QString out = m_folder.filePath(QStringLiteral("out-%1.%2").arg(QTest::currentDataTag()).arg(audioOnly ? "m4a" : "mp4"));
    QVariantMap asked = request(m_movie, out, width, height);
    asked.insert(audioOnlyKey, audioOnly);
    asked.insert(transformsKey, transforms);
    const Run result = run(asked);

    QCOMPARE(result.final.value(errorKey).toInt(), 0);
    QCOMPARE(result.final.value(cancelledKey).toBool(), false);
    QCOMPARE(result.final.value(requestIDKey).toLongLong(), requestID);
    QVERIFY(!result.progress.isEmpty());
    // Starting below zero lets the first report be 0. Reports may repeat a value but not go back.
    double last = -1;
    for (const QVariantMap &progress : result.progress) {
        QCOMPARE(progress.value(requestIDKey).toLongLong(), requestID);
        // Despite the key's name this is a fraction: 1.0 is the whole movie.
        const double percent = progress.value(percentKey).toDouble();
        QVERIFY(percent >= last && percent <= 1.0);
        last = percent;
    }
    // The last report has to reach the end; a rising series that stops at 0.9 is not enough.
    QCOMPARE(last, 1.0);

    const MovieAsset written = MovieAsset::open(out);
    QVERIFY(!written.isNull());
    // The sound-only row's .m4a file has to pass this too, since it is an MP4 container by another
    // extension.
    QVERIFY(written.formatName().contains(QLatin1String("mp4")));
    QCOMPARE(written.hasVideo(), !expected.isEmpty());
    if (!expected.isEmpty()) {
        const platform::Size size = tl::test::videoSizeOf(written);
        QCOMPARE(QSize(int(size.width), int(size.height)), expected);
    }
    QVERIFY(hasSound(written));
    // Sound and pictures are stored in whole frames, so the written length can differ slightly
    // from two seconds.
    QVERIFY2(std::abs(written.duration().seconds() - 2.0) < 0.15, qPrintable(QString::number(written.duration().seconds())));
    // Only the movie is left: no partial files.
    QVERIFY(!filesIn(m_folder.path()).join(QLatin1Char(' ')).contains(QLatin1String(".out-")));
}

void TLMovieExportTaskTest::soundKeepsItsChannels_data()
{
    QTest::addColumn<int>("channels"); // of the source's sound
    QTest::addColumn<bool>("audioOnly");
    QTest::addColumn<QString>("summary");

    QTest::newRow("mono") << 1 << false << "AAC, Mono, 44.1 kHz";
    QTest::newRow("mono, sound only") << 1 << true << "AAC, Mono, 44.1 kHz";
    QTest::newRow("stereo") << 2 << false << "AAC, Stereo, 44.1 kHz";
    // Mono stays mono and stereo stays stereo, but more than two channels are mixed down to
    // stereo.
    QTest::newRow("six channels") << 6 << false << "AAC, Stereo, 44.1 kHz";
}

void TLMovieExportTaskTest::soundKeepsItsChannels()
{
    QFETCH(int, channels);
    QFETCH(bool, audioOnly);
    QFETCH(QString, summary);

    QByteArray movie = m_movie;
    // The shared movie serves as the mono source; other channel counts need a movie of their own.
    if (channels != 1) {
        const QString source = m_folder.filePath(QStringLiteral("channels-%1.mp4").arg(channels));
        QVERIFY(tl::test::makeTestMovie(source, 160, 120, QStringLiteral("25"), 1, true,
                                        {QStringLiteral("-ac"), QString::number(channels)}));
        movie = MovieAsset::open(source).description();
    }
    const QString out = m_folder.filePath(QStringLiteral("sound-%1.%2").arg(QTest::currentDataTag()).arg(audioOnly ? "m4a" : "mp4"));
    QVariantMap asked = request(movie, out, 96, 72);
    asked.insert(audioOnlyKey, audioOnly);
    QCOMPARE(run(asked).final.value(errorKey).toInt(), 0);

    QStringList sound;
    for (const platform::MovieTrack &track : MovieAsset::open(out).tracks()) {
        if (track.mediaType == QLatin1String("soun"))
            sound.append(track.formatSummary);
    }
    // Comparing the whole list also catches a missing or a second sound track.
    QCOMPARE(sound, QStringList{summary});
}

void TLMovieExportTaskTest::turnsAndFlipsMovePixels_data()
{
    QTest::addColumn<QVariantMap>("transforms");
    QTest::addColumn<QString>("quarter");

    QTest::newRow("none") << QVariantMap() << "TL";
    QTest::newRow("flip horizontal") << QVariantMap{{flipHorizontalKey, true}} << "TR";
    QTest::newRow("flip vertical") << QVariantMap{{flipVerticalKey, true}} << "BL";
    // A clockwise quarter turn carries the top-left corner to the top right; the opposite turn in
    // the next row carries it to the bottom left.
    QTest::newRow("90: clockwise") << QVariantMap{{rotationKey, 90}} << "TR";
    QTest::newRow("-90: counter-clockwise") << QVariantMap{{rotationKey, -90}} << "BL";
    QTest::newRow("180") << QVariantMap{{rotationKey, 180}} << "BR";
    // This row fixes the order: the flip takes the blue from top left to top right, and the
    // clockwise turn from there to bottom right. Turning first and flipping after would bring it
    // back to the top left.
    QTest::newRow("flip, then turn") << QVariantMap{{flipHorizontalKey, true}, {rotationKey, 90}} << "BR";
}

void TLMovieExportTaskTest::turnsAndFlipsMovePixels()
{
    QFETCH(QVariantMap, transforms);
    QFETCH(QString, quarter);

    const QString out = m_folder.filePath(QStringLiteral("turned-%1.mp4").arg(QTest::currentDataTag()));
    // With no size given, a quarter turn can swap the sides freely; blueQuarter measures by the
    // picture it gets.
    QVariantMap asked = request(m_quadrant, out, 0, 0);
    asked.insert(transformsKey, transforms);
    QCOMPARE(run(asked).final.value(errorKey).toInt(), 0);
    const MovieAsset written = MovieAsset::open(out);
    QVERIFY(!written.isNull());
    // 300/600 is half a second, the middle of the one-second movie.
    const QImage frame = written.frameImage(platform::MediaTime{300, 600}, {}).toImage();
    QVERIFY(!frame.isNull());
    QCOMPARE(blueQuarter(frame), quarter);
}

void TLMovieExportTaskTest::failuresLeaveNothingBehind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");

    // Errors come from two sets: badRequestError for requests refused for their paths, and
    // MovieAsset's own codes for data that cannot be read or a file that cannot be written.
    QTest::newRow("movie data that is no description") << "garbage" << int(MovieAsset::BadDescription);
    QTest::newRow("relative output path") << "relative" << badRequestError;
    QTest::newRow("partial file outside the output's folder") << "partial elsewhere" << badRequestError;
    // (A read-only folder would say the same, but tests may run as root.)
    QTest::newRow("destination folder missing") << "missing folder" << int(MovieAsset::WriteFailed);
    QTest::newRow("sound only from a movie without sound") << "no sound" << int(MovieAsset::WriteFailed);
}

void TLMovieExportTaskTest::failuresLeaveNothingBehind()
{
    QFETCH(QString, kind);
    QFETCH(int, error);

    // A folder of its own, because m_folder holds the source movies and could never be found
    // empty.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString out = folder.filePath(QStringLiteral("out.mp4"));
    QVariantMap asked = request(m_movie, out, 96, 72);
    // Each branch spoils one thing in a request that would otherwise succeed. The last one builds
    // the request anew, as it needs the movie without sound.
    if (kind == QLatin1String("garbage"))
        asked.insert(movieDataKey, QByteArray("not a movie"));
    else if (kind == QLatin1String("relative"))
        asked.insert(outPathKey, QStringLiteral("out.mp4"));
    else if (kind == QLatin1String("partial elsewhere"))
        asked.insert(partialPathKey, m_folder.filePath(QStringLiteral("partial")));
    else if (kind == QLatin1String("missing folder"))
        asked.insert(outPathKey, folder.filePath(QStringLiteral("gone/out.mp4")));
    else if (kind == QLatin1String("no sound"))
        asked = request(m_quadrant, out, 0, 0), asked.insert(audioOnlyKey, true);

    const Run result = run(asked);
    QCOMPARE(result.final.value(errorKey).toInt(), error);
    // A failure must not look like a cancellation, and it has to bring a message along with its
    // code.
    QCOMPARE(result.final.value(cancelledKey).toBool(), false);
    QVERIFY(!result.final.value(messageKey).toString().isEmpty());
    QCOMPARE(filesIn(folder.path()), QStringList());
    // The partial path of the "partial elsewhere" row lies in the shared folder, which the check
    // of the output's folder does not cover.
    QVERIFY(!QFile::exists(m_folder.filePath(QStringLiteral("partial"))));
}

void TLMovieExportTaskTest::cancelStopsTheExportWithoutError_data()
{
    QTest::addColumn<bool>("audioOnly");
    QTest::newRow("movie") << false;
    QTest::newRow("sound only") << true;
}

void TLMovieExportTaskTest::cancelStopsTheExportWithoutError()
{
    QFETCH(bool, audioOnly);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString out = folder.filePath(QStringLiteral("out.mp4"));
    QVariantMap asked = request(m_movie, out, 96, 72);
    asked.insert(audioOnlyKey, audioOnly);
    // The partial file must lie in the output's folder, or the request is refused before there is
    // anything to cancel.
    asked.insert(partialPathKey, folder.filePath(QStringLiteral(".out.mp4.part")));
    // Cancelled at the first progress report, which comes early on.
    const Run result = run(asked, [](const Run &run) { return !run.progress.isEmpty(); });
    // A cancelled export reports error 0, just as a finished one does; only the cancelled flag
    // tells them apart.
    QCOMPARE(result.final.value(errorKey).toInt(), 0);
    QCOMPARE(result.final.value(cancelledKey).toBool(), true);
    // Once stop has answered true, no further progress may be sent.
    QCOMPARE(result.progress.size(), 1);
    // Shows that the export was stopped on its way: a first report near 1.0 would mean it had all
    // but finished.
    QVERIFY(result.progress.first().value(percentKey).toDouble() < 0.5);
    QCOMPARE(filesIn(folder.path()), QStringList());
}
