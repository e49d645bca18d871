// Times the thumbnail service through its client, as browsers use it, against the reference
// tools on the same files in the same run:
//  - 512-pixel thumbnails of 24 generated 24-megapixel JPEGs, 4 requests of 6 files in flight
//    at once on the parallel service, against `xargs -n 6 -P 4 vipsthumbnail -s 512` (four
//    processes at once). The service also reads each file's metadata.
//  - one 512-pixel frame of each of 8 generated one-minute H.264 movies on the serialized
//    service, against `ffmpeg -ss T -i F -frames:v 1` at the same time and size, one after
//    the other.
// It prints both, their ratios and the peak memory of the services.
//
//   bench-service <work folder>

#include "Pinwheel/TLPinwheel.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Services/ServiceConnection.h"
#include "Tessellaray/Source/Metadata/TLThumbnailClientController.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/EventLoopWait.h"
#include "bench/support/GeneratedMovie.h"
#include "bench/support/GeneratedPhoto.h"
#include "bench/support/SmallRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <vector>

namespace {

constexpr int side = 512;
constexpr int perRequest = 6;
constexpr int movieWidth = 1280;
constexpr int movieHeight = 720;

struct ServiceRun
{
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
    int rendered = 0;
};

// Sends the items in requests of perBatch through a new client and waits for every result.
ServiceRun runThroughClient(const QString &service, quint64 inFlight, const QVariantList &items, int perBatch)
{
    TLThumbnailClientController client(service, {}, inFlight, TLThumbnailClientController::Limits());
    const quint32 token = client.registerConsumer();
    ServiceRun run;
    int received = 0;
    QObject owner;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &owner, TLThumbnailsProcessedNotification, TLThumbnailClientController::tokenObject(token),
        [&](const platform::Notification &) {
            for (const QVariant &item : client.processedItemsForConsumer(token)) {
                ++received;
                run.rendered += item.toMap().contains(TLPinwheel::thumbnailDataKey) ? 1 : 0;
            }
            run.peakKiB = std::max(run.peakKiB, peakResidentKiB(client.connection()->processId()));
        });
    const QVariantMap options{{TLPinwheel::sizeKey, side}, {TLPinwheel::qualityKey, 0.75}};
    QElapsedTimer clock;
    clock.start();
    for (qsizetype at = 0; at < items.size(); at += perBatch)
        client.queueItems(items.mid(at, perBatch), token, options, false);
    waitInEventLoopUntil([&] { return received >= items.size(); }, 600000);
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.ok = received == items.size() && run.rendered == items.size();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-service <work folder>\n");
        return 2;
    }
    // A small run: a few small pictures and short movies.
    const bool small = isSmallRun();
    const int photoCount = small ? 4 : 24;
    const QSize photoSize = small ? QSize(1200, 800) : QSize(6000, 4000);
    const int movieCount = small ? 2 : 8;
    const int movieSeconds = small ? 10 : 60;
    // Each movie is sampled at a tenth of its length.
    const double movieFrameSeconds = movieSeconds / 10.0;
    const QDir work(QString::fromLocal8Bit(argv[1]));
    work.mkpath(QStringLiteral("images"));
    work.mkpath(QStringLiteral("movies"));
    QDir(work.filePath(QStringLiteral("vips"))).removeRecursively();
    work.mkpath(QStringLiteral("vips"));

    QVariantList photoItems;
    QStringList photos;
    for (int i = 0; i < photoCount; ++i) {
        const QString path =
            work.filePath(QStringLiteral("images/photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        if (!QFile::exists(path) && !writeGeneratedPhoto(path, i + 1, photoSize)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        photos << path;
        photoItems.append(QVariantMap{{TLPinwheel::pathKey, path}, {TLPinwheel::itemIDKey, i}});
    }
    QVariantList movieItems;
    QStringList movies;
    for (int i = 0; i < movieCount; ++i) {
        const QString path = work.filePath(QStringLiteral("movies/movie-%1.mp4").arg(i));
        if (!QFile::exists(path) &&
            !writeGeneratedMovie(path, QSize(movieWidth, movieHeight), movieSeconds, false, QString(),
                                 QStringLiteral(",hue=h=%1").arg(i * 40))) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(path));
            return 1;
        }
        movies << path;
        movieItems.append(QVariantMap{
            {TLPinwheel::pathKey, path}, {TLPinwheel::itemIDKey, i}, {TLPinwheel::isMovieKey, true}});
    }

    // Thumbnails: the parallel service against a vipsthumbnail process on every core.
    const QString list = work.filePath(QStringLiteral("photos.txt"));
    QFile listFile(list);
    if (!listFile.open(QIODevice::WriteOnly) ||
        listFile.write(photos.join(QLatin1Char('\n')).toLocal8Bit() + '\n') < 0)
        return 1;
    listFile.close();
    const ServiceRun thumbnails = runThroughClient(QStringLiteral(TL_PINWHEEL), 4, photoItems, perRequest);
    const int cores = QThread::idealThreadCount();
    const int perProcess = (photoCount + cores - 1) / cores;
    const ChildRun vips =
        runChild({"xargs", "-a", QFile::encodeName(list), "-n", QByteArray::number(perProcess), "-P",
                  QByteArray::number(cores),
                  "vipsthumbnail", "-s", QByteArray::number(side), "-o",
                  QFile::encodeName(work.filePath(QStringLiteral("vips/%s_vips.jpg")))});

    // Movie frames: the serialized service against the ffmpeg command, one after the other.
    const ServiceRun frames = runThroughClient(QStringLiteral(TL_PINWHEEL_SERIALIZED), 1, movieItems, 1);
    double ffmpegSeconds = 0;
    long ffmpegPeak = 0;
    bool ffmpegOk = true;
    const int frameHeight = movieHeight * side / movieWidth;
    for (int i = 0; i < movieCount; ++i) {
        const ChildRun run =
            runChild({"ffmpeg", "-y", "-nostdin", "-v", "error", "-ss", QByteArray::number(movieFrameSeconds),
                      "-i", QFile::encodeName(movies[i]), "-frames:v", "1", "-vf",
                      "scale=" + QByteArray::number(side) + ":" + QByteArray::number(frameHeight), "-q:v",
                      "4", QFile::encodeName(work.filePath(QStringLiteral("vips/frame-%1.jpg").arg(i)))});
        ffmpegOk = ffmpegOk && run.ok;
        ffmpegSeconds += run.wallSeconds;
        ffmpegPeak = std::max(ffmpegPeak, run.peakKiB);
    }

    if (!thumbnails.ok || !vips.ok || !frames.ok || !ffmpegOk) {
        std::fprintf(stderr,
                     "a run failed (service thumbnails %d of %d, vipsthumbnail %s, service frames %d of %d, "
                     "ffmpeg %s)\n",
                     thumbnails.rendered, photoCount, vips.ok ? "ok" : "failed", frames.rendered, movieCount,
                     ffmpegOk ? "ok" : "failed");
        return 1;
    }
    std::printf("%d thumbnails of %dx%d JPEGs, %d pixels, 4 x %d in flight\n", photoCount, photoSize.width(),
                photoSize.height(), side, perRequest);
    std::printf("service (with metadata):  %7.3f s  peak %7.1f MiB\n", thumbnails.seconds,
                thumbnails.peakKiB / 1024.0);
    std::printf("xargs -n %d -P %d vipsthumbnail: %7.3f s  peak %7.1f MiB (largest process)\n", perProcess, cores,
                vips.wallSeconds,
                vips.peakKiB / 1024.0);
    std::printf("ratio (service / vipsthumbnail): time %.2f\n", thumbnails.seconds / vips.wallSeconds);
    std::printf("%d frames of %d-second %dx%d H.264 movies at %g s, %dx%d\n", movieCount, movieSeconds,
                movieWidth, movieHeight, movieFrameSeconds, side, frameHeight);
    std::printf("serialized service:       %7.3f s  peak %7.1f MiB\n", frames.seconds,
                frames.peakKiB / 1024.0);
    std::printf("ffmpeg -ss -frames:v 1:   %7.3f s  peak %7.1f MiB\n", ffmpegSeconds, ffmpegPeak / 1024.0);
    std::printf("ratio (service / ffmpeg): time %.2f\n", frames.seconds / ffmpegSeconds);
    return 0;
}
