#include "tests/Platform/Movies/MovieAssetTest.h"

#include "Platform/Movies/MovieAsset.h"
#include "tests/Platform/Images/TestImages.h"
#include "tests/Support/TestMovies.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

using platform::MediaTime;
using platform::MovieAsset;
using platform::MovieTrack;
using platform::Size;

void MovieAssetTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_movie = m_folder.filePath(QStringLiteral("tone.mp4"));
    QVERIFY(tl::test::makeTestMovie(m_movie, 320, 240, QStringLiteral("25"), 2, true,
                                    {QStringLiteral("-metadata"), QStringLiteral("title=Waves"),
                                     QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=ukr")}));
}

void MovieAssetTest::probesTracksDurationAndTags()
{
    platform::Error error;
    const MovieAsset movie = MovieAsset::open(m_movie, &error);
    QVERIFY2(!movie.isNull(), qPrintable(error.localizedDescription()));
    const QList<MovieTrack> tracks = movie.tracks();
    QCOMPARE(tracks.size(), 2);
    QCOMPARE(tracks[0].mediaType, QStringLiteral("vide"));
    QCOMPARE(tracks[0].formatSummary, QStringLiteral("H.264, 320 \u00D7 240"));
    QCOMPARE(tracks[0].naturalSize, (Size{320, 240}));
    QCOMPARE(tracks[0].sampleCount, 50);
    QVERIFY(tracks[0].enabled);
    QCOMPARE(tracks[1].mediaType, QStringLiteral("soun"));
    QCOMPARE(tracks[1].formatSummary, QStringLiteral("AAC, Mono, 48 kHz"));
    QCOMPARE(tracks[1].languageCode, 45);
    QCOMPARE(tracks[1].naturalSize, (Size{0, 0}));

    QVERIFY(movie.hasVideo());
    QVERIFY(movie.hasDuration());
    QCOMPARE(movie.duration().timeScale, MovieAsset::timeScale);
    QVERIFY2(qAbs(movie.duration().value - 1200) <= 30, qPrintable(QString::number(movie.duration().value)));
    QCOMPARE(movie.posterTime(), (MediaTime{0, 600, 0}));
    QCOMPARE(movie.metadata().value(QStringLiteral("\u00A9nam")).toString(), QStringLiteral("Waves"));
    QVERIFY(!movie.metadata().contains(QStringLiteral("major_brand")));
}

void MovieAssetTest::displayMatrixTurnsSizeAndFrames()
{
    // Stored 64 x 32 with red at the top-left; its display matrix turns it a quarter turn
    // counter-clockwise, as ffmpeg itself shows it.
    const QString picture = m_folder.filePath(QStringLiteral("quadrants.png"));
    QVERIFY(tl::test::quadrants(64, 32).save(picture));
    const QString upright = m_folder.filePath(QStringLiteral("upright.mp4"));
    QVERIFY(tl::test::makeMovie(upright, {QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-i"), picture,
                                          QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv444p")}));
    const QString path = m_folder.filePath(QStringLiteral("turned.mp4"));
    QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-i"), upright, QStringLiteral("-c"), QStringLiteral("copy"),
                                       QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90")}));
    const MovieAsset movie = MovieAsset::open(path);
    QVERIFY(!movie.isNull());
    QCOMPARE(movie.tracks().value(0).naturalSize, (Size{32, 64}));

    const QImage frame = movie.frameImage(MediaTime{0, 600, 0}, Size{16, 32}).toImage();
    QCOMPARE(frame.size(), QSize(16, 32));
    using tl::test::cornerColor;
    QVERIFY(tl::test::nearlyEqual(cornerColor(frame, tl::test::TopLeft), Qt::green));
    QVERIFY(tl::test::nearlyEqual(cornerColor(frame, tl::test::BottomLeft), Qt::red));
    QVERIFY(tl::test::nearlyEqual(cornerColor(frame, tl::test::BottomRight), Qt::blue));
}

void MovieAssetTest::frameShownAtATime_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("scale");
    QTest::addColumn<QColor>("color");
    QTest::newRow("first second") << qint64(300) << qint64(600) << QColor(Qt::red);
    QTest::newRow("second second") << qint64(900) << qint64(600) << QColor(Qt::blue);
    QTest::newRow("other scale") << qint64(1500) << qint64(1000) << QColor(Qt::blue);
    QTest::newRow("past the end") << qint64(6000) << qint64(600) << QColor(Qt::blue);
    QTest::newRow("scale 0 reads as 600") << qint64(300) << qint64(0) << QColor(Qt::red);
}

void MovieAssetTest::frameShownAtATime()
{
    QFETCH(qint64, value);
    QFETCH(qint64, scale);
    QFETCH(QColor, color);
    const QString path = m_folder.filePath(QStringLiteral("red-then-blue.mp4"));
    if (!QFile::exists(path)) {
        QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("color=red:size=64x48:rate=10:duration=1"), QStringLiteral("-f"),
                                           QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=blue:size=64x48:rate=10:duration=1"),
                                           QStringLiteral("-filter_complex"), QStringLiteral("[0][1]concat=n=2:v=1"),
                                           QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"), QStringLiteral("5")}));
    }
    const MovieAsset movie = MovieAsset::open(path);
    QVERIFY(!movie.isNull());
    const QImage frame = movie.frameImage(MediaTime{value, scale, 0}, Size{}).toImage();
    QCOMPARE(frame.size(), QSize(64, 48));
    QVERIFY(tl::test::nearlyEqual(frame.pixelColor(32, 24), color, 40));
}

void MovieAssetTest::refusesWhatIsNoLocalMovie_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing") << QStringLiteral("missing.mp4") << QByteArray();
    QTest::newRow("relative") << QStringLiteral("relative") << QByteArray();
    QTest::newRow("folder") << QStringLiteral("folder") << QByteArray();
    QTest::newRow("device") << QStringLiteral("/dev/zero") << QByteArray();
    QTest::newRow("random bytes") << QStringLiteral("noise.mov") << QByteArray(4096, '\x5a');
    QTest::newRow("concat list") << QStringLiteral("list.ffconcat") << QByteArray("ffconcat version 1.0\nfile 'tone.mp4'\n");
    QTest::newRow("playlist") << QStringLiteral("list.m3u8")
                              << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\ntone.mp4\n#EXT-X-ENDLIST\n");
    QTest::newRow("truncated") << QStringLiteral("cut.mp4") << QByteArray("truncated");
}

void MovieAssetTest::refusesWhatIsNoLocalMovie()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QString path = name.startsWith(QLatin1Char('/')) ? name : m_folder.filePath(name);
    if (name == QLatin1String("relative"))
        path = QStringLiteral("tone.mp4");
    if (name == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    if (name == QLatin1String("truncated")) {
        QFile movie(m_movie);
        QVERIFY(movie.open(QIODevice::ReadOnly));
        // ffmpeg writes the index at the end: the first third of the file holds none.
        content = movie.read(movie.size() / 3);
    }
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    platform::Error error;
    const MovieAsset movie = MovieAsset::open(path, &error);
    QVERIFY(movie.isNull());
    QCOMPARE(error.domain(), MovieAsset::errorDomain);
    QCOMPARE(error.code(), qint64(MovieAsset::Unreadable));
}
