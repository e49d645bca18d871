// Times the export of a generated one-minute 1920 × 1080 H.264 movie with sound at the 720p
// preset, through the movie exporter and the movie-export service as a movie window's export
// uses them, against `ffmpeg -i F -vf scale=-2:720 -c:v libx264 -preset P -b:v R -c:a aac
// -b:a A -ar S -ac C` with the speed preset, data rates and sample rate of our preset and the
// sound channels our export writes (checked on both files every round), in the same run. The two take turns for a number of rounds (3 unless given), the order swapped each round
// so that a load that rises or falls during the run weighs on both alike. It prints each round,
// the ratio of the summed times and the peak memory of the service and of ffmpeg.
//
//   bench-export <work folder> [rounds]

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Services/ServiceConnection.h"
#include "Reelpress/TLMovieExportTask.h"
#include "Reelpress/TLReelpress.h"
#include "Tessellaray/Source/Movie/TLMovieExportPresets.h"
#include "Tessellaray/Source/Movie/TLMovieExporter.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/GeneratedMovie.h"
#include "bench/support/SmallRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

// The sound channels of a movie file's first sound track; 0 when it has none or cannot be read.
int soundChannels(const QString &path)
{
    const ChildRun probe = runChild({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                     "stream=channels", "-of", "csv=p=0", QFile::encodeName(path)});
    return probe.ok ? probe.printed.trimmed().toInt() : 0;
}

