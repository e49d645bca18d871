/*
 * Tests MovieAsset from opening to saving, against small movies that ffmpeg makes on the spot.
 * initTestCase fills one temporary folder with three shared files; many tests add their own there,
 * and some that run once per row reuse what an earlier row made. The usual path is to open a file,
 * edit its segment list in units of 1/600 s, write it under a new name and open that again to
 * compare tracks, times, pictures or tags. The expected numbers rest on two facts: a second is 600
 * units, and a frame at 25 a second is 24.
 */
#include "tests/Platform/Movies/MovieAssetTest.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/Movies/FFmpegInput.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MovieExportSettings.h"
#include "tests/Platform/Images/TestImages.h"
#include "tests/Support/TestMovies.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

#include "Platform/Values/PropertyList.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using platform::MediaTime;
using platform::MediaTimeRange;
using platform::MovieAsset;
using platform::MovieSegment;
using platform::MovieTrack;
using platform::Size;

// Runs once before the other tests, which rely on these three files and do not change them. The
// lengths of 2, 4 and 2 seconds let a test tell by duration which file it got.
void MovieAssetTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_movie = m_folder.filePath(QStringLiteral("tone.mp4"));
    QVERIFY(tl::test::makeTestMovie(m_movie, 320, 240, QStringLiteral("25"), 2, true,
                                    {QStringLiteral("-metadata"), QStringLiteral("title=Waves"),
                                     QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=ukr")}));
    // A key frame comes every 25 frames, that is once a second, and with scene detection off no
    // others are added. Cuts at multiples of 600 units therefore fall on key frames, and cuts at
    // 300 fall between them. Many expectations about copying or encoding depend on this.
    m_edit = m_folder.filePath(QStringLiteral("edit.mp4"));
    QVERIFY(tl::test::makeTestMovie(m_edit, 160, 120, QStringLiteral("25"), 4, true,
                                    {QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-sc_threshold"), QStringLiteral("0")}));
    // The picture size differs from that of m_edit, so the two files' streams cannot simply be
    // joined by copying.
    m_other = m_folder.filePath(QStringLiteral("other.mp4"));
    QVERIFY(tl::test::makeTestMovie(m_other, 96, 64, QStringLiteral("25"), 2, true));
}

namespace {

// A time in 1/600 s, the scale MovieAsset gives its durations in: units(900) is 1.5 s.
MediaTime units(qint64 value)
{
    return MediaTime{value, 600, 0};
}

// Takes a start and a duration, not an end: range(600, 300) runs from 1 s to 1.5 s. Negative
// values are passed on unchanged, which the tests of bad ranges use.
MediaTimeRange range(qint64 start, qint64 duration)
{
    return MediaTimeRange{units(start), units(duration)};
}

// A Matroska file of one German DVD subtitle cue, a small picture from 0.5 s to 2 s: subtitles
// that are pictures, which no ffmpeg command makes from text.
bool writePictureSubtitles(const QString &path)
{
    // The work goes step by step with `ok` carrying the result: once a step fails, the later ones
    // are skipped and the cleanup at the end still runs. The caller learns of a failure from the
    // false that is returned.
    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE);
    AVCodecContext *codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    AVFormatContext *format = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (!codec || avformat_alloc_output_context2(&format, nullptr, "matroska", name.constData()) < 0) {
        // Here there is no format context to free: either it was not asked for because the codec
        // was missing, or its allocation failed.
        avcodec_free_context(&codec);
        return false;
    }
    // The encoder needs a time base and the size of the picture the subtitles are laid over before
    // it can be opened.
    codec->time_base = AVRational{1, 1000};
    codec->width = 160;
    codec->height = 120;
    AVStream *stream = avformat_new_stream(format, nullptr);
    bool ok = stream && avcodec_open2(codec, encoder, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    if (ok) {
        // Matroska counts in milliseconds, so the packet times below can be written without
        // converting them.
        stream->time_base = AVRational{1, 1000};
        av_dict_set(&stream->metadata, "language", "ger", 0);
        ok = avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(format, nullptr) >= 0;
    }
    if (ok) {
        // One byte per pixel, each an index into the palette: the 16 x 8 picture is filled with
        // entry 1, opaque white. Entry 0 is fully transparent.
        std::vector<uint8_t> pixels(16 * 8, 1);
        uint32_t palette[4] = {0x00000000, 0xffffffff, 0xff000000, 0xff808080};
        AVSubtitleRect rect{};
        rect.type = SUBTITLE_BITMAP;
        rect.x = 8;
        rect.y = 8;
        rect.w = 16;
        rect.h = 8;
        rect.nb_colors = 4;
        // The rectangle borrows the pixels and the palette from local variables, so they must live
        // until the cue is encoded, and the rectangle itself is not to be freed by FFmpeg.
        rect.data[0] = pixels.data();
        rect.linesize[0] = 16;
        rect.data[1] = reinterpret_cast<uint8_t *>(palette);
        AVSubtitleRect *rects[1] = {&rect};
        AVSubtitle cue{};
        cue.num_rects = 1;
        cue.rects = rects;
        // The two times use different units. The end is in milliseconds after the cue's start, and
        // pts is in microseconds: 500000 is 0.5 s, and 1500 ms later the cue ends at 2 s.
        cue.end_display_time = 1500;
        cue.pts = 500000;
        std::vector<uint8_t> buffer(65536);
        const int size = avcodec_encode_subtitle(codec, buffer.data(), int(buffer.size()), &cue);
        AVPacket *packet = av_packet_alloc();
        // A size of 0 or less means that nothing was encoded, and the packet is then not filled.
        ok = size > 0 && packet && av_new_packet(packet, size) >= 0;
        if (ok) {
            std::copy(buffer.begin(), buffer.begin() + size, packet->data);
            // The same start and length as in the cue, now in the stream's milliseconds, since the
            // muxer goes by the packet's times.
            packet->pts = packet->dts = 500;
            packet->duration = 1500;
            packet->stream_index = 0;
            ok = av_interleaved_write_frame(format, packet) >= 0 && av_write_trailer(format) >= 0;
        }
        av_packet_free(&packet);
    }
    // Freeing the format context does not close the file, so it is closed first. It may be open
    // even when a later step failed.
    if (format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
    avcodec_free_context(&codec);
    return ok;
}


} // namespace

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
    // 2 seconds at 25 frames a second.
    QCOMPARE(tracks[0].sampleCount, 50);
    QVERIFY(tracks[0].enabled);
    QCOMPARE(tracks[1].mediaType, QStringLiteral("soun"));
    QCOMPARE(tracks[1].formatSummary, QStringLiteral("AAC, Mono, 48 kHz"));
    // The language is given as QuickTime's number: 45 stands for the "ukr" that initTestCase set
    // on the sound track.
    QCOMPARE(tracks[1].languageCode, 45);
    QCOMPARE(tracks[1].naturalSize, (Size{0, 0}));

    QVERIFY(movie.hasVideo());
    QVERIFY(movie.hasDuration());
    QCOMPARE(movie.duration().timeScale, MovieAsset::timeScale);
    // 2 s are 1200 units. The 30 units of tolerance are 0.05 s, room for the padding of an AAC
    // track, whose frames of 1024 samples last about 13 units at 48 kHz.
    QVERIFY2(qAbs(movie.duration().value - 1200) <= 30, qPrintable(QString::number(movie.duration().value)));
    QCOMPARE(movie.posterTime(), (MediaTime{0, 600, 0}));
    QCOMPARE(movie.metadata().value(QStringLiteral("\u00A9nam")).toString(), QStringLiteral("Waves"));
    // FFmpeg lists the MP4 brand among a file's tags, but it describes the container and must not
    // turn up as metadata of the movie.
    QVERIFY(!movie.metadata().contains(QStringLiteral("major_brand")));

    // Ogg keeps the file's tags in its stream's comments, Matroska writes their names in capitals.
    for (const QString &name : {QStringLiteral("tagged.ogg"), QStringLiteral("tagged.mka")}) {
        const QString path = m_folder.filePath(name);
        QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("-metadata"),
                                           QStringLiteral("title=Tide"), QStringLiteral("-metadata"),
                                           QStringLiteral("artist=Harbour Band")}));
        // Both files must give the same QuickTime keys, wherever the container keeps its tags and
        // however it spells their names.
        const QVariantMap tags = MovieAsset::open(path).metadata();
        QCOMPARE(tags.value(QStringLiteral("\u00A9nam")).toString(), QStringLiteral("Tide"));
        QCOMPARE(tags.value(QStringLiteral("\u00A9ART")).toString(), QStringLiteral("Harbour Band"));
    }
}

void MovieAssetTest::displayMatrixTurnsSizeAndFrames()
{
    // Stored 64 x 32 with red at the top-left; its display matrix turns it a quarter turn
    // counter-clockwise, as ffmpeg itself shows it.
    const QString picture = m_folder.filePath(QStringLiteral("quadrants.png"));
    QVERIFY(tl::test::quadrants(64, 32).save(picture));
    const QString upright = m_folder.filePath(QStringLiteral("upright.mp4"));
    // One still picture is repeated for a second. Keeping the colour planes at full size leaves
    // the quadrants' edges sharp in so small a frame.
    QVERIFY(tl::test::makeMovie(upright, {QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-i"), picture,
                                          QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv444p")}));
    const QString path = m_folder.filePath(QStringLiteral("turned.mp4"));
    // The stream is copied, so the stored pixels remain 64 x 32 and the turn exists just as
    // information beside them.
    QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-i"), upright, QStringLiteral("-c"), QStringLiteral("copy"),
                                       QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90")}));
    const MovieAsset movie = MovieAsset::open(path);
    QVERIFY(!movie.isNull());
    QCOMPARE(movie.tracks().value(0).naturalSize, (Size{32, 64}));

    // The size asked for is that of the turned picture, half of 32 x 64. Were it applied before
    // turning, the frame would come out 32 x 16.
    const QImage frame = movie.frameImage(MediaTime{0, 600, 0}, Size{16, 32}).toImage();
    QCOMPARE(frame.size(), QSize(16, 32));
    using tl::test::cornerColor;
    // A quarter turn counter-clockwise moves the top-right green to the top-left, the red to the
    // bottom-left and the blue to the bottom-right.
    QVERIFY(tl::test::nearlyEqual(cornerColor(frame, tl::test::TopLeft), Qt::green));
    QVERIFY(tl::test::nearlyEqual(cornerColor(frame, tl::test::BottomLeft), Qt::red));
    QVERIFY(tl::test::nearlyEqual(cornerColor(frame, tl::test::BottomRight), Qt::blue));
}

void MovieAssetTest::frameShownAtATime_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("scale");
    QTest::addColumn<QColor>("color");
    // The movie shows red for its first second and blue for its second: 300/600 is 0.5 s, while
    // 900/600 and 1500/1000 are both 1.5 s.
    QTest::newRow("first second") << qint64(300) << qint64(600) << QColor(Qt::red);
    QTest::newRow("second second") << qint64(900) << qint64(600) << QColor(Qt::blue);
    QTest::newRow("other scale") << qint64(1500) << qint64(1000) << QColor(Qt::blue);
    // 6000/600 is 10 s, far beyond the 2 s there are; the last frame is shown rather than none.
    QTest::newRow("past the end") << qint64(6000) << qint64(600) << QColor(Qt::blue);
    QTest::newRow("scale 0 reads as 600") << qint64(300) << qint64(0) << QColor(Qt::red);
}

void MovieAssetTest::frameShownAtATime()
{
    QFETCH(qint64, value);
    QFETCH(qint64, scale);
    QFETCH(QColor, color);
    const QString path = m_folder.filePath(QStringLiteral("red-then-blue.mp4"));
    // The function runs once per row, and the movie is made by the first row that needs it and
    // kept for the others.
    if (!QFile::exists(path)) {
        QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("color=red:size=64x48:rate=10:duration=1"), QStringLiteral("-f"),
                                           QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=blue:size=64x48:rate=10:duration=1"),
                                           QStringLiteral("-filter_complex"), QStringLiteral("[0][1]concat=n=2:v=1"),
                                           QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"), QStringLiteral("5")}));
    }
    const MovieAsset movie = MovieAsset::open(path);
    QVERIFY(!movie.isNull());
    // An empty size asks for the frame in the movie's own size.
    const QImage frame = movie.frameImage(MediaTime{value, scale, 0}, Size{}).toImage();
    QCOMPARE(frame.size(), QSize(64, 48));
    // The middle pixel is compared with a wider tolerance than the default 24, as the colours have
    // gone through a lossy codec with reduced colour planes.
    QVERIFY(tl::test::nearlyEqual(frame.pixelColor(32, 24), color, 40));
}

void MovieAssetTest::refusesWhatIsNoLocalMovie_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // The first four rows carry no content, which tells the test not to write a file for them.
    QTest::newRow("missing") << QStringLiteral("missing.mp4") << QByteArray();
    QTest::newRow("relative") << QStringLiteral("relative") << QByteArray();
    QTest::newRow("folder") << QStringLiteral("folder") << QByteArray();
    QTest::newRow("device") << QStringLiteral("/dev/zero") << QByteArray();
    QTest::newRow("random bytes") << QStringLiteral("noise.mov") << QByteArray(4096, '\x5a');
    // The list and the playlist below name tone.mp4, a real movie in the same folder. Following
    // the reference would therefore succeed, and the test would notice it.
    QTest::newRow("concat list") << QStringLiteral("list.ffconcat") << QByteArray("ffconcat version 1.0\nfile 'tone.mp4'\n");
    QTest::newRow("playlist") << QStringLiteral("list.m3u8")
                              << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\ntone.mp4\n#EXT-X-ENDLIST\n");
    QTest::newRow("truncated") << QStringLiteral("cut.mp4") << QByteArray("truncated");
}

void MovieAssetTest::refusesWhatIsNoLocalMovie()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    // A name that starts with a slash is taken as it stands; other names go into the test's
    // folder.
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
    // Writing is skipped for rows without content, so the missing file stays missing and the
    // device is not written to.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    platform::Error error;
    const MovieAsset movie = MovieAsset::open(path, &error);
    QVERIFY(movie.isNull());
    QCOMPARE(error.domain(), MovieAsset::errorDomain);
    // Whatever the reason for refusing, the code is the same; the next test looks at the messages
    // that tell the reasons apart.
    QCOMPARE(error.code(), qint64(MovieAsset::Unreadable));
}

void MovieAssetTest::saysWhatKeepsAFileFromOpening_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("found");
    QTest::newRow("empty") << QStringLiteral("empty.mov") << QByteArray() << QStringLiteral("The file is empty.");
    QTest::newRow("text named .mov") << QStringLiteral("notes.mov") << QByteArray("Shopping: milk, bread.\nCall Anna.\n")
                                     << QStringLiteral("The file holds text, not a movie.");
    // ffmpeg writes the index at the end: the first third of the file holds none.
    QTest::newRow("truncated") << QStringLiteral("cut short.mp4") << QByteArray("a third") << QStringLiteral("The movie is cut short: its “mdat” box runs to");
    QTest::newRow("playlist") << QStringLiteral("list.m3u8") << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\ntone.mp4\n")
                              << QStringLiteral("which is not a movie format that is opened");
}

// The message has two parts: a fixed opening with the file's name, and the cause that was found.
// The first is checked from the start of the text, the second anywhere in it, because some causes
// go on with details such as sizes.
void MovieAssetTest::saysWhatKeepsAFileFromOpening()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, found);
    const QString path = m_folder.filePath(name);
    // This content is a marker. It is replaced by the first third of the shared movie, which has
    // the box that holds the media but not its full length.
    if (content == "a third") {
        QFile movie(m_movie);
        QVERIFY(movie.open(QIODevice::ReadOnly));
        content = movie.read(movie.size() / 3);
    }
    QFile file(path);
    // Opening for writing creates the file even when there is nothing to write, which is how the
    // empty row gets an existing file of 0 bytes.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out what is buffered; the movie would otherwise be opened before its bytes
    // are in the file.
    file.close();
    platform::Error error;
    QVERIFY(MovieAsset::open(path, &error).isNull());
    const QString message = error.localizedDescription();
    QVERIFY2(message.startsWith(QStringLiteral("“%1” could not be opened as a movie. ").arg(name)), qPrintable(message));
    QVERIFY2(message.contains(found), qPrintable(message));
    QCOMPARE(error.filePath(), path);
}

