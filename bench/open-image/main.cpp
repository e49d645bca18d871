// Times opening a large JPEG in an image window, from the open request to the first complete
// paint of the window (offscreen), for a 24-megapixel and a 100-megapixel picture, against
// `vipsthumbnail -s 2000` on the same files. Every run is a child process of its own, so that
// its peak memory is its own; each figure is the median of the runs.
//
//   bench-open-image <work folder> [runs]

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageSaveAccessoryView.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "bench/support/ChildProcess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Picture
{
    const char *name;
    int width;
    int height;
};

constexpr Picture pictures[] = {{"24 MP", 6000, 4000}, {"100 MP", 12240, 8160}};

// Light and shade with hard edges and fine grain, so that the JPEG costs what a photograph
// costs to decode.
bool writePicture(const QString &path, const Picture &picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    QRadialGradient light(picture.width * 0.3, picture.height * 0.4, picture.width * 0.8);
    light.setColorAt(0, QColor(250, 220, 170));
    light.setColorAt(1, QColor(30, 60, 110));
    QPainter painter(&image);
    painter.fillRect(image.rect(), light);
    QRandomGenerator random(picture.width);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 600; ++i) {
        painter.setBrush(
            QColor::fromHsv(random.bounded(360), random.bounded(40, 256), random.bounded(256), 140));
        const int side = random.bounded(picture.width / 100, picture.width / 6);
        painter.drawRect(random.bounded(picture.width), random.bounded(picture.height), side, side / 2);
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        uchar *bytes = image.scanLine(y);
        quint32 bits = random.generate();
        for (int x = 0; x < image.width() * 3; ++x, bits = bits * 1664525u + 1013904223u)
            bytes[x] = uchar(std::clamp(int(bytes[x]) + int(bits >> 28) - 8, 0, 255));
    }
    platform::ImageDestination destination(QStringLiteral("public.jpeg"));
    destination.setQuality(0.9);
    return destination.writeToFile(path, platform::Bitmap::fromImage(image));
}

// Notes the first complete paint of any image view. The offscreen platform may paint a window
// while it is being shown, inside the open request, so the view is watched from the moment it
// is made ready for showing.
class FirstPaintWatcher : public QObject
{
public:
    explicit FirstPaintWatcher(QElapsedTimer &timer) : m_timer(timer) {}
    qint64 elapsed = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *view = qobject_cast<TLImageView *>(watched))
                connect(view, &TLImageView::displayCompleted, this, [this] {
                    if (elapsed < 0) {
                        elapsed = m_timer.nsecsElapsed();
                        // exit(), not quit(): quit() asks the windows first, and a
                        // document window answers by asking its delegate.
                        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
                    }
                });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer &m_timer;
};

// The child: opens the file as the program does and prints the seconds to the first complete
// paint.
int openAndPaint(int argc, char **argv, const QString &path)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // As the program does at start: the factory preferences (the thumbnail size among them).
    TLApplication::initializeClass();
    registerImageDocumentClass();
    QElapsedTimer timer;
    FirstPaintWatcher watcher(timer);
    application.installEventFilter(&watcher);
    timer.start();
    TLDocumentController::sharedDocumentController()->openFiles({path});
    if (TLDocumentController::sharedDocumentController()->documents().isEmpty()) {
        std::fprintf(stderr, "no image window for %s\n", qPrintable(path));
        return 1;
    }
    QTimer::singleShot(120000, &application, [&] { application.exit(1); });
    if (watcher.elapsed < 0 && application.exec() != 0) {
        std::fprintf(stderr, "the window of %s never finished painting\n", qPrintable(path));
        return 1;
    }
    std::printf("%.3f\n", watcher.elapsed / 1e9);
    return 0;
}

struct Run
{
    bool ok = false;
    double seconds = 0;     // the child's own figure when it prints one, else its wall time
    double wallSeconds = 0; // the whole process: start-up, the work, tear-down
    long peakKiB = 0;
};

Run measured(const std::vector<QByteArray> &arguments)
{
    const ChildRun child = runChild(arguments);
    bool own = false;
    const double reported = child.printed.trimmed().toDouble(&own);
    return Run{child.ok, own ? reported : child.wallSeconds, child.wallSeconds, child.peakKiB};
}

Run median(std::vector<Run> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--open")
        return openAndPaint(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-open-image <work folder> [runs]\n");
        return 2;
    }
    const QDir work(QString::fromLocal8Bit(argv[1]));
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    work.mkpath(QStringLiteral("home"));
    work.mkpath(QStringLiteral("vips"));
    // The children's preferences and caches stay in the work folder.
    const QByteArray home = QFile::encodeName(work.filePath(QStringLiteral("home")));
    for (const char *variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(variable, home.constData(), 1);

    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    std::printf("open request to first complete paint (offscreen window), against vipsthumbnail -s 2000\n"
                "(its whole process); median of %d runs each; in brackets our whole process\n",
                runs);
    std::printf("%-8s %-37s %-28s %s\n", "picture", "Tessellaray", "vipsthumbnail -s 2000",
                "ratio time / memory");
    for (const Picture &picture : pictures) {
        const QString path =
            work.filePath(QStringLiteral("photo-%1x%2.jpg").arg(picture.width).arg(picture.height));
        if (!QFile::exists(path) && !writePicture(path, picture)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray file = QFile::encodeName(path);
        const QByteArray output = QFile::encodeName(work.filePath(QStringLiteral("vips/%s.jpg")));
        std::vector<Run> ours, theirs;
        for (int i = 0; i < runs; ++i) {
            ours.push_back(measured({self, "--open", file}));
            theirs.push_back(measured({"vipsthumbnail", "-s", "2000", "-o", output, file}));
            if (!ours.back().ok || !theirs.back().ok) {
                std::fprintf(stderr, "a run failed for %s (Tessellaray %s, vipsthumbnail %s)\n", picture.name,
                             ours.back().ok ? "ok" : "failed", theirs.back().ok ? "ok" : "failed");
                return 1;
            }
        }
        const Run a = median(ours);
        const Run b = median(theirs);
        std::printf("%-8s %7.3f s (%.3f s) peak %6.1f MiB    %7.3f s  peak %6.1f MiB    %.2f / %.2f\n",
                    picture.name, a.seconds, a.wallSeconds, a.peakKiB / 1024.0, b.seconds, b.peakKiB / 1024.0,
                    a.seconds / b.seconds, double(a.peakKiB) / double(b.peakKiB));
    }
    return 0;
}
