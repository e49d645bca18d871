// Shows a PNG of hundreds of megapixels at actual size in an image window (offscreen), twice: as
// a user does who opens it and chooses Actual Size, and as a window brought back at 100 % at the
// next launch. The figures: the time to the first complete paint at actual size, the longest the
// window's event loop went without a turn, and the peak memory of the whole process, which must
// stay within one decoded copy of the picture (width x height x 3 bytes); against the time
// vipsthumbnail takes to make a picture of the screen's size from the same file. The picture is
// made with libvips at the first run and kept in the work folder. The run fails when the bound
// is broken.
//
// With --launched, the real program instead, started as a person starts it on a display with a
// window manager: Save As of the picture and a second one stopped with Cancel, then a relaunch
// with the window restored at 100 %, measured from outside (the window's answers to the window
// manager's ping, /proc's peak memory). The run fails when an aim or the bound is missed.
//
//   bench-giant-image <work folder> [width height] [--launched <program>]

#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "Tessellaray/Source/Launch/TLProgramServices.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/SmallRun.h"
#include "bench/giant-image/WindowPing.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <vips/vips.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <unistd.h>

namespace {

// Coordinates folded into three bands of texture, streamed straight into the PNG, so making
// the picture costs little memory. The smallest compression keeps the writing quick.
bool writePicture(const QString &path, int width, int height)
{
    if (VIPS_INIT("bench-giant-image") != 0)
        return false;
    VipsImage *xy = nullptr, *folded = nullptr, *x = nullptr, *y = nullptr, *sum = nullptr, *third = nullptr,
              *joined = nullptr, *bytes = nullptr, *coloured = nullptr;
    const double weights[] = {7, 13};
    const double offsets[] = {0, 0};
    bool written = vips_xyz(&xy, width, height, nullptr) == 0
        && vips_remainder_const1(xy, &folded, 256, nullptr) == 0
        && vips_linear(xy, &x, const_cast<double *>(weights), const_cast<double *>(offsets), 2, nullptr) == 0
        && vips_extract_band(x, &y, 1, nullptr) == 0 && vips_extract_band(x, &sum, 0, nullptr) == 0;
    if (written) {
        VipsImage *total = nullptr;
        written = vips_add(sum, y, &total, nullptr) == 0 && vips_remainder_const1(total, &third, 251, nullptr) == 0;
        if (total)
            g_object_unref(total);
    }
    if (written) {
        VipsImage *pair[] = {folded, third};
        written = vips_bandjoin(pair, &joined, 2, nullptr) == 0
            && vips_cast_uchar(joined, &bytes, nullptr) == 0
            && vips_copy(bytes, &coloured, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) == 0
            && vips_pngsave(coloured, QFile::encodeName(path).constData(), "compression", 1, nullptr) == 0;
    }
    for (VipsImage *image : {xy, folded, x, y, sum, third, joined, bytes, coloured})
        if (image)
            g_object_unref(image);
    if (!written)
        std::fprintf(stderr, "libvips: %s\n", vips_error_buffer());
    return written;
}

// The child: opens the picture as the program does and brings it to actual size, in one of two
// ways: "zoom" waits for the window's first complete paint (the picture fitted) and then zooms
// to actual size, as a user does who opens it and chooses Actual Size; "restored" gives the new
// window a state at 100 % before it first paints, as a window brought back at the next launch.
// Prints the seconds the open request took (the window not yet on screen), the seconds from the
// zoom (from the open request when restored) to the complete paint at actual size, the longest
// stall of the event loop in milliseconds from its start to that paint, and the screen's size.
int showAtActualSize(int argc, char **argv, const QString &path, const QByteArray &mode)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TLApplication::initializeClass();
    TLProgramServices::install();
    registerImageDocumentClass();
    const bool restored = mode == "restored";
    QElapsedTimer timer;
    timer.start();
    TLDocumentController::sharedDocumentController()->openFiles({path});
    const qint64 openedAt = timer.nsecsElapsed();
    const QList<platform::Document *> documents = TLDocumentController::sharedDocumentController()->documents();
    auto *document = documents.isEmpty() ? nullptr : qobject_cast<TLImageDocument *>(documents.first());
    auto *controller = document && !document->windowControllers().isEmpty()
        ? qobject_cast<TLImageController *>(document->windowControllers().constLast())
        : nullptr;
    TLImageView *view = controller ? controller->view() : nullptr;
    if (!view) {
        std::fprintf(stderr, "no image window for %s\n", qPrintable(path));
        return 1;
    }
    if (restored)
        controller->applyWindowState({{TLWindowStateZoomKey, 1.0}});

