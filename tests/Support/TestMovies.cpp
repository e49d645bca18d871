/*
 * Makes small movies with ffmpeg and reads movies back with ffmpeg and ffprobe, so that tests can
 * check files with tools other than the code under test. The makers put together an argument list
 * and end in makeMovie(), which runs ffmpeg and fails the test on an error. The readers go through
 * outputOf(), which answers empty on failure, and each turns that into its own "nothing found"
 * value. videoSizeOf() alone starts no tool and asks a loaded MovieAsset.
 */
#include "tests/Support/TestMovies.h"

#include "Platform/Movies/MovieAsset.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace tl::test {

bool makeMovie(const QString &path, const QStringList &arguments)
{
    // Merged, so that the failure message below can quote what ffmpeg wrote to its error output.
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // -y overwrites an existing file without asking, and -nostdin keeps ffmpeg from waiting for
    // input. The path comes last because ffmpeg applies the options before it to that output.
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-y"), QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                        QStringLiteral("error")} + arguments + QStringList{path});
    // waitForFinished() is also false when ffmpeg cannot be started or needs more than two
    // minutes.
    const bool ok = ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
    if (!ok)
        QTest::qFail(qPrintable(QStringLiteral("ffmpeg could not make %1: %2").arg(path, QString::fromLocal8Bit(ffmpeg.readAll()))),
                     __FILE__, __LINE__);
    return ok;
}

bool makeTestMovie(const QString &path, int width, int height, const QString &rate, double seconds, bool withSound,
                   const QStringList &more)
{
    // For 160, 120, "25" and 2 the source reads testsrc=size=160x120:rate=25:duration=2. The rate
    // is text so that a fraction such as 30000/1001 can be given exactly.
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc=size=%1x%2:rate=%3:duration=%4").arg(width).arg(height).arg(rate).arg(seconds)};
    if (withSound)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds);
    // testsrc yields RGB pictures; yuv420p is the form H.264 players commonly take. GIF stores
    // palette colours, so it is left to ffmpeg's own choice.
    if (!path.endsWith(QLatin1String(".gif")))
        arguments << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    // The extra arguments stand after all inputs and right before the path, so ffmpeg takes them
    // as output options.
    return makeMovie(path, arguments + more);
}

bool makeMultiTrackMovie(const QString &path)
{
    const QString cues = path + QStringLiteral(".srt");
    QFile file(cues);
    if (!file.open(QIODevice::WriteOnly) || file.write("1\n00:00:00,500 --> 00:00:02,000\nHallo Welt\n\n") < 0)
        return false;
    // Closing writes out the buffered text; ffmpeg would otherwise find an empty cue file.
    file.close();
    const bool matroska = path.endsWith(QLatin1String(".mkv"));
    // The inputs are numbered in order: 0 the picture, 1 and 2 the tones, 3 the cues. The -map
    // options keep that order, so a:0 is the 440 Hz tone (eng) and a:1 the 660 Hz one (fre). With
    // -g 25 at 25 frames a second a key frame comes at 0, 1 and 2 s, and -sc_threshold 0 stops the
    // encoder from adding others at scene changes. The French name is given as title and as
    // handler_name, because MP4 keeps a track's name in its handler.
    const bool made = makeMovie(
        path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=25:duration=3"),
               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000:duration=3"),
               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=660:sample_rate=48000:duration=3"),
               QStringLiteral("-i"), cues,
               QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-map"), QStringLiteral("2"),
               QStringLiteral("-map"), QStringLiteral("3"),
               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
               QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-sc_threshold"), QStringLiteral("0"),
               QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-c:s"), matroska ? QStringLiteral("subrip") : QStringLiteral("mov_text"),
               QStringLiteral("-metadata"), QStringLiteral("title=Two Voices"), QStringLiteral("-metadata"), QStringLiteral("artist=Ann Artist"),
               QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"), QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=fre"),
               QStringLiteral("-metadata:s:a:1"), QStringLiteral("title=French dub"),
               QStringLiteral("-metadata:s:a:1"), QStringLiteral("handler_name=French dub"),
               QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=ger")});
    QFile::remove(cues);
    return made;
}

