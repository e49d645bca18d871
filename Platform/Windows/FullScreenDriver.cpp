/*
 * Moves a window into or out of full screen and reports the outcome by polling. Each request
 * returns at once; a timer of its own then tests the window every 50 ms until the test holds or
 * the time-out passes, and hands that result to the completion.
 */
#include "Platform/Windows/FullScreenDriver.h"

#include "Platform/Windows/Window.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace platform {

namespace {

FullScreenDriver *&installed()
{
    static FullScreenDriver *driver = nullptr;
    return driver;
}

QScreen *qtScreenFor(const Screen &screen)
{
    // Matched by geometry in Qt's global coordinates; when no screen has exactly this rectangle,
    // the primary one stands in.
    const QRect wanted = Screen::toQtGlobal(screen.frame());
    for (QScreen *candidate : QGuiApplication::screens()) {
        if (candidate->geometry() == wanted)
            return candidate;
    }
    return QGuiApplication::primaryScreen();
}

bool coversScreen(const Window *window)
{
    const QScreen *screen = window->windowHandle() ? window->windowHandle()->screen() : nullptr;
    return window->isFullScreen() && screen && window->geometry() == screen->geometry();
}

// Calls back once the test holds, or with false after the time-out.
void watch(Window *window, std::function<bool(const Window *)> test, FullScreenDriver::Completion completion)
{
    // The window owns the timer, so destroying the window ends the watch and the completion never
    // runs.
    auto *timer = new QTimer(window);
    timer->setInterval(50);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, window, [timer, window, test, completion, started] {
        // Tested before the clock, so a window that gets there on the last tick still succeeds.
        const bool done = test(window);
        if (!done && started->elapsed() < WindowFullScreenDriver::timeoutMilliseconds)
            return;
        timer->stop();
        // Deferred, since this runs inside the timer's own signal.
        timer->deleteLater();
        if (completion)
            completion(done);
    });
    timer->start();
}

} // namespace

FullScreenDriver::FullScreenDriver(QObject *parent) : QObject(parent) {}

FullScreenDriver::~FullScreenDriver()
{
    // Another driver may have been installed since; that one stays.
    if (installed() == this)
        installed() = nullptr;
}

FullScreenDriver *FullScreenDriver::shared()
{
    static WindowFullScreenDriver windowSystem;
    return installed() ? installed() : &windowSystem;
}

void FullScreenDriver::setShared(FullScreenDriver *driver)
{
    installed() = driver;
}

void WindowFullScreenDriver::enterFullScreen(Window *window, const Screen &screen, Completion completion)
{
    if (QScreen *target = qtScreenFor(screen)) {
        // Placed on the target first, so that full screen is asked for there.
        window->setGeometry(target->geometry());
        if (window->windowHandle())
            window->windowHandle()->setScreen(target);
    }
    window->showFullScreen();
    watch(window, coversScreen, std::move(completion));
}

void WindowFullScreenDriver::exitFullScreen(Window *window, Completion completion)
{
    window->showNormal();
    watch(window, [](const Window *shown) { return !shown->isFullScreen(); }, std::move(completion));
}

} // namespace platform