    qint64 zoomedAt = restored ? 0 : -1, paintedAt = -1, lastTurn = -1, longestStall = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = timer.nsecsElapsed();
        if (lastTurn >= 0 && paintedAt < 0)
            longestStall = std::max(longestStall, now - lastTurn);
        lastTurn = now;
    });
    QObject::connect(view, &TLImageView::displayCompleted, [&] {
        if (zoomedAt < 0) {
            // The fitted picture is on screen: now the user asks for actual size.
            QTimer::singleShot(0, [&] {
                if (zoomedAt >= 0)
                    return;
                zoomedAt = timer.nsecsElapsed();
                controller->makeFullSize(nullptr);
            });
        } else if (paintedAt < 0 && controller->currentZoom() == 1.0f) {
            paintedAt = timer.nsecsElapsed();
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
    });
    lastTurn = timer.nsecsElapsed();
    heartbeat.start();
    view->update();
    QTimer::singleShot(1800000, &application, [&] { application.exit(1); });
    if (application.exec() != 0 || paintedAt < 0) {
        std::fprintf(stderr, "the window never finished painting %s at actual size\n", qPrintable(path));
        return 1;
    }
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(800, 600);
    std::printf("%.3f %.3f %.1f %d %d\n", openedAt / 1e9, (paintedAt - zoomedAt) / 1e9, longestStall / 1e6,
                screen.width(), screen.height());
    return 0;
}


// MARK: The program as launched

// The real program on the display the benchmark runs on (bench/giant-image/run.sh starts one
// with a window manager), driven with keys as a person would and measured from outside: its
// windows' answers to the window manager's ping and its peak memory from /proc.
class LaunchedProgram
{
public:
    using Window = WindowPing::Window;

    LaunchedProgram(const QString &program, const QString &picture) : m_program(program), m_picture(picture) {}
    ~LaunchedProgram() { stop(); }

    bool start(QString *problem)
    {
        m_process.setProgram(m_program);
        m_process.setArguments({m_picture});
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start();
        if (!m_process.waitForStarted(30000)) {
            *problem = QStringLiteral("the program did not start");
            return false;
        }
        if (!waitForWindows(1, 600)) {
            *problem = QStringLiteral("no window for the picture appeared");
            return false;
        }
        // A window shown only while the program starts may come first: the picture's is the
        // one that stays.
        QThread::sleep(2);
        const std::vector<Window> windows = m_ping.windowsOf(pid());
        m_window = windows.empty() ? 0 : windows.front();
        if (!m_window)
            *problem = QStringLiteral("the program's window went away");
        return m_window != 0;
    }

    qint64 pid() const { return m_process.processId(); }
    long peakKiB() const { return peakResidentKiB(pid()); }
    bool running() const { return m_process.state() == QProcess::Running; }

