// Times opening a picture and a movie in Tessellaray and in the viewers and players people
// would use instead, every program started the same way and timed from outside: from the
// launch until the picture covers a twentieth of the screen, seen in the root window's pixels, with
// the program's peak resident memory. Programs take turns, round after round, and each figure
// is the median of its rounds. A peer that is not installed is left out and said so.
//
//   bench-open-peers <work folder> <tessellaray> [rounds]
//
// Run on a display of its own (bench/peers/run.sh starts one, with openbox and a session bus).
// The picture and the movie are drawn in magenta, a colour no program's frame or toolbar uses,
// so that "shown" means the same in every program: enough magenta pixels on the screen.

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/GeneratedMovie.h"
#include "bench/support/SmallRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>
#include <QStandardPaths>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

namespace {

// What counts as shown: a twentieth of the sampled screen in the picture's colour. Less than
// the smallest first window of a peer can show: geeqie's, a fresh home's, shows the picture on
// about a thirteenth of a 1920 x 1080 screen.
constexpr double shownFraction = 0.05;
constexpr int sampledRows = 24;
constexpr int sampledColumnStep = 8;

bool isMagenta(unsigned long pixel)
{
    const int red = int((pixel >> 16) & 0xff);
    const int green = int((pixel >> 8) & 0xff);
    const int blue = int(pixel & 0xff);
    return red > 120 && blue > 110 && red - green > 60 && blue - green > 60;
}

// The share of sampled pixels of the root window that are magenta: a few rows across the
// whole screen, so that the X server, which draws the program being timed, is hardly loaded.
double magentaShare(Display *display)
{
    const Window root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    int magenta = 0;
    int sampled = 0;
    for (int row = 0; row < sampledRows; ++row) {
        const int y = int((row + 0.5) * height / sampledRows);
        XImage *image = XGetImage(display, root, 0, y, unsigned(width), 1, AllPlanes, ZPixmap);
        if (!image)
            continue;
        for (int x = 0; x < width; x += sampledColumnStep, ++sampled)
            magenta += isMagenta(XGetPixel(image, x, 0)) ? 1 : 0;
        XDestroyImage(image);
    }
    return sampled ? double(magenta) / sampled : 0;
}

// The whole screen, kept beside the figures when a program showed no picture, so that what it
// showed instead can be seen.
void saveScreen(Display *display, const QString &path)
{
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    XImage *image = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return;
    QImage screen(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(screen.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | QRgb(XGetPixel(image, x, y) & 0xffffff);
    }
    XDestroyImage(image);
    screen.save(path);
}

// The program's own peak resident memory so far (VmHWM), which starts anew at its exec; 0 when
// it cannot be read.
double residentPeakMiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

struct Launch
{
    bool shown = false;
    double seconds = 0;
    double peakMiB = 0;
    QByteArray problem;
};

// Starts the command in a process group of its own, samples the screen every 5 ms until the
// picture shows, lets it run a second longer (its peak may come after the first picture), reads
// the program's peak, then ends the whole group.
Launch timeLaunch(Display *display, const std::vector<QByteArray> &command, double timeoutSeconds,
                  const QString &failureScreen)
{
    Launch launch;
    // The last program's windows must be gone, or they would count as this one's picture.
    for (int i = 0; i < 500 && magentaShare(display) > 0.001; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (magentaShare(display) > 0.001) {
        launch.problem = "the screen still showed the last program's picture";
        return launch;
    }
    std::vector<char *> argv;
    for (const QByteArray &argument : command)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    const qint64 started = monotonicNanoseconds();
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        // What the programs print (sound devices missing, and the like) is not the benchmark's.
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0) {
        launch.problem = "could not start";
        return launch;
    }
    int status = 0;
    rusage usage{};
    bool exited = false;
    while (!launch.shown && !exited) {
        if (magentaShare(display) >= shownFraction) {
            launch.shown = true;
            launch.seconds = double(monotonicNanoseconds() - started) / 1e9;
            break;
        }
        exited = wait4(child, &status, WNOHANG, &usage) == child;
        if (double(monotonicNanoseconds() - started) / 1e9 > timeoutSeconds)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!launch.shown) {
        launch.problem = exited ? "ended without showing the picture" : "showed no picture in time";
        saveScreen(display, failureScreen);
        launch.problem += " (the screen then: " + failureScreen.toLocal8Bit() + ")";
    }
    double peakBeforeEnd = 0;
    if (!exited) {
        if (launch.shown)
            std::this_thread::sleep_for(std::chrono::seconds(1));
        peakBeforeEnd = residentPeakMiB(child);
        kill(-child, SIGTERM);
        for (int i = 0; i < 500 && !exited; ++i) {
            exited = wait4(child, &status, WNOHANG, &usage) == child;
            if (!exited)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!exited) {
            kill(-child, SIGKILL);
            wait4(child, &status, 0, &usage);
        }
    }
    // Helpers the program left in its group.
    kill(-child, SIGKILL);
    // The exit's figure is the fallback only: it also counts this process's own memory, which
    // the child shared between the fork and its exec.
    launch.peakMiB = peakBeforeEnd > 0 ? peakBeforeEnd : usage.ru_maxrss / 1024.0;
    return launch;
}

// Light and shade in magenta with hard edges and fine grain, so that the JPEG costs what a
// photograph costs to decode.
bool writeMagentaPicture(const QString &path, QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    QLinearGradient light(0, 0, size.width(), size.height());
    light.setColorAt(0, QColor(250, 40, 235));
    light.setColorAt(1, QColor(160, 10, 150));
    QPainter painter(&image);
    painter.fillRect(image.rect(), light);
    QRandomGenerator random(size.width());
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 600; ++i) {
        const int shade = random.bounded(150, 256);
        painter.setBrush(QColor(shade, random.bounded(0, 50), shade - random.bounded(0, 30)));
        const int side = random.bounded(size.width() / 100, size.width() / 6);
        painter.drawRect(random.bounded(size.width()), random.bounded(size.height()), side, side / 2);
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

struct Program
{
    QByteArray name;
    std::vector<QByteArray> command; // the file is added at the end
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each program once a round, in turns, the order turning by one each round so that none is
// always the first after another's exit; the first round warms the caches and is not counted.
void compare(Display *display, const char *what, const QByteArray &file, const std::vector<Program> &candidates,
             int rounds, const QString &work)
{
    // PEERS="Tessellaray,qimgv" times only those, to take turns with the one peer a change is
    // measured against.
    const QStringList chosen = QString::fromLocal8Bit(qgetenv("PEERS")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::vector<Program> programs;
    for (const Program &program : candidates) {
        if (!chosen.isEmpty() && !chosen.contains(QString::fromLatin1(program.name), Qt::CaseInsensitive))
            continue;
        if (QStandardPaths::findExecutable(QString::fromLocal8Bit(program.command.front())).isEmpty()
            && !QFileInfo(QString::fromLocal8Bit(program.command.front())).isExecutable())
            std::printf("  %s is not installed: left out\n", program.name.constData());
        else
            programs.push_back(program);
    }
    if (programs.empty())
        return;
    std::vector<std::vector<double>> seconds(programs.size());
    std::vector<std::vector<double>> peaks(programs.size());
    std::vector<QByteArray> problems(programs.size());
    for (int round = 0; round <= rounds; ++round) {
        for (size_t turn = 0; turn < programs.size(); ++turn) {
            const size_t index = (turn + size_t(round)) % programs.size();
            std::vector<QByteArray> command = programs[index].command;
            command.push_back(file);
            const QString failureScreen = QStringLiteral("%1/failed-%2-%3.png")
                                              .arg(work, QString::fromLatin1(programs[index].name).remove(QLatin1Char(' ')),
                                                   QFileInfo(QString::fromLocal8Bit(file)).suffix());
            const Launch launch = timeLaunch(display, command, 60, failureScreen);
            if (!launch.shown) {
                problems[index] = launch.problem;
                continue;
            }
            if (round > 0) {
                seconds[index].push_back(launch.seconds);
                peaks[index].push_back(launch.peakMiB);
            }
        }
    }
    std::printf("%s: median of %d rounds, launch to shown, and peak memory\n", what, rounds);
    for (size_t index = 0; index < programs.size(); ++index) {
        if (seconds[index].empty()) {
            std::printf("  %-12s failed: %s\n", programs[index].name.constData(), problems[index].constData());
            continue;
        }
        std::printf("  %-12s %.3f s  %.1f MiB%s\n", programs[index].name.constData(), median(seconds[index]),
                    median(peaks[index]), problems[index].isEmpty() ? "" : "  (some rounds failed)");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt only draws and encodes the picture here: no window of its own on the display. The
    // programs timed get the environment this one was given.
    std::vector<char *> qtArguments(argv, argv + argc);
    int qtArgumentCount = argc + 2;
    qtArguments.insert(qtArguments.begin() + 1, {const_cast<char *>("-platform"), const_cast<char *>("offscreen")});
    qtArguments.push_back(nullptr);
    QGuiApplication application(qtArgumentCount, qtArguments.data());
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench-open-peers <work folder> <tessellaray> [rounds]\n");
        return 2;
    }
    const bool small = isSmallRun();
    const QString work = QString::fromLocal8Bit(argv[1]);
    const QByteArray tessellaray = argv[2];
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : (small ? 1 : 5);
    QDir().mkpath(work);

    const QString picture = work + (small ? QStringLiteral("/magenta-2mp.jpg") : QStringLiteral("/magenta-24mp.jpg"));
    const QString movie = work + (small ? QStringLiteral("/magenta-360p.mp4") : QStringLiteral("/magenta-1080p.mp4"));
    if (!QFileInfo::exists(picture)
        && !writeMagentaPicture(picture, small ? QSize(1800, 1200) : QSize(6000, 4000))) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(picture));
        return 1;
    }
    // The test pattern turned magenta: its detail still costs what a real movie's does.
    const QString tint = QStringLiteral(",lutrgb=r='clip(val*0.4+150,0,255)':g='val*0.2':b='clip(val*0.4+140,0,255)'");
    if (!QFileInfo::exists(movie)
        && !writeGeneratedMovie(movie, small ? QSize(640, 360) : QSize(1920, 1080), small ? 2 : 60, true,
                                QString(), tint)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(movie));
        return 1;
    }

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display to time the programs on\n");
        return 1;
    }
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    std::printf("screen %dx%d, load before: %s\n", DisplayWidth(display, DefaultScreen(display)),
                DisplayHeight(display, DefaultScreen(display)),
                loadAverage.open(QIODevice::ReadOnly) ? loadAverage.readLine().trimmed().constData() : "?");

    compare(display, small ? "opening a 2-MP JPEG" : "opening a 24-MP JPEG (6000 x 4000)", picture.toLocal8Bit(),
            {{"Tessellaray", {tessellaray}},
             {"feh", {"feh"}},
             {"qimgv", {"qimgv"}},
             {"geeqie", {"geeqie"}},
             {"ristretto", {"ristretto"}},
             {"gThumb", {"gthumb"}},
             {"Eye of GNOME", {"eog"}}},
            rounds, work);
    compare(display, small ? "opening a 360p H.264 movie" : "opening a 1080p H.264 movie, to its first frame",
            movie.toLocal8Bit(),
            {{"Tessellaray", {tessellaray}},
             {"mpv", {"mpv", "--vo=x11", "--really-quiet"}},
             {"ffplay", {"ffplay", "-loglevel", "quiet"}}},
            rounds, work);
    XCloseDisplay(display);
    return 0;
}