void MovieAssetTest::readsTheFileThatWasChecked_data()
{
    QTest::addColumn<QByteArray>("replacement"); // empty: the name is gone
    QTest::newRow("removed") << QByteArray();
    QTest::newRow("replaced by text") << QByteArray("Shopping: milk, bread.\n");
}

void MovieAssetTest::readsTheFileThatWasChecked()
{
    // Whatever is put at the name after the file was opened and examined is not read.
    QFETCH(QByteArray, replacement);
    const QString path = m_folder.filePath(QStringLiteral("swapped.mp4"));
    // The row before may have left its replacement at this name, and QFile::copy does not
    // overwrite an existing file.
    QFile::remove(path);
    QVERIFY(QFile::copy(m_movie, path));
    // From here on `checked` holds the file open. Removing the name afterwards does not take away
    // the contents that the open file refers to.
    platform::RegularFile checked(path);
    QVERIFY(checked.isOpen());
    QVERIFY(QFile::remove(path));
    if (!replacement.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(replacement);
    }
    platform::FFmpegInput input;
    QString message;
    // The open file itself is handed over, not its path, so the input has no reason to look up the
    // name again.
    QVERIFY2(input.open(std::move(checked), &message), qPrintable(message));
    // The picture and sound streams of the copied movie prove that the original was read; the text
    // put in its place has neither.
    QCOMPARE(input.context()->nb_streams, 2u);
    QVERIFY(QByteArray(input.context()->iformat->name).startsWith("mov"));
}