    // Presses keys in the window on top of the program's (xdotool's key names).
    void press(const QString &keys, Window window = 0)
    {
        const QString target = QString::number(window ? window : m_window);
        // Without --sync, which waits for ever on a window that went.
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), target});
        QThread::msleep(300);
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
    }
    void type(const QString &text)
    {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), text});
    }

    // The newest window once the program shows at least `count`; 0 after `seconds`, while
    // the picture's window keeps being pinged.
    Window waitForWindows(size_t count, double seconds)
    {
        Window found = 0;
        watchUntil([&] {
            const std::vector<Window> windows = m_ping.windowsOf(pid());
            if (windows.size() >= count)
                found = windows.back();
            return found != 0;
        }, seconds);
        return found;
    }

    // The newest window of the program that is neither the picture's nor one of `others`
    // (a panel that is still closing); 0 after `seconds`.
    Window waitForWindowBesides(const std::vector<Window> &others, double seconds)
    {
        Window found = 0;
        watchUntil([&] {
            for (const Window window : m_ping.windowsOf(pid())) {
                if (window != m_window && std::find(others.begin(), others.end(), window) == others.end())
                    found = window;
            }
            return found != 0;
        }, seconds);
        return found;
    }

    // Pings the picture's window until `done` holds or `seconds` pass; answers whether it held.
    bool watchUntil(const std::function<bool()> &done, double seconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < seconds * 1000) {
            if (m_window)
                m_ping.poll();
            if (done())
                return true;
            if (!running())
                return false;
            QThread::msleep(5);
        }
        return false;
    }

    // Starts a new measure of the longest wait for the window's answer.
    void watchWindow() { m_ping.watch(m_window); }
    double longestWaitMs() const { return m_ping.longestWait(); }
    int answers() const { return m_ping.answered(); }

    // Whether the process has used less than a tenth of a core over the last two seconds:
    // the work asked for has ended.
    bool idle()
    {
        const qint64 used = cpuTicks();
        const qint64 at = QDateTime::currentMSecsSinceEpoch();
        m_samples.push_back({at, used});
        while (m_samples.size() > 2 && at - m_samples[1].first >= 2000)
            m_samples.erase(m_samples.begin());
        const auto &[since, before] = m_samples.front();
        return at - since >= 2000 && double(used - before) / sysconf(_SC_CLK_TCK) < 0.2;
    }

    size_t windowCount() { return m_ping.windowsOf(pid()).size(); }

    // Quits as a person does (the window's state is kept for its next opening).
    bool quit()
    {
        press(QStringLiteral("ctrl+q"));
        return m_process.waitForFinished(120000);
    }

    void stop()
    {
        if (running()) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    qint64 cpuTicks() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        // The fields after the command's name, which may hold spaces: utime and stime are the
        // 14th and 15th of the line.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : 0;
    }

    QString m_program;
    QString m_picture;
    QProcess m_process;
    WindowPing m_ping;
    Window m_window = 0;
    std::vector<std::pair<qint64, qint64>> m_samples;
};

// Saves the picture under another name through Save As: the panel, the name typed, Return.
// The panel's window; 0 when no panel showed.
WindowPing::Window chooseSaveAs(LaunchedProgram &program, const QString &path)
{
    const size_t before = program.windowCount();
    program.press(QStringLiteral("ctrl+shift+s"));
    const WindowPing::Window panel = program.waitForWindows(before + 1, 60);
    if (!panel)
        return 0;
    program.press(QStringLiteral("ctrl+a"), panel);
    program.type(path);
    program.press(QStringLiteral("Return"), panel);
    return panel;
}

