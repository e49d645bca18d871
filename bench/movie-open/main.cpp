// Times opening a ten-minute 1080p H.264 movie in a movie window (offscreen, frames rendered
// in software), against `ffprobe` plus `ffmpeg -frames:v 1` on the same file (what a tool needs
// to learn what the file holds and decode its first picture), whole processes against whole
// processes: the program started on the file until the first frame is shown in its window and
// the program has quit. Beside it, as a second figure, the open request to the first frame
// inside a program already running. Every run is a child process of its own; each figure is
// the median of the runs.
//
//   bench-movie-open <work folder> [runs] [movie seconds, 600 unless given: a shorter movie
//                                          for a quick check of the benchmark itself]

#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Launch/TLProgramServices.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"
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
#include <cstdlib>
#include <utility>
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
    TLProgramServices::install();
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
    const bool shown = watcher.elapsed >= 0 || application.exec() == 0;
    // Closed as quitting the program closes them: a movie document still making its
    // thumbnail finishes it while Qt's image plugins are there to write it.
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        document->close();
    if (!shown) {
        std::fprintf(stderr, "no frame of %s was shown\n", qPrintable(path));
        return 1;
    }
    std::printf("%.3f\n", watcher.elapsed / 1e9);
    return 0;
}

struct Run
{
    bool ok = false;
    double seconds = 0;      // the whole process (or processes): start-up, the work, quitting
    double shownSeconds = 0; // the program's start to the first frame shown
    long peakKiB = 0;
};

// The program started on the file, the first frame shown, quit.
Run wholeProgram(const QByteArray &file, const std::vector<std::pair<const char *, const char *>> &environment)
{
    const ChildRun child = runChild({TL_BENCH_SHOWN_PROGRAM, file}, environment);
    const double shown = secondsToPrintedMoment(child, "shown");
    return Run{child.ok && shown > 0, child.wallSeconds, shown, child.peakKiB};
}

// The open request to the first frame inside a running program: the child's own figure.
Run insideProgram(const QByteArray &self, const QByteArray &file)
{
    const ChildRun child = runChild({self, "--open", file});
    bool own = false;
    const double reported = child.printed.trimmed().toDouble(&own);
    return Run{child.ok && own, reported, reported, child.peakKiB};
}

// ffprobe and then ffmpeg, one after the other, as one figure.
Run referencePair(const QByteArray &file)
{
    const ChildRun probe = runChild({"ffprobe", "-v", "error", "-show_format", "-show_streams", file});
    const ChildRun frame = runChild({"ffmpeg", "-v", "error", "-i", file, "-frames:v", "1", "-f", "null", "-"});
    const double seconds = probe.wallSeconds + frame.wallSeconds;
    return Run{probe.ok && frame.ok, seconds, seconds, std::max(probe.peakKiB, frame.peakKiB)};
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
        std::fprintf(stderr, "usage: bench-movie-open <work folder> [runs] [movie seconds]\n");
        return 2;
    }
    const QDir work(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : isSmallRun() ? 1 : 3;
    const int movieSeconds = argc > 3 ? std::max(10, atoi(argv[3])) : isSmallRun() ? 3 : 600;
    work.mkpath(QStringLiteral("home"));
    const QByteArray home = QFile::encodeName(work.filePath(QStringLiteral("home")));
    for (const char *variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(variable, home.constData(), 1);
    // The program's instance socket and runtime files too: a program the person runs is not
    // handed the file.
    work.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(work.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray runtime = QFile::encodeName(work.filePath(QStringLiteral("runtime")));
    const std::vector<std::pair<const char *, const char *>> programEnvironment{
        {"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", runtime.constData()}};

    const QString path = work.filePath(movieSeconds == 600 ? QStringLiteral("movie-1080p-10min.mp4")
                                                           : QStringLiteral("movie-1080p-%1s.mp4").arg(movieSeconds));
    if (!QFile::exists(path) && !writeGeneratedMovie(path, QSize(1920, 1080), movieSeconds, true)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    const QByteArray file = QFile::encodeName(path);
    std::vector<Run> whole, inside, theirs;
    for (int i = 0; i < runs; ++i) {
        whole.push_back(wholeProgram(file, programEnvironment));
        inside.push_back(insideProgram(self, file));
        theirs.push_back(referencePair(file));
        if (!whole.back().ok || !inside.back().ok || !theirs.back().ok) {
            std::fprintf(stderr, "a run failed (Tessellaray %s, inside %s, ffprobe + ffmpeg %s)\n",
                         whole.back().ok ? "ok" : "failed", inside.back().ok ? "ok" : "failed",
                         theirs.back().ok ? "ok" : "failed");
            return 1;
        }
    }
    const Run a = median(whole);
    const Run b = median(inside);
    const Run c = median(theirs);
    std::printf("opening a 1080p H.264 movie of %d s (offscreen, software rendering), whole processes: the\n"
                "program started on the file until the first frame is shown and its quit, against ffprobe\n"
                "+ ffmpeg -frames:v 1; median of %d runs (aim: no slower than the pair)\n",
                movieSeconds, runs);
    std::printf("Tessellaray %.3f s (frame shown at %.3f s) peak %.1f MiB    ffprobe + ffmpeg %.3f s peak %.1f MiB"
                "    ratio %.2f\n",
                a.seconds, a.shownSeconds, a.peakKiB / 1024.0, c.seconds, c.peakKiB / 1024.0, a.seconds / c.seconds);
    std::printf("inside a running program, open request to first frame: %.3f s, peak %.1f MiB\n", b.seconds,
                b.peakKiB / 1024.0);
    return 0;
}