void MovieAssetTest::readsAheadOnlyTheFileAskedFor()
{
    // m_movie lasts 2 s, m_edit 4 s.
    const auto seconds = [](const MovieAsset &movie) { return movie.isNull() ? -1 : qRound(movie.duration().seconds()); };
    const QString path = m_folder.filePath(QStringLiteral("ahead.mp4"));
    QVERIFY(QFile::copy(m_movie, path));
    MovieAsset::openAhead(path);
    // The first open takes the simple case: the file is unchanged since it was read ahead. The
    // helper rounds to whole seconds, so padding at the end does not matter, and gives -1 for a
    // null movie.
    QCOMPARE(seconds(MovieAsset::open(path)), 2);

    // Replaced after it was read ahead: the new file is what opens.
    MovieAsset::openAhead(path);
    QVERIFY(QFile::remove(path));
    // The name now leads to the 4 s movie. A result of 2 would mean that the outdated read-ahead
    // was used.
    QVERIFY(QFile::copy(m_edit, path));
    QCOMPARE(seconds(MovieAsset::open(path)), 4);

    // Another file opens for itself; the one read ahead still waits for its own open.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::copy(m_movie, path));
    MovieAsset::openAhead(path);
    // Opening m_edit comes between reading `path` ahead and opening it, so the lengths 4 and 2
    // show that neither movie was mistaken for the other.
    QCOMPARE(seconds(MovieAsset::open(m_edit)), 4);
    QCOMPARE(seconds(MovieAsset::open(path)), 2);

    // A file that is no movie says why, read ahead or not.
    const QString text = m_folder.filePath(QStringLiteral("ahead.mov"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("no movie at all");
    file.close();
    MovieAsset::openAhead(text);
    platform::Error error;
    // The failure must come with the same message as an ordinary open, naming the file, and not
    // get lost because it happened earlier.
    QVERIFY(MovieAsset::open(text, &error).isNull());
    QVERIFY2(error.localizedDescription().startsWith(QStringLiteral("“ahead.mov” could not be opened as a movie.")),
             qPrintable(error.localizedDescription()));
}

void MovieAssetTest::editsCutAndPasteExactly()
{
    MovieAsset movie = MovieAsset::open(m_edit);
    QVERIFY(!movie.isNull());
    // Durations are compared exactly in this test: 4 s are 2400 units.
    QCOMPARE(movie.duration(), units(2400));
    // A segment holds the index of its source file, its start in that file and its length. An
    // unedited movie is one segment over the whole file.
    QCOMPARE(movie.segments(), (QList<MovieSegment>{{0, units(0), units(2400)}}));

    // Cut 1 s to 2 s and paste it at the start.
    const MovieAsset clip = movie.segmentInRange(range(600, 600));
    // The clip is a movie of its own that refers to the same file from 600 to 1200, so it stays
    // usable after that part is deleted from `movie`.
    QCOMPARE(clip.duration(), units(600));
    QVERIFY(movie.deleteSegment(range(600, 600)));
    QCOMPARE(movie.duration(), units(1800));
    QVERIFY(movie.insertSegment(clip, range(0, 600), units(0)));
    // After the cut the list was 0 to 600 and 1200 to 2400. Pasting at 0 puts the clip's 600 to
    // 1200 in front: 600 + 600 + 1200 is 2400 again.
    QCOMPARE(movie.segments(), (QList<MovieSegment>{{0, units(600), units(600)}, {0, units(0), units(600)}, {0, units(1200), units(1200)}}));
    QCOMPARE(movie.duration(), units(2400));

    // Put it back: the list joins up again into the whole file.
    QVERIFY(movie.deleteSegment(range(0, 600)));
    QVERIFY(movie.insertSegment(clip, range(0, 600), units(600)));
    // The parts 0 to 600, 600 to 1200 and 1200 to 2400 follow each other in the same source, so
    // they are merged into one segment.
    QCOMPARE(movie.segments(), (QList<MovieSegment>{{0, units(0), units(2400)}}));

    // Another file pasted in the middle joins the sources; times of other scales count exactly.
    const MovieAsset other = MovieAsset::open(m_other);
    // The range starts at 1/2 s, 300 units, and lasts 600. The place is 1001/1000 s, or 600.6
    // units, which rounds to 601; the first file is split there into 601 and 1799 units.
    QVERIFY(movie.insertSegment(other, MediaTimeRange{MediaTime{1, 2, 0}, MediaTime{1, 1, 0}}, MediaTime{1001, 1000, 0}));
    QCOMPARE(movie.sourcePaths(), (QStringList{m_edit, m_other}));
    QCOMPARE(movie.segments(), (QList<MovieSegment>{{0, units(0), units(601)}, {1, units(300), units(600)}, {0, units(601), units(1799)}}));

    // Replace the pasted second with the clip, then trim to what was pasted.
    movie.setSelection(range(601, 600));
    MovieAsset source = clip;
    source.setSelection(range(0, 300));
    // The selected 600 units are replaced by the source's own selection, the first 300 units of
    // the clip. Those lie at 600 in the file, hence the segment from 600 with length 300.
    QVERIFY(movie.replaceSelection(source));
    QCOMPARE(movie.segments(), (QList<MovieSegment>{{0, units(0), units(601)}, {0, units(600), units(300)}, {0, units(601), units(1799)}}));
    // Trimming keeps the range and drops the rest, the opposite of deleting it. 601 to 901 is
    // exactly the piece just pasted.
    QVERIFY(movie.trimToRange(range(601, 300)));
    QCOMPARE(movie.segments(), (QList<MovieSegment>{{0, units(600), units(300)}}));

    // Ranges outside the movie change nothing.
    platform::Error error;
    // The movie is 300 units long by now, so a range from 301 begins past its end.
    QVERIFY(!movie.deleteSegment(range(301, 10), &error));
    QCOMPARE(error.code(), qint64(MovieAsset::BadRange));
    // A place before the start and, in the next line, a negative length are refused too. The
    // duration checked afterwards shows that the refused calls left the movie alone.
    QVERIFY(!movie.insertSegment(clip, range(0, 600), units(-1)));
    QVERIFY(movie.segmentInRange(range(0, -5)).isNull());
    QCOMPARE(movie.duration(), units(300));

    // Cutting everything leaves a movie without length; an empty movie takes a paste.
    QVERIFY(movie.deleteSegment(range(0, 300)));
    QVERIFY(!movie.hasDuration());
    MovieAsset empty = MovieAsset::emptyMovie();
    // An empty movie is not a null one: null stands for a failed open, while an empty movie can be
    // edited.
    QVERIFY(!empty.isNull() && !empty.hasDuration());
    QVERIFY(empty.insertSegment(clip, range(0, 600), units(0)));
    QCOMPARE(empty.duration(), units(600));
    // With the paste the empty movie, which had no file, takes the path of the file pasted into
    // it.
    QCOMPARE(empty.path(), m_edit);
}

void MovieAssetTest::selectionIsReadTheRightWayRound()
{
    MovieAsset movie = MovieAsset::open(m_edit);
    // A negative length reaches backwards: from 1800 by 600 is the range 1200 to 1800.
    movie.setSelection(MediaTimeRange{units(1800), units(-600)});
    QCOMPARE(movie.selection(), range(1200, 600));
    // 3 s are 1800 units; of the 10 s asked for, 600 units are left before the end at 2400.
    movie.setSelection(MediaTimeRange{MediaTime{3, 1, 0}, MediaTime{10, 1, 0}});
    QCOMPARE(movie.selection(), range(1800, 600));
    // -100 to -50 lies wholly before the movie, which leaves an empty selection at the start.
    movie.setSelection(range(-100, 50));
    QCOMPARE(movie.selection(), range(0, 0));
    // A shorter movie cuts the selection to its end.
    movie.setSelection(range(1800, 600));
    QVERIFY(movie.deleteSegment(range(0, 1200)));
    // The selection keeps its times and does not move with the pictures it covered. Start 1800 is
    // beyond the new end of 1200, so it becomes an empty selection there, not the range 600 to
    // 1200.
    QCOMPARE(movie.selection(), range(1200, 0));
}

void MovieAssetTest::descriptionRoundTrips()
{
    MovieAsset movie = MovieAsset::open(m_edit);
    // The paste at 300 splits the first file, so the description has to carry two sources and
    // three segments, in order.
    QVERIFY(movie.insertSegment(MovieAsset::open(m_other), range(0, 600), units(300)));
    const MovieAsset copy = MovieAsset::fromDescription(movie.description());
    QVERIFY(!copy.isNull());
    QCOMPARE(copy.sourcePaths(), movie.sourcePaths());
    QCOMPARE(copy.segments(), movie.segments());
    // 2400 units of the first file and 600 of the second.
    QCOMPARE(copy.duration(), units(3000));
}

void MovieAssetTest::refusesDamagedDescriptions_data()
{
    QTest::addColumn<QVariant>("description");
    // A range is written as text, start and duration separated by a comma, each as value/scale.
    const auto segment = [](qint64 source, const QString &range) {
        return QVariantMap{{QStringLiteral("source"), source}, {QStringLiteral("range"), range}};
    };
    const auto description = [](const QVariantList &sources, const QVariantList &segments) {
        return QVariant(QVariantMap{{QStringLiteral("version"), qint64(1)}, {QStringLiteral("sources"), sources},
                                    {QStringLiteral("segments"), segments}});
    };
    // There is one source, so 0 is the one valid index; the rows that use index 1 point past the
    // list.
    const QVariantList sources{m_edit};
    // The bytes are passed on as they are, while the maps of the other rows are first written as
    // property lists.
    QTest::newRow("not a property list") << QVariant(QByteArray("movie"));
    QTest::newRow("other version") << QVariant(QVariantMap{{QStringLiteral("version"), qint64(2)}, {QStringLiteral("sources"), sources}});
    QTest::newRow("no such source") << description(sources, {segment(1, QStringLiteral("0/600,600/600"))});
    // 1900 + 600 is 2500 units, and the file ends at 2400.
    QTest::newRow("past the file's end") << description(sources, {segment(0, QStringLiteral("1900/600,600/600"))});
    QTest::newRow("negative start") << description(sources, {segment(0, QStringLiteral("-1/600,600/600"))});
    // The duration is missing: a single time is not a range.
    QTest::newRow("bad time text") << description(sources, {segment(0, QStringLiteral("0/600"))});
    QTest::newRow("relative source") << description({QStringLiteral("edit.mp4")}, {});
    QTest::newRow("playlist source") << description({m_folder.filePath(QStringLiteral("list.m3u8"))}, {});
    // Everything but the chapters is valid here, so a refusal can come from nothing else.
    const auto withChapters = [&](const QVariant &chapters) {
        QVariantMap root = description(sources, {segment(0, QStringLiteral("0/600,600/600"))}).toMap();
        root.insert(QStringLiteral("chapters"), chapters);
        return QVariant(root);
    };
    const auto chapter = [](const QVariant &source, const QVariant &time, const QVariant &title) {
        return QVariantMap{{QStringLiteral("source"), source}, {QStringLiteral("time"), time}, {QStringLiteral("title"), title}};
    };
    QTest::newRow("chapters not a list") << withChapters(QStringLiteral("Intro"));
    QTest::newRow("chapter of no such source")
        << withChapters(QVariantList{chapter(qint64(1), QStringLiteral("0/600"), QStringLiteral("Intro"))});
    QTest::newRow("chapter with a bad time")
        << withChapters(QVariantList{chapter(qint64(0), QStringLiteral("later"), QStringLiteral("Intro"))});
    QTest::newRow("chapter before the file")
        << withChapters(QVariantList{chapter(qint64(0), QStringLiteral("-600/600"), QStringLiteral("Intro"))});
    // A number is not turned into text for the title; the wrong type makes the whole description
    // invalid.
    QTest::newRow("chapter title not a text")
        << withChapters(QVariantList{chapter(qint64(0), QStringLiteral("0/600"), qint64(7))});
}

void MovieAssetTest::refusesDamagedDescriptions()
{
    QFETCH(QVariant, description);
    const QByteArray data = description.typeId() == QMetaType::QByteArray
                                ? description.toByteArray()
                                : platform::PropertyList::write(description, platform::PropertyList::Format::Binary);
    // The playlist is written before each row is tried, so its row meets an existing file. A
    // missing one would be refused as well, and the test would not show that playlists are.
    QFile playlist(m_folder.filePath(QStringLiteral("list.m3u8")));
    QVERIFY(playlist.open(QIODevice::WriteOnly));
    playlist.write("#EXTM3U\n#EXTINF:2,\nhttp://example.invalid/movie.mp4\n");
    playlist.close();
    platform::Error error;
    QVERIFY(MovieAsset::fromDescription(data, &error).isNull());
    // The rows fail for different reasons, so the domain is compared and not a particular code.
    QCOMPARE(error.domain(), MovieAsset::errorDomain);
}

void MovieAssetTest::writesEditedMovies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("deleteStart");
    QTest::addColumn<qint64>("deleteLength");
    QTest::addColumn<bool>("pasteOther");
    QTest::addColumn<int>("method");
    // Playback goes on at 1200 after the deleted second, which is a key frame, so the streams can
    // be copied. 1800 units remain, or 75 frames.
    QTest::newRow("cuts on key frames copy") << QStringLiteral("copied.mov") << qint64(600) << qint64(600) << false
                                             << int(MovieAsset::WriteMethod::CopyStreams);
    // Playback goes on at 300 + 480 = 780, between the key frames at 600 and 1200, so the pictures
    // need encoding again. 1920 units remain, or 80 frames.
    QTest::newRow("cut between key frames") << QStringLiteral("cut.mp4") << qint64(300) << qint64(480) << false
                                            << int(MovieAsset::WriteMethod::Reencode);
    // The cut alone could be copied; it is the pasted file with its other picture size that calls
    // for encoding. The length is 1800 + 600 = 2400 units.
    QTest::newRow("two kinds of file") << QStringLiteral("joined.mp4") << qint64(600) << qint64(600) << true
                                       << int(MovieAsset::WriteMethod::Reencode);
}

void MovieAssetTest::writesEditedMovies()
{
    QFETCH(QString, name);
    QFETCH(qint64, deleteStart);
    QFETCH(qint64, deleteLength);
    QFETCH(bool, pasteOther);
    QFETCH(int, method);
    MovieAsset movie = MovieAsset::open(m_edit);
    QVERIFY(movie.deleteSegment(range(deleteStart, deleteLength)));
    // The paste goes to the very end, a place that is still valid for inserting.
    if (pasteOther)
        QVERIFY(movie.insertSegment(MovieAsset::open(m_other), range(0, 600), movie.duration()));
    // The method is known from the segments before anything is written.
    QCOMPARE(int(movie.writeMethod()), method);
    QVERIFY(!movie.canBeSavedInPlace());

    const QString path = m_folder.filePath(name);
    QList<double> steps;
    platform::Error error;
    // The callback gets the fraction done and returns true to go on. The values are kept to check
    // that progress does not run backwards and ends at exactly 1.
    QVERIFY2(movie.writeToFile(path, [&](double fraction) { steps.append(fraction); return true; }, &error),
             qPrintable(error.localizedDescription()));
    QVERIFY(!steps.isEmpty());
    QCOMPARE(steps.last(), 1.0);
    QVERIFY(std::is_sorted(steps.cbegin(), steps.cend()));

    const MovieAsset saved = MovieAsset::open(path, &error);
    QVERIFY2(!saved.isNull(), qPrintable(error.localizedDescription()));
    const qint64 expected = movie.duration().value;
    // Within a frame (24 units at 25 frames a second) and an AAC frame's padding.
    QVERIFY2(qAbs(saved.duration().value - expected) <= 30,
             qPrintable(QStringLiteral("%1 instead of %2").arg(saved.duration().value).arg(expected)));
    const QList<MovieTrack> tracks = saved.tracks();
    QCOMPARE(tracks.size(), 2);
    QCOMPARE(tracks[0].formatSummary, QStringLiteral("H.264, 160 \u00D7 120"));
    // A frame lasts 24 units, so 1920 units should give 80 pictures, give or take one at the cut.
    QVERIFY(qAbs(tracks[0].sampleCount - expected / 24) <= 1);
    QCOMPARE(tracks[1].mediaType, QStringLiteral("soun"));
    QVERIFY(tracks[1].mediaDuration.value > 0);
    // The sound is checked for itself: the movie's duration could be right because of the pictures
    // while the sound is too short.
    QVERIFY(qAbs(tracks[1].mediaDuration.seconds() - double(expected) / 600.0) < 0.05);
    // Near the end the saved picture is the edited movie's, not the one the file had there.
    const MediaTime late = units(expected - 60);
    const QImage written = saved.frameImage(late, platform::Size{}).toImage();
    const QImage edited = movie.frameImage(late, platform::Size{}).toImage();
    const QImage unedited = MovieAsset::open(m_edit).frameImage(late, platform::Size{}).toImage();
    QVERIFY(tl::test::meanDifference(written, edited) < 12);
    // The distance to the unedited picture must be clearly larger than the coding loss: with a
    // loss of 3 it has to exceed 11. Otherwise a saved file that ignored the edit could pass.
    QVERIFY(tl::test::meanDifference(written, unedited) > 2 * tl::test::meanDifference(written, edited) + 5);
}

void MovieAssetTest::stoppedWriteLeavesTheOldFile()
{
    MovieAsset movie = MovieAsset::open(m_edit);
    QVERIFY(movie.deleteSegment(range(100, 100)));
    const QString path = m_folder.filePath(QStringLiteral("kept.mp4"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the old movie");
    old.close();
    platform::Error error;
    // Returning false stops the write, here at the first fraction of 0.3 or more, so some of the
    // work has been done by then.
    QVERIFY(!movie.writeToFile(path, [](double fraction) { return fraction < 0.3; }, &error));
    QCOMPARE(error.code(), qint64(MovieAsset::Cancelled));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The old contents survive, which means that the new movie must not be written straight into
    // the target.
    QCOMPARE(old.readAll(), QByteArray("the old movie"));
    // The unfinished file would be a hidden one beside the target, its name beginning with a dot
    // and the target's name. None may be left behind.
    QCOMPARE(QDir(m_folder.path()).entryList({QStringLiteral(".kept.mp4*")}, QDir::Hidden | QDir::Files), QStringList());
}

namespace {

// "title@start" for each chapter, the start in 1/600 s.
QStringList chapterTexts(const QList<platform::MovieChapter> &chapters)
{
    // Plain texts let a whole chapter list be compared at once and show up readably when a test
    // fails. A chapter at 1000/1000 s becomes "@600".
    QStringList texts;
    for (const platform::MovieChapter &chapter : chapters)
        texts.append(QStringLiteral("%1@%2").arg(chapter.title).arg(chapter.start.convertedToScale(600).value));
    return texts;
}

} // namespace

void MovieAssetTest::everyFrameIsSavedAndExported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("codecs");
    QTest::addColumn<QSize>("exportSize"); // 0 × 0: the movie's own

    // Windows Media files are opened from a Matroska copy of their streams, whose pictures
    // carry no durations of their own.
    const QStringList windowsMedia{QStringLiteral("-c:v"), QStringLiteral("wmv2"), QStringLiteral("-c:a"), QStringLiteral("wmav2")};
    const QStringList h264{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    QTest::newRow("Windows Media") << QStringLiteral("clip.wmv") << windowsMedia << QSize();
    // Scaling to 640 x 480 enlarges the 160 x 120 pictures four times, which must not cost any of
    // them.
    QTest::newRow("Windows Media, scaled to 480 lines") << QStringLiteral("clip.wmv") << windowsMedia << QSize(640, 480);
    // mid(0, 2) copies just the video codec's two arguments, and the option for no sound takes the
    // place of the sound codec.
    QTest::newRow("Windows Media without sound")
        << QStringLiteral("silent.wmv") << (windowsMedia.mid(0, 2) << QStringLiteral("-an")) << QSize();
    QTest::newRow("MPEG-4") << QStringLiteral("clip.mp4") << h264 << QSize();
    QTest::newRow("QuickTime") << QStringLiteral("clip.mov") << h264 << QSize();
    QTest::newRow("Matroska") << QStringLiteral("clip.mkv") << h264 << QSize();
}

void MovieAssetTest::everyFrameIsSavedAndExported()
{
    QFETCH(QString, name);
    QFETCH(QStringList, codecs);
    QFETCH(QSize, exportSize);
    constexpr int frames = 100;
    // Some rows use the same file name with the same extension, so each run gets a folder of its
    // own.
    QTemporaryDir folder;
    const QString source = folder.filePath(name);
    // Both sources are endless. The pictures stop after 100 frames, 4 s at 25 a second, and
    // -shortest ends the sound with them.
    QVERIFY(tl::test::makeMovie(source, QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                    QStringLiteral("testsrc=size=160x120:rate=25"), QStringLiteral("-f"),
                                                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                    QStringLiteral("sine=sample_rate=44100"), QStringLiteral("-frames:v"),
                                                    QString::number(frames), QStringLiteral("-shortest")}
                                            + codecs));
    // Counted before MovieAsset is involved, so a frame missing later was lost in saving or
    // exporting.
    QCOMPARE(tl::test::decodedFrameCount(source), frames);
    platform::Error error;
    MovieAsset movie = MovieAsset::open(source, &error);
    QVERIFY2(!movie.isNull(), qPrintable(error.localizedDescription()));

    // Saved as a whole, as the Windows Media companion copies a file.
    const QString copy = folder.filePath(QStringLiteral("copy.mkv"));
    // No progress callback is given here, which writeToFile accepts.
    QVERIFY2(movie.writeToFile(copy, {}, &error), qPrintable(error.localizedDescription()));
    QCOMPARE(tl::test::decodedFrameCount(copy), frames);

    // A Windows Media window exports its copy; any other its file.
    const MovieAsset copied = MovieAsset::open(copy, &error);
    QVERIFY2(!copied.isNull(), qPrintable(error.localizedDescription()));
    const MovieAsset &shown = name.endsWith(QLatin1String(".wmv")) ? copied : movie;
    platform::MovieExportSettings settings;
    settings.width = exportSize.width();
    settings.height = exportSize.height();
    const QString exported = folder.filePath(QStringLiteral("exported.mp4"));
    QVERIFY2(shown.exportToFile(exported, settings, {}, &error), qPrintable(error.localizedDescription()));
    // Frames are counted by decoding the result, so dropped and doubled pictures both show.
    QCOMPARE(tl::test::decodedFrameCount(exported), frames);
}

void MovieAssetTest::chaptersFollowEditsAndAreSaved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("deleteStart");
    QTest::addColumn<qint64>("deleteLength");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("written");
    // QuickTime's chapters follow each other from the start: an untitled one fills the time
    // before a later first chapter. Matroska's stand where they are.
    QTest::newRow("unedited, QuickTime") << QStringLiteral("whole.mov") << qint64(0) << qint64(0)
                                         << QStringList{QStringLiteral("Red@600"), QStringLiteral("Blue@1200")}
                                         << QStringList{QStringLiteral("@0"), QStringLiteral("Red@600"), QStringLiteral("Blue@1200")};
    // Deleting the first 600 units moves both chapters forward: 600 becomes 0 and 1200 becomes
    // 600. As Red now begins the movie, no untitled chapter is added in front.
    QTest::newRow("cut on key frames, QuickTime") << QStringLiteral("keys.mov") << qint64(0) << qint64(600)
                                                  << QStringList{QStringLiteral("Red@0"), QStringLiteral("Blue@600")}
                                                  << QStringList{QStringLiteral("Red@0"), QStringLiteral("Blue@600")};
    // The cut takes the second chapter's place with it.
    QTest::newRow("cut between key frames, Matroska") << QStringLiteral("between.mkv") << qint64(1100) << qint64(200)
                                                      << QStringList{QStringLiteral("Red@600")}
                                                      << QStringList{QStringLiteral("Red@600")};
}

void MovieAssetTest::chaptersFollowEditsAndAreSaved()
{
    QFETCH(QString, name);
    QFETCH(qint64, deleteStart);
    QFETCH(qint64, deleteLength);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, written);
    MovieAsset movie = MovieAsset::open(m_edit);
    QVERIFY(movie.chapters().isEmpty());
    QVERIFY(!movie.hasOwnChapters());
    // A chapter at the very end, or past it, has no place: nothing changes.
    platform::Error error;
    // The movie runs up to but not including its duration, so a chapter starting there would have
    // no length.
    QVERIFY(!movie.setChapters({{QStringLiteral("Late"), movie.duration(), {}}}, &error));
    QCOMPARE(error.code(), qint64(MovieAsset::BadRange));
    QVERIFY(!movie.hasOwnChapters());

    // Blue is given first and Red in another time scale. The list comes back in order of start,
    // with 1000/1000 s read as 600 units.
    QVERIFY(movie.setChapters({{QStringLiteral("Blue"), units(1200), {}}, {QStringLiteral("Red"), MediaTime{1000, 1000, 0}, {}}}));
    QCOMPARE(chapterTexts(movie.chapters()), (QStringList{QStringLiteral("Red@600"), QStringLiteral("Blue@1200")}));
    // No durations were given; a chapter lasts until the next one starts, here 1200 - 600.
    QCOMPARE(movie.chapters().first().duration.convertedToScale(600).value, qint64(600));
    if (deleteLength > 0)
        QVERIFY(movie.deleteSegment(range(deleteStart, deleteLength)));
    // For the cut from 1100 to 1300, Red at 600 lies before it and stays, while Blue at 1200 lies
    // inside it and goes.
    QCOMPARE(chapterTexts(movie.chapters()), expected);
    // The last chapter lasts until the movie's end.
    QCOMPARE((movie.chapters().last().start + movie.chapters().last().duration).convertedToScale(600), movie.duration());
    // Wherever the movie travels, its chapters go with it.
    const MovieAsset copy = MovieAsset::fromDescription(movie.description(), &error);
    QVERIFY2(!copy.isNull(), qPrintable(error.localizedDescription()));
    // The chapters are part of the description, so a copy made from it carries them after the edit
    // as well.
    QCOMPARE(chapterTexts(copy.chapters()), expected);

    const QString path = m_folder.filePath(name);
    QVERIFY2(movie.writeToFile(path, {}, &error), qPrintable(error.localizedDescription()));
    const MovieAsset saved = MovieAsset::open(path, &error);
    QVERIFY2(!saved.isNull(), qPrintable(error.localizedDescription()));
    QCOMPARE(chapterTexts(saved.chapters()), written);
}

