/*
 * Waits for a condition by polling it from a timer inside a nested event loop, so other events are
 * still delivered meanwhile.
 */
#include "bench/support/EventLoopWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

double waitInEventLoopUntil(const std::function<bool()> &done, int limitMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    if (!done()) {
        QEventLoop loop;
        QTimer look;
        look.setInterval(2);
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            // Reaching the limit also ends the wait, so callers check their condition again.
            if (done() || clock.elapsed() >= limitMilliseconds)
                loop.quit();
        });
        look.start();
        loop.exec();
    }
    return clock.nsecsElapsed() / 1e9;
}
