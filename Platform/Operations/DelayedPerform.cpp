#include "Platform/Operations/DelayedPerform.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcDelayedPerform, "tl.platform.operations")

namespace platform {

namespace {

struct Request
{
    QObject *owner;
    QString key;
    QTimer *timer;
};

// The pending requests. A child of the application, so that its timers go with it.
class RequestRegistry : public QObject
{
public:
    using QObject::QObject;

    static RequestRegistry *instance()
    {
        static QPointer<RequestRegistry> registry;
        if (!registry)
            registry = new RequestRegistry(QCoreApplication::instance());
        return registry;
    }

    template <typename Matches>
    void drop(Matches matches)
    {
        // Erased first and stopped afterwards, so that nothing here runs with the list half changed.
        std::vector<QTimer *> dropped;
        std::erase_if(requests, [&](const Request &request) {
            if (!matches(request))
                return false;
            dropped.push_back(request.timer);
            return true;
        });
        for (QTimer *timer : dropped) {
            timer->stop();
            // Later, because the timer may be the one whose signal is being delivered.
            timer->deleteLater();
        }
    }

    void dropTimer(QTimer *timer)
    {
        drop([timer](const Request &request) { return request.timer == timer; });
    }

    std::vector<Request> requests;
};

bool checkRequest(const QObject *owner, const char *operation)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        qCWarning(lcDelayedPerform, "%s: there is no application object to run it", operation);
        return false;
    }
    if (!owner) {
        qCWarning(lcDelayedPerform, "%s: no owner", operation);
        return false;
    }
    if (owner->thread() != application->thread()) {
        qCWarning(lcDelayedPerform, "%s: the owner does not live on the main thread", operation);
        return false;
    }
    return true;
}

bool checkMainThread(const QObject *owner, const char *operation)
{
    if (!checkRequest(owner, operation))
        return false;
    if (QThread::currentThread() != owner->thread()) {
        qCWarning(lcDelayedPerform, "%s: called off the main thread", operation);
        return false;
    }
    return true;
}

} // namespace

void DelayedPerform::perform(QObject *owner, std::chrono::milliseconds delay, std::function<void()> action,
                             const QString &key)
{
    if (!checkMainThread(owner, "DelayedPerform::perform"))
        return;
    RequestRegistry *registry = RequestRegistry::instance();
    if (!key.isEmpty())
        cancel(owner, key);

    auto *timer = new QTimer(registry);
    timer->setSingleShot(true);
    // Never early: callers count on the delay having passed (a burst has settled).
    timer->setTimerType(Qt::PreciseTimer);
    registry->requests.push_back({owner, key, timer});
    // The owner is the context, so the action cannot run once the owner is gone.
    QObject::connect(timer, &QTimer::timeout, owner, [registry, timer, action = std::move(action)] {
        // Forgotten before it runs, so that the action may ask for itself again under the same key.
        registry->dropTimer(timer);
        action();
    });
    QObject::connect(owner, &QObject::destroyed, timer, [registry, timer] { registry->dropTimer(timer); });
    timer->start(std::max(delay, std::chrono::milliseconds(0)));
}

void DelayedPerform::cancel(QObject *owner)
{
    if (!checkMainThread(owner, "DelayedPerform::cancel"))
        return;
    RequestRegistry::instance()->drop([owner](const Request &request) { return request.owner == owner; });
}

void DelayedPerform::cancel(QObject *owner, const QString &key)
{
    if (!checkMainThread(owner, "DelayedPerform::cancel"))
        return;
    RequestRegistry::instance()->drop(
        [owner, &key](const Request &request) { return request.owner == owner && request.key == key; });
}

void DelayedPerform::performOnMainThread(QObject *owner, std::function<void()> action)
{
    if (!checkRequest(owner, "DelayedPerform::performOnMainThread"))
        return;
    // A queued call with the owner as receiver: Qt removes it unrun when the owner is destroyed.
    QMetaObject::invokeMethod(owner, std::move(action), Qt::QueuedConnection);
}

} // namespace platform
