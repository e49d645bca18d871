#pragma once

#include <QString>

#include <chrono>
#include <functional>

class QObject;

namespace platform {

// Calls made later on the main thread, each tied to an owner that lives on the main thread:
// nothing runs once its owner has been destroyed.
class DelayedPerform
{
public:
    // Main thread only. Runs the action once, `delay` from now, from the event loop; never before
    // this returns, even with no delay. With a key, a request of the same owner and key that has
    // not run yet is dropped and the delay starts anew, so a burst of requests runs the action
    // once, `delay` after the last of them. Requests without a key all run.
    static void perform(QObject *owner, std::chrono::milliseconds delay, std::function<void()> action,
                        const QString &key = QString());

    // Main thread only. Drops the owner's requests that have not run yet: all of them, or only
    // those made with the key.
    static void cancel(QObject *owner);
    static void cancel(QObject *owner, const QString &key);

    // Any thread. Hands the action to the main thread's event loop without waiting for it, for
    // example to bring a result out of an operation's body. The owner must be alive when this is
    // called; if it is destroyed before the action's turn comes, the action does not run. These
    // hand-overs are not delayed requests: cancel() does not reach them.
    static void performOnMainThread(QObject *owner, std::function<void()> action);
};

} // namespace platform