QString trackAndChapterMovie(const QString &folder)
{
    const QString path = folder + QStringLiteral("/tracks.mp4");
    // An existing file is returned as it is, so a change to the recipe below shows only in a
    // folder without tracks.mp4.
    if (QFileInfo::exists(path))
        return path;
    const QString chaptersFile = path + QStringLiteral(".chapters.txt");
    const QString subtitlesFile = path + QStringLiteral(".srt");
    QFile chapters(chaptersFile);
    QFile subtitles(subtitlesFile);
    if (!chapters.open(QIODevice::WriteOnly) || !subtitles.open(QIODevice::WriteOnly))
        return {};
    // START and END count in units of TIMEBASE, here milliseconds: START=2500 is 2.5 s.
    chapters.write(";FFMETADATA1\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=One\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2500\ntitle=Two\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2500\ntitle=Two again\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2500\nEND=4000\ntitle=Three\n");
    subtitles.write("1\n00:00:00,500 --> 00:00:03,000\nHello\n");
    // Both files must be written out before ffmpeg opens them.
    chapters.close();
    subtitles.close();
    const auto input = [](const QString &source) {
        return QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source};
    };
    QStringList arguments = input(QStringLiteral("testsrc=size=160x120:rate=25:duration=4")) +
                            input(QStringLiteral("sine=frequency=440:duration=4")) +
                            input(QStringLiteral("sine=frequency=880:duration=4"));
    arguments << QStringLiteral("-i") << subtitlesFile << QStringLiteral("-i") << chaptersFile;
    // Input 0 is the picture, 1 and 2 are the tones and 3 the subtitles. Input 4, the chapter
    // file, holds no streams to map; its contents come in through -map_metadata and -map_chapters.
    for (const char *map : {"0", "1", "2", "3"})
        arguments << QStringLiteral("-map") << QString::fromLatin1(map);
    arguments << QStringLiteral("-map_metadata") << QStringLiteral("4") << QStringLiteral("-map_chapters")
              << QStringLiteral("4") << QStringLiteral("-metadata:s:a:1") << QStringLiteral("language=fre")
              << QStringLiteral("-c:s") << QStringLiteral("mov_text") << QStringLiteral("-pix_fmt")
              << QStringLiteral("yuv420p");
    return makeMovie(path, arguments) ? path : QString();
}

namespace {

// Standard error stays separate here, unlike in makeMovie(), so that messages cannot mix with the
// output to be parsed. A failed start, a timeout or a non-zero exit code gives an empty array, and
// the test is not failed.
QByteArray outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

QString movieTag(const QString &path, const QString &key)
{
    // Empty output from a failed ffprobe parses to an empty object, so the loop below finds no
    // tags and the answer is empty.
    const QJsonObject format = QJsonDocument::fromJson(outputOf(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                                                          QStringLiteral("-show_format"), QStringLiteral("-of"),
                                                                                          QStringLiteral("json"), path}))
                                   .object()
                                   .value(QStringLiteral("format"))
                                   .toObject();
    const QJsonObject tags = format.value(QStringLiteral("tags")).toObject();
    // Compared key by key because containers differ in case: "title" also finds "TITLE".
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    }
    return {};
}

SubtitleCue firstSubtitleCue(const QString &path)
{
    // ffmpeg converts the track to SubRip whatever its stored format, and writes it to standard
    // output ("-"), where -f srt has to name the format.
    const QString subRip = QString::fromUtf8(outputOf(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                                                 QStringLiteral("-nostdin"), QStringLiteral("-i"), path,
                                                                                 QStringLiteral("-map"), QStringLiteral("0:s:0"),
                                                                                 QStringLiteral("-f"), QStringLiteral("srt"), QStringLiteral("-")}));
    // Groups 1 to 4 are the start time, 5 to 8 the end time, and 9 the first line of the text;
    // further lines of the cue are not captured.
    static const QRegularExpression cue(QStringLiteral("(\\d+):(\\d+):(\\d+),(\\d+) --> (\\d+):(\\d+):(\\d+),(\\d+)\\r?\\n([^\\r\\n]*)"));
    const QRegularExpressionMatch match = cue.match(subRip);
    SubtitleCue result;
    if (!match.hasMatch())
        return result;
    // Takes four groups from the given one on: 00:01:02,250 gives 0 + 60 + 2 + 0.25 = 62.25.
    const auto seconds = [&](int first) {
        return match.captured(first).toInt() * 3600.0 + match.captured(first + 1).toInt() * 60.0 + match.captured(first + 2).toInt() +
               match.captured(first + 3).toInt() / 1000.0;
    };
    result.start = seconds(1);
    result.end = seconds(5);
    result.text = match.captured(9);
    return result;
}

int decodedFrameCount(const QString &path)
{
    // csv=p=0 leaves out the section name, so the output is the bare number and a line end, such
    // as "75" for 3 s at 25 frames a second.
    const QByteArray count = outputOf(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                                                 QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                                                 QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"),
                                                                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), path})
                                 .trimmed();
    // Tells a real count of 0 from text that is no number, the empty output of a failed run
    // included, which becomes -1.
    bool ok = false;
    const int frames = count.toInt(&ok);
    return ok ? frames : -1;
}

platform::Size videoSizeOf(const platform::MovieAsset &movie)
{
    for (const platform::MovieTrack &track : movie.tracks()) {
        if (track.isVisual())
            return track.naturalSize;
    }
    return {};
}

} // namespace tl::test
