// Crashes on purpose after installing the crash handler, the way the program does at launch.
// Run as: crash-child segv|abort|fpe|deep
#include "Tessellaray/Source/Core/TLCrashHandler.h"

#include <QCoreApplication>

#include <csignal>
#include <cstring>

namespace {

volatile int depthReached = 0;

// Not a tail call, so every level keeps its frame.
[[gnu::noinline]] int recurse(int depth)
{
    depthReached = depth;
    if (depth == 0) {
        raise(SIGSEGV);
        return 0;
    }
    return recurse(depth - 1) + depthReached;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InstallCrashHandler();
    const char *how = argc > 1 ? argv[1] : "segv";
    if (std::strcmp(how, "abort") == 0)
        std::abort();
    if (std::strcmp(how, "fpe") == 0)
        raise(SIGFPE);
    if (std::strcmp(how, "deep") == 0)
        return recurse(300);
    raise(SIGSEGV);
    return 0;
}
