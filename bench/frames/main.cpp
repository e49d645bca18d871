// Times a contact sheet's worth of frames (60 frames a second apart over a generated one-minute
// 1280 × 720 H.264 movie, 320 × 180 PNG each) through the frame grabber and the video-frame
// service, as contact sheets use them, against one ffmpeg making the same frames with its
// filters (`ffmpeg -i F -vf fps=1,scale=320:180 f%02d.png`), in the same run; and, as a second
// reference, `ffmpeg -ss T -i F -frames:v 1 -s 320x180 F.png` run once per frame, one after the
// other. It prints the times, the ratios and the peak memory of the service and of ffmpeg.
//
//   bench-frames <work folder>

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Services/ServiceConnection.h"
#include "Stillpress/TLStillpress.h"
#include "Tessellaray/Source/Movie/TLVideoFrameGrabber.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/GeneratedMovie.h"
#include "bench/support/SmallRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>

using namespace std::chrono_literals;

namespace {

constexpr int movieWidth = 1280;
constexpr int movieHeight = 720;
constexpr int frameWidth = 320;
constexpr int frameHeight = 180;

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-frames <work folder>\n");
        return 2;
    }
    // A frame a second, to the movie's end.
    const int movieSeconds = isSmallRun() ? 5 : 60;
    const int frameCount = movieSeconds;
    const QDir work(QString::fromLocal8Bit(argv[1]));
    work.mkpath(QStringLiteral("ffmpeg"));
    QDir(work.filePath(QStringLiteral("ffmpeg-filter"))).removeRecursively();
    work.mkpath(QStringLiteral("ffmpeg-filter"));
    const QString path = work.filePath(QStringLiteral("movie.mp4"));
    if (!QFile::exists(path) && !writeGeneratedMovie(path, QSize(movieWidth, movieHeight), movieSeconds)) {
        std::fprintf(stderr, "could not make %s\n", qPrintable(path));
        return 1;
    }
    const platform::MovieAsset movie = platform::MovieAsset::open(path);
    if (movie.isNull()) {
        std::fprintf(stderr, "could not open %s\n", qPrintable(path));
        return 1;
    }
    const platform::MediaTime duration = movie.duration();
    const qint64 interval = duration.value / frameCount;

    // The grabber, as a contact sheet asks it; the service is started before the clock, as a
    // sheet finds it running after its first preview.
    TLVideoFrameGrabber grabber(QStringLiteral(TL_STILLPRESS), {}, 30s);
    int pictures = 0;
    bool finished = false;
    long servicePeak = 0;
    const auto request = [&](int count) {
        QObject *token = grabber.createFramesForMovie(
            movie, {{TLStillpress::frameSizeKey, QStringLiteral("{%1, %2}").arg(frameWidth).arg(frameHeight)},
                    {TLStillpress::frameCountKey, count},
                    {TLStillpress::intervalKey, interval}});
        QObject owner;
        QEventLoop loop;
        pictures = 0;
        finished = false;
        platform::NotificationCenter::defaultCenter()->addObserver(
            &owner, TLVideoFramesAvailableNotification, token,
            [&](const platform::Notification &notification) {
                const QVariantMap reply = notification.userInfo();
                const QVariantMap frame = reply.value(TLStillpress::framesKey).toList().value(0).toMap();
                pictures += frame.contains(TLStillpress::dataKey) ? 1 : 0;
                finished = reply.contains(TLStillpress::completedKey);
                servicePeak = std::max(servicePeak, peakResidentKiB(grabber.connection()->processId()));
                if (finished)
                    loop.quit();
            });
        // The wait sleeps in the event loop, as a contact sheet's does: processEvents with a time
        // limit never sleeps, and a client spinning on a core would take it from the decoding.
        QTimer::singleShot(600s, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        if (!finished)
            loop.exec();
        return clock.nsecsElapsed() / 1e9;
    };
    request(1);
    // The grabber waits a tenth of a second before it sends, so that requests made together
    // queue up; that wait is part of what a sheet sees.
    const double serviceSeconds = request(frameCount);
    const int servicePictures = pictures;

    // One ffmpeg: a frame a second from the start, as the service's, scaled alike. The movie is
    // exactly frameCount seconds long, so the filter ends at the last of them.
    const ChildRun filter =
        runChild({"ffmpeg", "-y", "-nostdin", "-v", "error", "-i", QFile::encodeName(path), "-vf",
                  "fps=1,scale=" + QByteArray::number(frameWidth) + ":" + QByteArray::number(frameHeight),
                  "-frames:v", QByteArray::number(frameCount),
                  QFile::encodeName(work.filePath(QStringLiteral("ffmpeg-filter/f%02d.png")))});
    const qsizetype filterFrames =
        QDir(work.filePath(QStringLiteral("ffmpeg-filter"))).entryList({QStringLiteral("*.png")}, QDir::Files).size();

    double ffmpegSeconds = 0;
    long ffmpegPeak = 0;
    bool ffmpegOk = true;
    for (int k = 0; k < frameCount; ++k) {
        const double at = double(k * interval) / double(duration.effectiveScale());
        const ChildRun run =
            runChild({"ffmpeg", "-y", "-nostdin", "-v", "error", "-ss", QByteArray::number(at, 'f', 3), "-i",
                      QFile::encodeName(path), "-frames:v", "1", "-s",
                      QByteArray::number(frameWidth) + "x" + QByteArray::number(frameHeight),
                      QFile::encodeName(work.filePath(QStringLiteral("ffmpeg/frame-%1.png").arg(k)))});
        ffmpegOk = ffmpegOk && run.ok;
        ffmpegSeconds += run.wallSeconds;
        ffmpegPeak = std::max(ffmpegPeak, run.peakKiB);
    }

    if (servicePictures != frameCount || !filter.ok || filterFrames != frameCount || !ffmpegOk) {
        std::fprintf(stderr, "a run failed (service %d of %d frames, ffmpeg filter %s with %lld frames, ffmpeg %s)\n",
                     servicePictures, frameCount, filter.ok ? "ok" : "failed", qlonglong(filterFrames),
                     ffmpegOk ? "ok" : "failed");
        return 1;
    }
    std::printf("%d frames of a %d-second %dx%d H.264 movie, %dx%d PNG\n", frameCount, movieSeconds, movieWidth,
                movieHeight, frameWidth, frameHeight);
    std::printf("frame service:            %7.3f s  peak %7.1f MiB\n", serviceSeconds, servicePeak / 1024.0);
    std::printf("ffmpeg -vf fps=1,scale:   %7.3f s  peak %7.1f MiB (one process)\n", filter.wallSeconds,
                filter.peakKiB / 1024.0);
    std::printf("ffmpeg once per frame:    %7.3f s  peak %7.1f MiB (largest process)\n", ffmpegSeconds,
                ffmpegPeak / 1024.0);
    std::printf("ratio (service / one ffmpeg): time %.2f (aim: no slower)\n", serviceSeconds / filter.wallSeconds);
    std::printf("ratio (service / ffmpeg once per frame): time %.2f\n", serviceSeconds / ffmpegSeconds);
    return 0;
}
