#pragma once

#include <cstddef>

namespace platform {

// A stack of its own for the signal handlers of one thread, so that a handler (the crash hook)
// can still run after the thread's own stack has overflowed. The kernel keeps one such stack
// per thread: every thread the program starts gets one here, the main thread and the
// operation queues' threads included. Threads that libraries start are out of our reach.
class AlternateSignalStack
{
public:
    static constexpr std::size_t size = 64 * 1024;

    AlternateSignalStack() = delete;

    // Gives the calling thread its alternate stack, once; later calls on the same thread cost
    // next to nothing. A stack that is already in place (a sanitizer's) is left alone. The
    // stack goes when the thread ends. Not for signal handlers.
    static void ensureForCurrentThread();
    // Whether the calling thread has an alternate stack, of whoever's making.
    static bool isInstalled();
};

} // namespace platform
