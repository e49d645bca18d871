// Crashes on purpose after installing the crash handler, the way the program does at launch.
// Run as: crash-child segv|abort|fpe|deep|overflow|thread-overflow
#include "Platform/Operations/OperationQueue.h"
#include "Tessellaray/Source/Core/TLCrashHandler.h"

#include <QCoreApplication>

#include <csignal>
#include <cstring>
#include <memory>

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

volatile bool keepGoing = true;

// A real stack overflow: recurses until the thread's stack runs out. The flag only keeps the
// compiler from seeing a recursion without end.
[[gnu::noinline]] int overflow(int depth)
{
    volatile char frame[512];
    frame[0] = char(depth);
    if (keepGoing)
        depthReached = overflow(depth + 1) + frame[0];
    return depthReached;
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
    if (std::strcmp(how, "overflow") == 0)
        return overflow(0);
    if (std::strcmp(how, "thread-overflow") == 0) {
        platform::OperationQueue queue;
        queue.addOperation(std::make_shared<platform::Operation>([](platform::Operation &) { overflow(0); }));
        queue.waitUntilAllOperationsAreFinished();
        return 0;
    }
    raise(SIGSEGV);
    return 0;
}
