/*
 * Runs the movie functions on short films that are generated when a test first asks for them. A
 * test passes a name to movie(), which looks up the arguments, makes the file in the shared folder
 * and returns its path; the asset opened from it then goes to the function under test. Times and
 * frame lengths are counted in 600ths of a second. Two tests, for merging metadata keys and for
 * language names, need no film.
 */
#include "tests/Shared/TLMovieTest.h"

#include "Shared/TLMovie.h"
#include "Shared/TLTrack.h"
#include "tests/Support/TestMovies.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

using platform::MediaTime;
using platform::MovieAsset;

namespace {

// The movies the tests share, made once: name, then the arguments that make it.
QStringList argumentsOf(const QString &name)
{
    const QString lavfi = QStringLiteral("lavfi");
    // Carries a title under two keys with different values, so that mergedMetadata can tell which
    // one wins. The last two arguments let keys that the format does not know be written as well.
    if (name == QLatin1String("25fps.mp4"))
        return {QStringLiteral("-f"), lavfi, QStringLiteral("-i"), QStringLiteral("testsrc=size=320x240:rate=25:duration=2"),
                QStringLiteral("-f"), lavfi, QStringLiteral("-i"), QStringLiteral("sine=sample_rate=48000:duration=2"),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-metadata"), QStringLiteral("title=Udta"),
                QStringLiteral("-metadata"), QStringLiteral("com.apple.quicktime.displayname=Own"), QStringLiteral("-metadata"),
                QStringLiteral("artist=Someone"), QStringLiteral("-movflags"), QStringLiteral("use_metadata_tags")};
    if (name == QLatin1String("ntsc.mov"))
        return {QStringLiteral("-f"), lavfi, QStringLiteral("-i"), QStringLiteral("testsrc=size=64x48:rate=30000/1001:duration=4"),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    // The track's own time scale is set to 600, so a frame lasts exactly 600 / 30 = 20 units.
    if (name == QLatin1String("30fps.mov"))
        return {QStringLiteral("-f"), lavfi, QStringLiteral("-i"), QStringLiteral("testsrc=size=64x48:rate=30:duration=2"),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-video_track_timescale"), QStringLiteral("600")};
    if (name == QLatin1String("sound.m4a"))
        return {QStringLiteral("-f"), lavfi, QStringLiteral("-i"), QStringLiteral("sine=sample_rate=44100:duration=2")};
    // The length comes from the name: the part before the first s, 60 or 300. One tiny black frame
    // a second keeps even five minutes quick to make.
    if (name == QLatin1String("60s.mp4") || name == QLatin1String("300s.mp4"))
        return {QStringLiteral("-f"), lavfi, QStringLiteral("-i"),
                QStringLiteral("color=black:size=16x16:rate=1:duration=%1").arg(name.section(QLatin1Char('s'), 0, 0)),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    // Sound first, then video, then a text track.
    if (name == QLatin1String("sound-first.mp4"))
        return {QStringLiteral("-f"), lavfi, QStringLiteral("-i"), QStringLiteral("sine=duration=1"), QStringLiteral("-f"), lavfi,
                QStringLiteral("-i"), QStringLiteral("testsrc=size=64x48:rate=10:duration=1"), QStringLiteral("-f"), QStringLiteral("srt"),
                QStringLiteral("-i"), QStringLiteral("SUBTITLES"), QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-map"),
                QStringLiteral("1:v"), QStringLiteral("-map"), QStringLiteral("2:s"), QStringLiteral("-c:s"), QStringLiteral("mov_text"),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    // An unknown name gives an empty list, so every film used in a test needs an entry above.
    return {};
}

} // namespace

// Writes the one-line subtitle file before any test runs, as the film with a text track is made
// from it.
void TLMovieTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QFile subtitles(m_folder.filePath(QStringLiteral("subtitles.srt")));
    QVERIFY(subtitles.open(QIODevice::WriteOnly));
    subtitles.write("1\n00:00:00,000 --> 00:00:01,000\nHello\n");
}

// Makes each film once and hands out the same path afterwards, so tests must not change the files.
// A film that cannot be made gives an empty path.
QString TLMovieTest::movie(const QString &name)
{
    const QString path = m_folder.filePath(name);
    if (!QFile::exists(path)) {
        QStringList arguments = argumentsOf(name);
        // argumentsOf does not know the folder, so the word SUBTITLES is replaced here by the real
        // path.
        arguments.replaceInStrings(QStringLiteral("SUBTITLES"), m_folder.filePath(QStringLiteral("subtitles.srt")));
        if (!tl::test::makeMovie(path, arguments))
            return {};
    }
    return path;
}

// The frame length is 600 divided by the rate: 600 / 25 = 24 and 600 / 30 = 20. At 29.97 the
// quotient is about 20.02, which becomes 20. The casts matter, because streamed values must have
// exactly the column's type.
void TLMovieTest::frameRates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("fps");
    QTest::addColumn<qint32>("frameLength");
    QTest::newRow("25") << QStringLiteral("25fps.mp4") << 25.0 << qint32(24);
    QTest::newRow("30 at scale 600") << QStringLiteral("30fps.mov") << 30.0 << qint32(20);
    QTest::newRow("29.97") << QStringLiteral("ntsc.mov") << 29.97 << qint32(20);
    // Without video the frame is the whole scale.
    QTest::newRow("no video") << QStringLiteral("sound.m4a") << 0.0 << qint32(600);
}

void TLMovieTest::frameRates()
{
    QFETCH(QString, name);
    QFETCH(double, fps);
    QFETCH(qint32, frameLength);
    const MovieAsset asset = MovieAsset::open(movie(name));
    // An empty path from movie() shows up here, before a null asset could give misleading numbers.
    QVERIFY(!asset.isNull());
    QCOMPARE(TLMovie::FPS(asset), fps);
    QCOMPARE(TLMovie::frameLength(asset), frameLength);
}

// The poster frame lies a tenth into the film, but no later than 20 seconds. For 60 s that is 6 *
// 600 = 3600; for 300 s a tenth would be 30 s, so the limit gives 20 * 600 = 12000.
void TLMovieTest::interestingFrameTime_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("value");
    QTest::newRow("a tenth of a minute") << QStringLiteral("60s.mp4") << qint64(3600);
    QTest::newRow("20 s of five minutes") << QStringLiteral("300s.mp4") << qint64(12000);
}

void TLMovieTest::interestingFrameTime()
{
    QFETCH(QString, name);
    QFETCH(qint64, value);
    const MovieAsset asset = MovieAsset::open(movie(name));
    QVERIFY(!asset.isNull());
    QCOMPARE(TLMovie::interestingFrameImageTime(asset), (MediaTime{value, 600, 0}));
    // The time must also point at a frame that can really be decoded.
    QVERIFY(!TLMovie::interestingFrameImage(asset, platform::Size{8, 8}).isNull());
    // A null asset has no poster time at all.
    QCOMPARE(TLMovie::interestingFrameImageTime(MovieAsset()), (MediaTime{0, 0, 0}));
}

// The file holds sound, video and text in that order, and the list must come back as video, sound,
// text. The primary key ranks the kind, with 0 for video, 3 for sound and 6 for text; the
// secondary key is the track's index in the file, so the video has 1 and the sound 0.
void TLMovieTest::videoTracksComeFirst()
{
    const MovieAsset asset = MovieAsset::open(movie(QStringLiteral("sound-first.mp4")));
    QVERIFY(!asset.isNull());
    QCOMPARE(asset.tracks().size(), 3);
    const QVariantList tracks = TLMovie::AVTracks(asset);
    QCOMPARE(tracks.size(), 3);
    const QVariantMap video = tracks[0].toMap();
    const QVariantMap sound = tracks[1].toMap();
    // The text track comes last, under the name of its format.
    const QVariantMap text = tracks[2].toMap();
    QCOMPARE(text.value(TLMovie::trackTypeKey).toString(), TLMovie::textType);
    QCOMPARE(text.value(TLMovie::trackPrimarySortKey).toLongLong(), 6);
    QCOMPARE(text.value(TLMovie::trackSecondarySortKey).toLongLong(), 2);
    QCOMPARE(text.value(TLMovie::trackSummaryKey).toString(), QStringLiteral("Timed Text"));
    QCOMPARE(video.value(TLMovie::trackTypeKey).toString(), TLMovie::videoType);
    QCOMPARE(video.value(TLMovie::trackPrimarySortKey).toLongLong(), 0);
    QCOMPARE(video.value(TLMovie::trackSecondarySortKey).toLongLong(), 1);
    QCOMPARE(sound.value(TLMovie::trackTypeKey).toString(), TLMovie::soundType);
    QCOMPARE(sound.value(TLMovie::trackPrimarySortKey).toLongLong(), 3);
    QCOMPARE(sound.value(TLMovie::trackSecondarySortKey).toLongLong(), 0);
    QVERIFY(!sound.value(TLMovie::trackSummaryKey).toString().isEmpty());
}

// Covers a film with picture and sound, then one with sound alone, where the video summary is a
// single dash and the size is zero.
void TLMovieTest::summaries()
{
    const MovieAsset asset = MovieAsset::open(movie(QStringLiteral("25fps.mp4")));
    // The summary holds the width already, so the size is not repeated.
    QCOMPARE(TLMovie::mainVideoTrackSummary(asset), QStringLiteral("H.264 \u2022 320 \u00D7 240 \u2022 25 FPS"));
    QCOMPARE(TLMovie::mainAudioTrackSummary(asset), QStringLiteral("AAC \u2022 Mono \u2022 48 kHz"));
    QCOMPARE(TLMovie::size(asset), (platform::Size{320, 240}));
    const MovieAsset sound = MovieAsset::open(movie(QStringLiteral("sound.m4a")));
    QCOMPARE(TLMovie::mainVideoTrackSummary(sound), QStringLiteral("\u2014"));
    QCOMPARE(TLMovie::size(sound), (platform::Size{0, 0}));
}

// Besides the merged tags the map holds computed entries, and these are display texts: the rate is
// 25 and the length 0:02. A null asset gives an empty map, without even the computed entries.
void TLMovieTest::mergedMetadata()
{
    const QVariantMap metadata = TLMovie::metadata(MovieAsset::open(movie(QStringLiteral("25fps.mp4"))));
    // The canonical key keeps its own value; the user-data title is merged away.
    QCOMPARE(metadata.value(TLMovie::displayNameKey).toString(), QStringLiteral("Own"));
    QVERIFY(!metadata.contains(QStringLiteral("\u00A9nam")));
    QCOMPARE(metadata.value(TLMovie::artistKey).toString(), QStringLiteral("Someone"));
    QCOMPARE(metadata.value(QStringLiteral("FPS")).toString(), QStringLiteral("25"));
    QCOMPARE(metadata.value(QStringLiteral("Length")).toString(), QStringLiteral("0:02"));
    QCOMPARE(metadata.value(QStringLiteral("Tracks")).toList().size(), 2);
    QVERIFY(TLMovie::metadata(MovieAsset()).isEmpty());
}

// The alternatives a and b are folded into k. They are removed even when k has a value already,
// which then stays. Without it k takes the value of a, listed before b. If none of them is there,
// no k is added and other keys such as c are left alone.
void TLMovieTest::normalizeMetadata_data()
{
    QTest::addColumn<QVariantMap>("before");
    QTest::addColumn<QVariantMap>("after");
    const QString key = QStringLiteral("k");
    QTest::newRow("own value stays") << QVariantMap{{key, 1}, {QStringLiteral("a"), 2}} << QVariantMap{{key, 1}};
    QTest::newRow("first alternative") << QVariantMap{{QStringLiteral("b"), 3}, {QStringLiteral("a"), 2}} << QVariantMap{{key, 2}};
    QTest::newRow("nothing") << QVariantMap{{QStringLiteral("c"), 4}} << QVariantMap{{QStringLiteral("c"), 4}};
}

void TLMovieTest::normalizeMetadata()
{
    QFETCH(QVariantMap, before);
    QFETCH(QVariantMap, after);
    // The map is changed in place, which is why the fetched row value itself is compared
    // afterwards.
    NormalizeMetadata(&before, QStringLiteral("k"), {QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(before, after);
}

// Codes 19 and 33 share one name, so a name cannot be turned back into its code. Numbers outside
// the table, 46 and -1 here, give a null string. A track's language goes through its languageCode,
// 1 being French.
void TLMovieTest::languages()
{
    QCOMPARE(TLTrack::languageName(0), QStringLiteral("English"));
    QCOMPARE(TLTrack::languageName(19), QStringLiteral("Chinese"));
    QCOMPARE(TLTrack::languageName(33), QStringLiteral("Chinese"));
    QCOMPARE(TLTrack::languageName(45), QStringLiteral("Ukrainian"));
    QVERIFY(TLTrack::languageName(46).isNull());
    QVERIFY(TLTrack::languageName(-1).isNull());
    platform::MovieTrack track;
    track.languageCode = 1;
    QCOMPARE(TLTrack::language(track), QStringLiteral("French"));
}
