#include "Tessellaray/Source/Core/TLCrashHandler.h"

#include "Platform/Operations/AlternateSignalStack.h"
#include "Shared/TLCrashBacktrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaximumFrames = 128;
constexpr int CrashSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGFPE, SIGBUS, SIGSEGV, SIGSYS, SIGXCPU, SIGXFSZ};

// Made once by InstallCrashHandler and only read by the handler.
struct PreparedPaths
{
    char cacheFolder[4096];
    char backtraceFile[4096];
    char reporter[4096];
};
PreparedPaths prepared;

bool copyPath(const QString &path, char (&target)[4096])
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof target)
        return false;
    std::memcpy(target, encoded.constData(), size_t(encoded.size()) + 1);
    return true;
}

} // namespace

QString CrashReporterPath()
{
    const QString fromEnvironment = qEnvironmentVariable("TESSELLARAY_CRASH_REPORTER");
    if (!fromEnvironment.isEmpty())
        return QFileInfo(fromEnvironment).absoluteFilePath();
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../libexec/tessellaray/tessellaray-crash-reporter"));
}

bool CrashReporterIsPresent()
{
    const QFileInfo reporter(CrashReporterPath());
    return reporter.isFile() && reporter.isExecutable();
}

void InstallCrashHandler()
{
    if (!CrashReporterIsPresent())
        return;
    QDir().mkpath(CrashBacktraceFolderPath());
    if (!copyPath(CrashReporterPath(), prepared.reporter))
        return;
    // Without a usable file path the reporter still starts; the handler then writes nothing.
    if (!copyPath(CrashBacktraceFolderPath(), prepared.cacheFolder) || !copyPath(CrashBacktracePath(), prepared.backtraceFile))
        prepared.backtraceFile[0] = '\0';

    // The first backtrace() loads the unwinder, which allocates: done here, not in the handler.
    void *warmUp[1];
    backtrace(warmUp, 1);

    // So that a stack overflow can still be reported. The operation queues give their threads
    // one each as well.
    platform::AlternateSignalStack::ensureForCurrentThread();

    struct sigaction action {};
    action.sa_handler = CrashSignalHandler;
    sigemptyset(&action.sa_mask);
    // A second crash inside the handler ends the process the usual way.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int signal : CrashSignals)
        sigaction(signal, &action, nullptr);
}

void CrashSignalHandler(int)
{
    if (prepared.backtraceFile[0] != '\0') {
        mkdir(prepared.cacheFolder, 0755);
        const int file = open(prepared.backtraceFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file >= 0) {
            void *frames[MaximumFrames] = {};
            const int count = backtrace(frames, MaximumFrames);
            backtrace_symbols_fd(frames, count, file);
            close(file);
        }
    }
    if (prepared.reporter[0] != '\0') {
        const pid_t child = fork();
        if (child == 0) {
            // Its own session, so that it outlives this process and its terminal.
            setsid();
            char *const arguments[] = {prepared.reporter, nullptr};
            execv(prepared.reporter, arguments);
            _exit(127);
        }
    }
    _exit(255);
}