constexpr int movieWidth = 1920;
constexpr int movieHeight = 1080;

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-export <work folder> [rounds]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : isSmallRun() ? 1 : 3;
    const int movieSeconds = isSmallRun() ? 3 : 60;
    const QDir work(QString::fromLocal8Bit(argv[1]));
    work.mkpath(QStringLiteral("."));
    const QString path = work.filePath(QStringLiteral("movie.mp4"));
    if (!QFile::exists(path) && !writeGeneratedMovie(path, QSize(movieWidth, movieHeight), movieSeconds, true,
                                                     QStringLiteral("8M"))) {
        std::fprintf(stderr, "could not make %s\n", qPrintable(path));
        return 1;
    }
    const platform::MovieAsset movie = platform::MovieAsset::open(path);
    if (movie.isNull()) {
        std::fprintf(stderr, "could not open %s\n", qPrintable(path));
        return 1;
    }

    // What a movie window's 720p export asks for this movie.
    TLMovieExportPresets::Movie facts;
    facts.contentSize = {double(movieWidth), double(movieHeight)};
    facts.seconds = movie.duration().seconds();
    facts.bytes = QFileInfo(path).size();
    facts.hasVideo = true;
    facts.hasAudio = true;
    const int preset = TLMovieExportPresets::Up720;
    const platform::Size size = TLMovieExportPresets::dimensions(preset, facts.contentSize);
    const int bitrate = TLMovieExportPresets::bitrate(preset, facts);
    const platform::MovieExportSettings settings = TLMovieExportTask::encoderSettings(
        TLMovieExportTask::exportSettingsForVideo(int(size.width), int(size.height), bitrate), {}, false);

    // The service is started before the clock by a first, tiny export: a window's export
    // finds it starting, which the frames benchmark counts apart.
    TLMovieExporter exporter(QStringLiteral(TL_REELPRESS), {}, 120s);
    long servicePeak = 0;
    bool ended = false;
    bool written = false;
    QObject::connect(&exporter, &TLMovieExporter::exportEnded, [&](quint64, const QString &, bool ok, bool) {
        ended = true;
        written = ok;
    });
    // The wait sleeps in the event loop, as a movie window's does, and looks at the service's
    // memory every 50 ms: a loop that polled without sleeping would take a core from the export.
    const auto exportTo = [&](const QString &out, int width, int height) {
        QFile::remove(out);
        ended = false;
        written = false;
        QEventLoop loop;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            servicePeak = std::max(servicePeak, peakResidentKiB(exporter.connection()->processId()));
        });
        const QMetaObject::Connection quit =
            QObject::connect(&exporter, &TLMovieExporter::exportEnded, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(1200s, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        exporter.queueRequest({{TLReelpress::movieDataKey, movie.description()},
                               {TLReelpress::outPathKey, out},
                               {TLReelpress::widthKey, width},
                               {TLReelpress::heightKey, height},
                               {TLReelpress::bitrateKey, bitrate}});
        sampler.start(50);
        if (!ended)
            loop.exec();
        const double seconds = clock.nsecsElapsed() / 1e9;
        QObject::disconnect(quit);
        return seconds;
    };
    exportTo(work.filePath(QStringLiteral("warm-up.mp4")), 64, 36);
    servicePeak = 0;
    // ffmpeg is given the channels our export makes of this movie's sound, so that both encode
    // the same sound.
    const int channels = soundChannels(work.filePath(QStringLiteral("warm-up.mp4")));
    if (channels <= 0) {
        std::fprintf(stderr, "the warm-up export has no sound\n");
        return 1;
    }

    const auto runReference = [&] {
        return runChild({"ffmpeg",
                                         "-y",
                                         "-nostdin",
                                         "-v",
                                         "error",
                                         "-i",
                                         QFile::encodeName(path),
                                         "-vf",
                                         "scale=-2:720",
                                         "-c:v",
                                         "libx264",
                                         "-preset",
                                         settings.videoSpeedPreset.toLatin1(),
                                         "-b:v",
                                         QByteArray::number(settings.videoBitRate),
                                         "-c:a",
                                         "aac",
                                         "-b:a",
                                         QByteArray::number(settings.audioBitRate),
                                         "-ar",
                                         QByteArray::number(settings.audioSampleRate),
                                         "-ac",
                                         QByteArray::number(channels),
                                         QFile::encodeName(work.filePath(QStringLiteral("ffmpeg.mp4")))});
    };

    std::printf("a %d-second %dx%d H.264 movie with sound (%d channel%s from a source of %d) exported at %dx%d, "
                "%d kbit/s, x264 preset %s\n",
                movieSeconds, movieWidth, movieHeight, channels, channels == 1 ? "" : "s", soundChannels(path), int(size.width),
                int(size.height), bitrate, qPrintable(settings.videoSpeedPreset));
    std::fflush(stdout);
    double serviceTotal = 0;
    double referenceTotal = 0;
    long referencePeak = 0;
    for (int round = 0; round < rounds; ++round) {
        double serviceSeconds = 0;
        ChildRun reference;
        const auto runService = [&] {
            serviceSeconds = exportTo(work.filePath(QStringLiteral("exported.mp4")), int(size.width), int(size.height));
        };
        if (round % 2 == 0) {
            runService();
            reference = runReference();
        } else {
            reference = runReference();
            runService();
        }
        if (!written || !reference.ok) {
            std::fprintf(stderr, "a run failed (service %s, ffmpeg %s)\n", written ? "ok" : "failed",
                         reference.ok ? "ok" : "failed");
            return 1;
        }
        const int ourChannels = soundChannels(work.filePath(QStringLiteral("exported.mp4")));
        const int theirChannels = soundChannels(work.filePath(QStringLiteral("ffmpeg.mp4")));
        if (ourChannels != channels || theirChannels != channels) {
            std::fprintf(stderr, "the exports differ in their sound: %d channels from the service, %d from ffmpeg\n",
                         ourChannels, theirChannels);
            return 1;
        }
        serviceTotal += serviceSeconds;
        referenceTotal += reference.wallSeconds;
        referencePeak = std::max(referencePeak, reference.peakKiB);
        std::printf("round %d (%s first): export service %7.2f s, ffmpeg %7.2f s, ratio %.2f\n", round + 1,
                    round % 2 == 0 ? "service" : "ffmpeg", serviceSeconds, reference.wallSeconds,
                    serviceSeconds / reference.wallSeconds);
        std::fflush(stdout);
    }
    std::printf("export service:   %7.2f s in all  peak %7.1f MiB\n", serviceTotal, servicePeak / 1024.0);
    std::printf("ffmpeg:           %7.2f s in all  peak %7.1f MiB\n", referenceTotal, referencePeak / 1024.0);
    std::printf("ratio (service / ffmpeg): time %.2f\n", serviceTotal / referenceTotal);
    return 0;
}