// The launched program's rows: a new user opens the picture, chooses Actual Size, saves it
// under another name with Save As and stops a second Save As with Cancel, then quits; the next
// launch on the same file brings its window back at 100 %. Throughout, the longest wait for
// the window's answer (aim: 0.5 s) and the process's peak memory (bound: one decoded copy).
int measureLaunchedProgram(const QDir &work, const QString &program, const QString &picture, double copyMiB, bool small)
{
    // A new user's home, kept for the relaunch.
    QDir(work.filePath(QStringLiteral("launch-home"))).removeRecursively();
    work.mkpath(QStringLiteral("launch-home/runtime"));
    QFile::setPermissions(work.filePath(QStringLiteral("launch-home/runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray home = QFile::encodeName(QFileInfo(work.filePath(QStringLiteral("launch-home"))).absoluteFilePath());
    setenv("HOME", home.constData(), 1);
    for (const auto &[variable, folder] : {std::pair{"XDG_CONFIG_HOME", "/config"}, std::pair{"XDG_DATA_HOME", "/data"},
                                           std::pair{"XDG_CACHE_HOME", "/cache"}, std::pair{"XDG_STATE_HOME", "/state"},
                                           std::pair{"XDG_RUNTIME_DIR", "/runtime"}})
        setenv(variable, (home + folder).constData(), 1);
    // The Save panel gives the name the extension of the type it writes.
    const QString saved = QFileInfo(work.filePath(QStringLiteral("saved"))).absoluteFilePath();
    const QString stopped = QFileInfo(work.filePath(QStringLiteral("stopped"))).absoluteFilePath();
    const auto writtenAs = [&](const QString &name) {
        return !work.entryList({QFileInfo(name).fileName() + QStringLiteral(".*")}, QDir::Files).isEmpty();
    };
    for (const QString &name : {saved, stopped}) {
        for (const QString &old : work.entryList({QFileInfo(name).fileName() + QStringLiteral(".*")}, QDir::Files))
            QFile::remove(work.filePath(old));
    }
    const auto fail = [](const char *what) {
        std::fprintf(stderr, "launched program: %s\n", what);
        return 2;
    };
    // Where the run is, for a run that has to be stopped.
    const auto step = [](const char *what) { std::fprintf(stderr, "launched program: %s\n", what); };
    const auto withinBound = [&](long kib) { return small || kib / 1024.0 <= copyMiB; };
    const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    bool within = true;

    {
        LaunchedProgram first(program, picture);
        QString problem;
        if (!first.start(&problem))
            return fail(qPrintable(problem));
        step("the window shows");
        first.watchUntil([&] { return first.idle(); }, 900);
        first.press(QStringLiteral("ctrl+0"));
        first.watchUntil([&] { return first.idle(); }, 900);
        step("at actual size");

        // Save As, from the Return in the panel until the file is in place and the work done.
        QElapsedTimer timer;
        if (!chooseSaveAs(first, saved))
            return fail("Save As showed no panel");
        timer.start();
        first.watchWindow();
        const bool written = first.watchUntil([&] { return writtenAs(saved) && first.windowCount() == 1 && first.idle(); }, 1800);
        const double saveSeconds = timer.elapsed() / 1000.0;
        const double saveWait = first.longestWaitMs();
        const long savePeak = first.peakKiB();
        if (!written)
            return fail("the saved picture never appeared");
        const bool saveMet = saveWait <= 500 && withinBound(savePeak);
        within = within && saveMet;
        std::printf("launched: Save As of the picture (the panel's own type): %.1f s to the file in place; longest wait for the window's "
                    "answer %.0f ms (%d answers); peak %.0f MiB since launch (%s)\n",
                    saveSeconds, saveWait, first.answers(), savePeak / 1024.0, verdict(saveMet));

        // A second Save As, stopped with Cancel in its progress once it shows.
        step("saved");
        const WindowPing::Window panel = chooseSaveAs(first, stopped);
        if (!panel)
            return fail("the second Save As showed no panel");
        // The progress is a window of its own; the panel may still be on the screen a moment
        // after its Return, and Escape there would stop nothing.
        const WindowPing::Window progress = first.waitForWindowBesides({panel}, small ? 5 : 60);
        first.watchWindow();
        timer.restart();
        if (progress)
            first.press(QStringLiteral("Escape"), progress);
        const bool ended = first.watchUntil([&] { return first.windowCount() == 1 && first.idle(); }, 600);
        const bool left = writtenAs(stopped);
        const bool cancelMet = ended && (progress ? !left : left) && first.longestWaitMs() <= 500;
        within = within && (cancelMet || small);
        std::printf("launched: Save As stopped with Cancel %s: %.1f s until the window was alone again; %s; longest wait "
                    "%.0f ms (%s)\n",
                    progress ? "in its progress" : "(the save ended before its progress showed)", timer.elapsed() / 1000.0,
                    left ? "the file was written" : "no file left", first.longestWaitMs(), verdict(cancelMet));
        step("second save ended");
        if (!first.quit())
            return fail("the program did not quit");
    }

    // The relaunch: the window comes back at 100 %.
    LaunchedProgram again(program, picture);
    QElapsedTimer timer;
    timer.start();
    QString problem;
    if (!again.start(&problem))
        return fail(qPrintable(problem));
    again.watchWindow();
    again.watchUntil([&] { return again.idle(); }, 900);
    const double relaunchWait = again.longestWaitMs();
    const long relaunchPeak = again.peakKiB();
    const bool relaunchMet = relaunchWait <= 500 && withinBound(relaunchPeak);
    within = within && relaunchMet;
    std::printf("launched again, the window restored at 100 %%: %.1f s until the program was idle; longest wait for the "
                "window's answer %.0f ms (%d answers); peak %.0f MiB (%s)\n",
                timer.elapsed() / 1000.0, relaunchWait, again.answers(), relaunchPeak / 1024.0, verdict(relaunchMet));
    again.quit();
    return within ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && QByteArray(argv[1]) == "--show")
        return showAtActualSize(argc, argv, QString::fromLocal8Bit(argv[2]), argv[3]);
    // The launched program's rows: "--launched <program>" at the end.
    QString launched;
    if (argc >= 4 && QByteArray(argv[argc - 2]) == "--launched") {
        launched = QString::fromLocal8Bit(argv[argc - 1]);
        argc -= 2;
    }
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: bench-giant-image <work folder> [width height] [--launched <program>]\n");
        return 2;
    }
    // A small run's picture is only a little larger than the screen: the program's own memory
    // outweighs one decoded copy of it, so the bound is not held against it.
    const bool small = isSmallRun();
    const int width = argc == 4 ? std::max(1, atoi(argv[2])) : small ? 2000 : 20000;
    const int height = argc == 4 ? std::max(1, atoi(argv[3])) : small ? 1500 : 15000;
    const QDir work(QString::fromLocal8Bit(argv[1]));
    work.mkpath(QStringLiteral("home"));
    const QByteArray home = QFile::encodeName(work.filePath(QStringLiteral("home")));
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(variable, home.constData(), 1);

    const QString path = work.filePath(QStringLiteral("giant-%1x%2.png").arg(width).arg(height));
    if (!QFile::exists(path) && !writePicture(path, width, height)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    const double copyMiB = double(width) * height * 3 / (1024.0 * 1024.0);
    if (!launched.isEmpty()) {
        // Driven by keys on a display of its own: the timings need a free event loop.
        QGuiApplication application(argc, argv);
        std::printf("a %.0f-megapixel PNG (%d x %d) in the program as launched, under a window manager; bound: one "
                    "decoded copy, %.0f MiB; aim: the window answers within 500 ms throughout\n",
                    double(width) * height / 1e6, width, height, copyMiB);
        const int result = measureLaunchedProgram(work, launched, QFileInfo(path).absoluteFilePath(), copyMiB, small);
        // A small run measures nothing: only a run that could not be made fails it.
        return small && result == 1 ? 0 : result;
    }
    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    std::printf("a %.0f-megapixel PNG (%d x %d) shown at actual size (offscreen window); bound: one decoded copy, "
                "%.0f MiB; aim: no stall over 500 ms\n",
                double(width) * height / 1e6, width, height, copyMiB);
    bool within = true;
    QSize screen;
    double slowest = 0;
    for (const char *mode : {"zoom", "restored"}) {
        const ChildRun run = runChild({self, "--show", QFile::encodeName(path), mode});
        const QList<QByteArray> figures = run.printed.trimmed().split(' ');
        if (!run.ok || figures.size() != 5) {
            std::fprintf(stderr, "the %s run failed\n", mode);
            return 1;
        }
        const double openSeconds = figures[0].toDouble();
        const double paintSeconds = figures[1].toDouble();
        const double stallMs = figures[2].toDouble();
        screen = QSize(figures[3].toInt(), figures[4].toInt());
        const bool fits = run.peakKiB / 1024.0 <= copyMiB;
        within = within && fits;
        if (QByteArray(mode) == "zoom") {
            std::printf("opened, then actual size: open %.2f s; zoom to complete paint %.2f s; ", openSeconds, paintSeconds);
            slowest = std::max(slowest, paintSeconds);
        } else {
            std::printf("launched with the window restored at 100 %%: open %.2f s; open request to complete paint %.2f s; ",
                        openSeconds, paintSeconds);
            slowest = std::max(slowest, paintSeconds);
        }
        std::printf("longest event-loop stall %.0f ms (after the open); peak %.0f MiB: %s\n", stallMs,
                    run.peakKiB / 1024.0, fits ? "within" : "OVER");
    }
    // The reference: libvips' own thumbnailer making a picture of the screen's size from the
    // same file, as quick a first look at the whole picture as there is.
    const QByteArray size = QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height());
    // An absolute path: vipsthumbnail puts a relative one beside the input.
    const QByteArray thumbnail = QFile::encodeName(QFileInfo(work.filePath(QStringLiteral("reference.png"))).absoluteFilePath());
    const ChildRun reference = runChild({"vipsthumbnail", QFile::encodeName(path), "--size", size, "-o", thumbnail});
    if (!reference.ok) {
        std::fprintf(stderr, "vipsthumbnail failed\n");
        return 1;
    }
    std::printf("vipsthumbnail --size %s: %.2f s, peak %.0f MiB; slower of the two paints %.2fx that\n", size.constData(),
                reference.wallSeconds, reference.peakKiB / 1024.0, slowest / reference.wallSeconds);
    return within || small ? 0 : 1;
}