void MovieAssetTest::savingKeepsTheFileChapters()
{
    // A file's own chapters are written with it too, where an edit leaves their places.
    const QString path = m_folder.filePath(QStringLiteral("chaptered.mkv"));
    QFile chapters(m_folder.filePath(QStringLiteral("chapters.txt")));
    QVERIFY(chapters.open(QIODevice::WriteOnly));
    chapters.write(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2000\ntitle=One\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=4000\ntitle=Two\n");
    chapters.close();
    // The chapters are taken from the second input, the text file, and the streams are copied from
    // the first.
    QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-i"), m_edit, QStringLiteral("-i"), chapters.fileName(),
                                       QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map_chapters"),
                                       QStringLiteral("1"), QStringLiteral("-c"), QStringLiteral("copy")}));
    MovieAsset movie = MovieAsset::open(path);
    // 2000 ms are 1200 units, so "Two" starts in the middle of the movie.
    QCOMPARE(chapterTexts(movie.chapters()), (QStringList{QStringLiteral("One@0"), QStringLiteral("Two@1200")}));
    QVERIFY(movie.deleteSegment(range(0, 600)));
    // "One" starts inside the deleted first second and goes with it, although most of its time
    // remains. "Two" moves forward from 1200 to 600.
    QCOMPARE(chapterTexts(movie.chapters()), (QStringList{QStringLiteral("Two@600")}));
    const QString savedPath = m_folder.filePath(QStringLiteral("chaptered-saved.mkv"));
    platform::Error error;
    QVERIFY2(movie.writeToFile(savedPath, {}, &error), qPrintable(error.localizedDescription()));
    QCOMPARE(chapterTexts(MovieAsset::open(savedPath).chapters()), (QStringList{QStringLiteral("Two@600")}));
}

