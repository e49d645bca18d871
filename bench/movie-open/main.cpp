// Times opening a ten-minute 1080p H.264 movie, from the open request to the first frame shown
// in its movie window (offscreen, frames rendered in software), against `ffprobe` plus
// `ffmpeg -frames:v 1` on the same file: what a tool needs to learn what the file holds and
// decode its first picture. Every run is a child process of its own; each figure is the median
// of the runs.
//
//   bench-movie-open <work folder> [runs]

#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/GeneratedMovie.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Notes the first movie frame any movie view paints. The view is watched from the moment it is
// made ready for showing, as the window may be shown inside the open request.
class FirstFrameWatcher : public QObject
{
public:
    explicit FirstFrameWatcher(QElapsedTimer &timer) : m_timer(timer) {}
    qint64 elapsed = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *view = qobject_cast<TLMovieView *>(watched))
                connect(view, &TLMovieView::movieFrameShown, this, [this] {
                    if (elapsed < 0) {
                        elapsed = m_timer.nsecsElapsed();
                        // exit(), not quit(): quit() asks the windows first.
                        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
                    }
                });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer &m_timer;
};

// The child: opens the movie as the program does (the open request to the document
// controller, the movie document, its window) and prints the seconds until the window's movie
// view has painted the first frame.
int openAndShow(int argc, char **argv, const QString &path)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TLApplication::initializeClass();
    registerMovieDocumentClass();
    QElapsedTimer timer;
    FirstFrameWatcher watcher(timer);
    application.installEventFilter(&watcher);
    timer.start();
    TLDocumentController::sharedDocumentController()->openFiles({path});
    if (TLDocumentController::sharedDocumentController()->documents().isEmpty()) {
        std::fprintf(stderr, "no movie window for %s\n", qPrintable(path));
        return 1;
    }
    QTimer::singleShot(120000, &application, [&] { application.exit(1); });
    if (watcher.elapsed < 0 && application.exec() != 0) {
        std::fprintf(stderr, "no frame of %s was shown\n", qPrintable(path));
        return 1;
    }
    std::printf("%.3f\n", watcher.elapsed / 1e9);
    return 0;
}

struct Run
{
    bool ok = false;
    double seconds = 0;
    double wallSeconds = 0;
    long peakKiB = 0;
};

Run measured(const std::vector<QByteArray> &arguments)
{
    const ChildRun child = runChild(arguments);
    bool own = false;
    const double reported = child.printed.trimmed().toDouble(&own);
    return Run{child.ok, own ? reported : child.wallSeconds, child.wallSeconds, child.peakKiB};
}

// ffprobe and then ffmpeg, one after the other, as one figure.
Run referencePair(const QByteArray &file)
{
    const Run probe = measured({"ffprobe", "-v", "error", "-show_format", "-show_streams", file});
    const Run frame = measured({"ffmpeg", "-v", "error", "-i", file, "-frames:v", "1", "-f", "null", "-"});
    return Run{probe.ok && frame.ok, probe.seconds + frame.seconds, probe.wallSeconds + frame.wallSeconds,
               std::max(probe.peakKiB, frame.peakKiB)};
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
        return openAndShow(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-movie-open <work folder> [runs]\n");
        return 2;
    }
    const QDir work(QString::fromLocal8Bit(argv[1]));
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    work.mkpath(QStringLiteral("home"));
    const QByteArray home = QFile::encodeName(work.filePath(QStringLiteral("home")));
    for (const char *variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(variable, home.constData(), 1);

    const QString path = work.filePath(QStringLiteral("movie-1080p-10min.mp4"));
    if (!QFile::exists(path) && !writeGeneratedMovie(path, QSize(1920, 1080), 600, true)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    const QByteArray file = QFile::encodeName(path);
    std::vector<Run> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(measured({self, "--open", file}));
        theirs.push_back(referencePair(file));
        if (!ours.back().ok || !theirs.back().ok) {
            std::fprintf(stderr, "a run failed (Tessellaray %s, ffprobe + ffmpeg %s)\n",
                         ours.back().ok ? "ok" : "failed", theirs.back().ok ? "ok" : "failed");
            return 1;
        }
    }
    const Run a = median(ours);
    const Run b = median(theirs);
    std::printf("open request to first frame shown (offscreen, software rendering), 1080p H.264, 10 min,\n"
                "against ffprobe + ffmpeg -frames:v 1 (their whole processes); median of %d runs;\n"
                "in brackets our whole process\n",
                runs);
    std::printf(
        "Tessellaray %.3f s (%.3f s) peak %.1f MiB    ffprobe + ffmpeg %.3f s peak %.1f MiB    ratio %.2f\n",
        a.seconds, a.wallSeconds, a.peakKiB / 1024.0, b.seconds, b.peakKiB / 1024.0, a.seconds / b.seconds);
    return 0;
}
