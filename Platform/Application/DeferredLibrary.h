#pragma once

#include <QByteArray>

#include <mutex>
#include <thread>

namespace platform {

// A shared library the program loads when it first needs one of its functions instead of at
// its start: a start that shows a picture should not pay for the libraries behind a movie
// player. The library is loaded once, with its own symbols kept apart (RTLD_LOCAL), and stays
// loaded. Safe to use from any thread.
class DeferredLibrary
{
public:
    explicit DeferredLibrary(QByteArray fileName);
    // Waits for a load started by loadAhead().
    ~DeferredLibrary();
    DeferredLibrary(const DeferredLibrary &) = delete;
    DeferredLibrary &operator=(const DeferredLibrary &) = delete;

    // Starts loading the library on a thread of its own and returns: loading a large library
    // takes a tenth of a second and more, which can pass while the program waits for something
    // else. A first call afterwards finds the library loaded, or waits for the load under way.
    // Once the library is loaded, or its load has started, nothing happens.
    void loadAhead();

    // The address of the library's own `name`, loading the library at the first call; null
    // when the library cannot be loaded (told once in the log) or has no such symbol.
    void *symbol(const char *name);
    // The library's function `name`, typed as the program declares it.
    template <typename Function>
    Function *function(const char *name)
    {
        return reinterpret_cast<Function *>(symbol(name));
    }

private:
    void load();

    QByteArray m_fileName;
    std::once_flag m_loaded;
    void *m_handle = nullptr;
    std::once_flag m_aheadStarted;
    std::thread m_ahead;
};

} // namespace platform

// Inside the program's definition of a library function: `real`, the library's own function of
// that name, looked up once (null when the library or the function is missing).
#define TL_DEFERRED_FUNCTION(library, name) \
    static decltype(&name) const real = (library).function<decltype(name)>(#name)