void MovieAssetTest::savingKeepsEveryTrackAndTag_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<qint64>("cutStart"); // a second is cut out from here
    QTest::addColumn<int>("method");
    const int copied = int(MovieAsset::WriteMethod::CopyStreams);
    const int encoded = int(MovieAsset::WriteMethod::Reencode);
    // Cut on key frames the streams are copied; between them encoded again. Timed text goes
    // into QuickTime and MPEG-4 files as it is and is turned into SubRip for Matroska, and
    // SubRip the other way.
    QTest::newRow("MPEG-4 to QuickTime, copied") << "multi.mp4" << "saved.mov" << qint64(600) << copied;
    QTest::newRow("MPEG-4 to QuickTime, encoded") << "multi.mp4" << "saved.mov" << qint64(300) << encoded;
    QTest::newRow("MPEG-4 to Matroska, copied") << "multi.mp4" << "saved.mkv" << qint64(600) << copied;
    QTest::newRow("Matroska to QuickTime, copied") << "multi.mkv" << "saved.mov" << qint64(600) << copied;
    QTest::newRow("Matroska to MPEG-4, encoded") << "multi.mkv" << "saved.mp4" << qint64(300) << encoded;
}

void MovieAssetTest::savingKeepsEveryTrackAndTag()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(qint64, cutStart);
    QFETCH(int, method);
    const QString sourcePath = m_folder.filePath(source);
    // Rows that begin with the same source share the file; the first of them makes it.
    if (!QFile::exists(sourcePath))
        QVERIFY(tl::test::makeMultiTrackMovie(sourcePath));
    MovieAsset movie = MovieAsset::open(sourcePath);
    QVERIFY(!movie.isNull());
    QVERIFY(movie.deleteSegment(range(cutStart, 600)));
    QCOMPARE(int(movie.writeMethod()), method);
    const QString path = m_folder.filePath(target);
    // Several rows save under the same name. Removing the old file keeps an earlier row's result
    // from passing for this one's.
    QFile::remove(path);
    platform::Error error;
    QVERIFY2(movie.writeToFile(path, {}, &error), qPrintable(error.localizedDescription()));

    const MovieAsset saved = MovieAsset::open(path, &error);
    QVERIFY2(!saved.isNull(), qPrintable(error.localizedDescription()));
    QStringList kinds;
    QList<int> languages;
    for (const MovieTrack &track : saved.tracks()) {
        kinds << track.mediaType;
        languages << track.languageCode;
    }
    // The subtitle track's kind depends on the target, not on the source: SubRip in Matroska reads
    // as "sbtl", timed text in the other two as "text".
    const QString subtitleKind = target.endsWith(QLatin1String(".mkv")) ? QStringLiteral("sbtl") : QStringLiteral("text");
    // The list also fixes the order, on which the comparisons by index below depend.
    QCOMPARE(kinds, (QStringList{QStringLiteral("vide"), QStringLiteral("soun"), QStringLiteral("soun"), subtitleKind}));
    // English, French and German.
    QCOMPARE(languages.mid(1), (QList<int>{0, 1, 2}));
    QCOMPARE(saved.tracks().value(2).displayName, QStringLiteral("French dub"));
    QVERIFY(saved.tracks().value(1).enabled);
    QCOMPARE(tl::test::movieTag(path, QStringLiteral("title")), QStringLiteral("Two Voices"));
    QCOMPARE(tl::test::movieTag(path, QStringLiteral("artist")), QStringLiteral("Ann Artist"));
    // The cue from 0.5 s to 2 s shows from 0.5 s to 1 s after the cut, within a frame (the
    // pictures of a Matroska file start a little after its sound).
    const tl::test::SubtitleCue cue = tl::test::firstSubtitleCue(path);
    QCOMPARE(cue.text, QStringLiteral("Hallo Welt"));
    // Both cuts lead to the same times. Removing 1 s to 2 s leaves the cue's 0.5 s to 1 s;
    // removing 0.5 s to 1.5 s leaves its 1.5 s to 2 s, which moves forward by a second.
    QVERIFY2(qAbs(cue.start - 0.5) < 0.03 && qAbs(cue.end - 1.0) < 0.03, qPrintable(QStringLiteral("%1 to %2").arg(cue.start).arg(cue.end)));
}

