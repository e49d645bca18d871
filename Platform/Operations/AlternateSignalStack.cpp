#include "Platform/Operations/AlternateSignalStack.h"

#include <QLoggingCategory>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSignalStack, "tl.platform.signalstack")

namespace platform {

namespace {

// The stack of one thread, below an inaccessible page so that a handler that overruns it
// faults instead of writing over other memory. Taken down when the thread ends, but only
// while it is still the one in place.
class ThreadSignalStack
{
public:
    ThreadSignalStack()
    {
        if (AlternateSignalStack::isInstalled())
            return;
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        m_length = page + AlternateSignalStack::size;
        void *memory = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED) {
            qCWarning(lcSignalStack, "No stack for signal handlers on this thread: %s", std::strerror(errno));
            return;
        }
        ::mprotect(memory, page, PROT_NONE);
        stack_t stack{};
        stack.ss_sp = static_cast<char *>(memory) + page;
        stack.ss_size = AlternateSignalStack::size;
        if (::sigaltstack(&stack, nullptr) != 0) {
            qCWarning(lcSignalStack, "No stack for signal handlers on this thread: %s", std::strerror(errno));
            ::munmap(memory, m_length);
            return;
        }
        m_memory = memory;
        m_stack = stack.ss_sp;
    }

    ~ThreadSignalStack()
    {
        if (!m_memory)
            return;
        stack_t current{};
        // Someone put another stack in place of ours: it may still be pointed at, so it stays.
        if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) || current.ss_sp != m_stack)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        if (::sigaltstack(&off, nullptr) == 0)
            ::munmap(m_memory, m_length);
    }

    ThreadSignalStack(const ThreadSignalStack &) = delete;
    ThreadSignalStack &operator=(const ThreadSignalStack &) = delete;

private:
    void *m_memory = nullptr;
    void *m_stack = nullptr;
    std::size_t m_length = 0;
};

} // namespace

void AlternateSignalStack::ensureForCurrentThread()
{
    thread_local const ThreadSignalStack stack;
    static_cast<void>(stack);
}

bool AlternateSignalStack::isInstalled()
{
    stack_t current{};
    return ::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
}

} // namespace platform
