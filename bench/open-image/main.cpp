// Times opening a large JPEG in an image window (offscreen), for a 24-megapixel and a
// 100-megapixel picture, against `vipsthumbnail -s 2000` on the same files, whole process
// against whole process: the program started on the file, until its window has completed the
// picture's first paint and the program has quit, against vipsthumbnail from its start to its
// exit. Beside it, as a second figure, the time from the open request to that paint inside a
// program already running. Every run is a child process of its own, so that its peak memory is
// its own; each figure is the median of the runs.
//
//   bench-open-image <work folder> [runs]

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageSaveAccessoryView.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "Tessellaray/Source/Launch/TLProgramServices.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/SmallRun.h"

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
#include <span>
#include <utility>
#include <vector>

namespace {

struct Picture
{
    const char *name;
    int width;
    int height;
};

constexpr Picture fullPictures[] = {{"24 MP", 6000, 4000}, {"100 MP", 12240, 8160}};
constexpr Picture smallPictures[] = {{"2 MP", 1800, 1200}};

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
    TLProgramServices::install();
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
    double seconds = 0;      // the whole process: start-up, the work, quitting
    double shownSeconds = 0; // the program's start to the picture shown
    long peakKiB = 0;
};

// The program started on the file, shown, quit.
Run wholeProgram(const QByteArray &file, const std::vector<std::pair<const char *, const char *>> &environment)
{
    const ChildRun child = runChild({TL_BENCH_SHOWN_PROGRAM, file}, environment);
    const double shown = secondsToPrintedMoment(child, "shown");
    return Run{child.ok && shown > 0, child.wallSeconds, shown, child.peakKiB};
}

// The open request to the paint inside a running program: the child's own figure.
Run insideProgram(const QByteArray &self, const QByteArray &file)
{
    const ChildRun child = runChild({self, "--open", file});
    bool own = false;
    const double reported = child.printed.trimmed().toDouble(&own);
    return Run{child.ok && own, reported, reported, child.peakKiB};
}

Run wholeProcess(const std::vector<QByteArray> &arguments)
{
    const ChildRun child = runChild(arguments);
    return Run{child.ok, child.wallSeconds, child.wallSeconds, child.peakKiB};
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
    const QDir work(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : isSmallRun() ? 1 : 3;
    const std::span<const Picture> pictures =
        isSmallRun() ? std::span<const Picture>(smallPictures) : std::span<const Picture>(fullPictures);
    work.mkpath(QStringLiteral("home"));
    work.mkpath(QStringLiteral("vips"));
    // The children's preferences and caches stay in the work folder.
    const QByteArray home = QFile::encodeName(work.filePath(QStringLiteral("home")));
    for (const char *variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(variable, home.constData(), 1);

    // The program's instance socket and runtime files too: a program the person runs is not
    // handed the files.
    work.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(work.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray runtime = QFile::encodeName(work.filePath(QStringLiteral("runtime")));
    const std::vector<std::pair<const char *, const char *>> programEnvironment{
        {"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", runtime.constData()}};

    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    std::printf("opening a JPEG in an image window (offscreen), whole processes: the program started on the\n"
                "file until the picture's first complete paint and its quit, against vipsthumbnail -s 2000;\n"
                "median of %d runs each (aim: no slower than vipsthumbnail)\n",
                runs);
    std::printf("%-7s %-38s %-22s %-27s %s\n", "picture", "Tessellaray: whole (shown at) peak",
                "open request to paint", "vipsthumbnail -s 2000", "ratio time / memory");
    for (const Picture &picture : pictures) {
        const QString path =
            work.filePath(QStringLiteral("photo-%1x%2.jpg").arg(picture.width).arg(picture.height));
        if (!QFile::exists(path) && !writePicture(path, picture)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray file = QFile::encodeName(path);
        const QByteArray output = QFile::encodeName(work.filePath(QStringLiteral("vips/%s.jpg")));
        std::vector<Run> whole, inside, theirs;
        for (int i = 0; i < runs; ++i) {
            whole.push_back(wholeProgram(file, programEnvironment));
            inside.push_back(insideProgram(self, file));
            theirs.push_back(wholeProcess({"vipsthumbnail", "-s", "2000", "-o", output, file}));
            if (!whole.back().ok || !inside.back().ok || !theirs.back().ok) {
                std::fprintf(stderr, "a run failed for %s (Tessellaray %s, inside %s, vipsthumbnail %s)\n",
                             picture.name, whole.back().ok ? "ok" : "failed", inside.back().ok ? "ok" : "failed",
                             theirs.back().ok ? "ok" : "failed");
                return 1;
            }
        }
        const Run a = median(whole);
        const Run b = median(inside);
        const Run c = median(theirs);
        std::printf("%-7s %7.3f s (%.3f s) peak %6.1f MiB   %7.3f s peak %6.1f MiB   %7.3f s peak %6.1f MiB   "
                    "%.2f / %.2f\n",
                    picture.name, a.seconds, a.shownSeconds, a.peakKiB / 1024.0, b.seconds, b.peakKiB / 1024.0,
                    c.seconds, c.peakKiB / 1024.0, a.seconds / c.seconds, double(a.peakKiB) / double(c.peakKiB));
    }
    return 0;
}