void MovieAssetTest::savingSaysWhatCannotBeWritten()
{
    // Two picture tracks: encoded again, only one could be written.
    const QString twoPictures = m_folder.filePath(QStringLiteral("two pictures.mp4"));
    QVERIFY(tl::test::makeMovie(twoPictures, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                              QStringLiteral("testsrc=size=96x64:rate=25:duration=2"), QStringLiteral("-f"),
                                              QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=64x48:rate=25:duration=2"),
                                              QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"),
                                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"), QStringLiteral("25")}));
    MovieAsset movie = MovieAsset::open(twoPictures);
    // The cut begins at 0.5 s, between the key frames at 0 s and 1 s.
    QVERIFY(movie.deleteSegment(range(300, 300)));
    QCOMPARE(movie.writeMethod(), MovieAsset::WriteMethod::Reencode);
    const QString path = m_folder.filePath(QStringLiteral("one picture.mov"));
    platform::Error error;
    QVERIFY(!movie.writeToFile(path, {}, &error));
    QCOMPARE(error.code(), qint64(MovieAsset::WriteFailed));
    // The message must name what stands in the way, so that the user can tell which part of the
    // movie is concerned.
    QVERIFY2(error.localizedDescription().contains(QStringLiteral("2 video tracks")), qPrintable(error.localizedDescription()));
    // A refused write leaves neither the target nor, as the next line checks, a hidden unfinished
    // file.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(m_folder.path()).entryList({QStringLiteral(".one picture.mov*")}, QDir::Hidden | QDir::Files), QStringList());
    // DVD subtitles are pictures: a QuickTime movie holds none, and they do not turn into
    // text. Matroska holds them as they are.
    const QString pictures = m_folder.filePath(QStringLiteral("dvd.mkv"));
    const QString voices = m_folder.filePath(QStringLiteral("voices.mp4"));
    const QString dvd = m_folder.filePath(QStringLiteral("voices with dvd subtitles.mkv"));
    QVERIFY(writePictureSubtitles(pictures));
    QVERIFY(tl::test::makeMultiTrackMovie(voices));
    // Only pictures and sound are mapped from the first file, so its text subtitles stay behind.
    // The result has one video track, two sound tracks and the DVD subtitles last, at index 3.
    QVERIFY(tl::test::makeMovie(dvd, {QStringLiteral("-i"), voices, QStringLiteral("-i"), pictures, QStringLiteral("-map"), QStringLiteral("0:v"),
                                      QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-map"), QStringLiteral("1"),
                                      QStringLiteral("-c"), QStringLiteral("copy")}));
    // The first cut resumes on a key frame and the second between two, so the refusal and the
    // saving are tried with copied and with encoded pictures.
    for (const qint64 cut : {qint64(600), qint64(300)}) {
        MovieAsset subtitled = MovieAsset::open(dvd);
        QVERIFY(subtitled.deleteSegment(range(cut, 600)));
        const QString quickTime = m_folder.filePath(QStringLiteral("dvd.mov"));
        QVERIFY(!subtitled.writeToFile(quickTime, {}, &error));
        QVERIFY2(error.localizedDescription().startsWith(QStringLiteral("The first subtitle track (German, DVD subtitles) cannot be written into a QuickTime movie. Its "
                                                                         "subtitles are pictures")),
                 qPrintable(error.localizedDescription()));
        QVERIFY(!QFile::exists(quickTime));
        const QString matroska = m_folder.filePath(QStringLiteral("dvd-saved.mkv"));
        QVERIFY2(subtitled.writeToFile(matroska, {}, &error), qPrintable(error.localizedDescription()));
        // Language 2 is German, the "ger" set on the subtitle stream, so the track has kept its
        // place and its language.
        QCOMPARE(MovieAsset::open(matroska).tracks().value(3).languageCode, 2);
    }
    QCOMPARE(QDir(m_folder.path()).entryList({QStringLiteral(".dvd.mov*")}, QDir::Hidden | QDir::Files), QStringList());

    // Cut on a key frame, both are copied.
    MovieAsset onKeyFrame = MovieAsset::open(twoPictures);
    // The movie now starts at 1 s, where both picture tracks have a key frame.
    QVERIFY(onKeyFrame.deleteSegment(range(0, 600)));
    QCOMPARE(onKeyFrame.writeMethod(), MovieAsset::WriteMethod::CopyStreams);
    // The same path was refused above; now that the streams are copied, both tracks fit into the
    // QuickTime file.
    QVERIFY2(onKeyFrame.writeToFile(path, {}, &error), qPrintable(error.localizedDescription()));
    const QList<MovieTrack> tracks = MovieAsset::open(path).tracks();
    QCOMPARE(tracks.size(), 2);
    QCOMPARE(tracks.value(1).naturalSize, (Size{64, 48}));
}

void MovieAssetTest::savingMovesTheTimecode_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QString>("timecode");
    // The timecode moves on by what was cut from the start: 600 units are 25 frames, a full
    // second.
    QTest::newRow("copied from a key frame") << qint64(600) << QStringLiteral("01:00:01:00");
    // 360 / 24 is 15 frames, which the last field of the timecode counts.
    QTest::newRow("encoded from 15 frames on") << qint64(360) << QStringLiteral("01:00:00:15");
}

void MovieAssetTest::savingMovesTheTimecode()
{
    QFETCH(qint64, start);
    QFETCH(QString, timecode);
    const QString path = m_folder.filePath(QStringLiteral("timecode.mov"));
    // Made without sound and with a key frame each second, so the track list below is just
    // pictures and timecode, and a cut at 600 can be copied.
    if (!QFile::exists(path))
        QVERIFY(tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 2, false,
                                        {QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-timecode"), QStringLiteral("01:00:00:00")}));
    MovieAsset movie = MovieAsset::open(path);
    QVERIFY(movie.deleteSegment(range(0, start)));
    const QString saved = m_folder.filePath(QStringLiteral("timecode-saved.mov"));
    platform::Error error;
    QVERIFY2(movie.writeToFile(saved, {}, &error), qPrintable(error.localizedDescription()));
    QStringList kinds;
    for (const MovieTrack &track : MovieAsset::open(saved).tracks())
        kinds << track.mediaType;
    QCOMPARE(kinds, (QStringList{QStringLiteral("vide"), QStringLiteral("tmcd")}));
    QProcess probe;
    // ffprobe reads the saved file independently of MovieAsset. Its options reduce the output to
    // the bare timecode of the first video stream, followed by a line break that trimmed()
    // removes.
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                            QStringLiteral("-show_entries"), QStringLiteral("stream_tags=timecode"), QStringLiteral("-of"),
                                            QStringLiteral("default=nw=1:nk=1"), saved});
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), timecode);
}
