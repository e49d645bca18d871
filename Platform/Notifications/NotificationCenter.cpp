#include "Platform/Notifications/NotificationCenter.h"

#include "Platform/Notifications/Notification.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <utility>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcPlatform, "tl.platform")
} // namespace

struct NotificationCenter::Observer
{
    quint64 id;
    QObject *owner;
    QString name;
    QObject *sender;
    Callback callback;
    // Cleared on removal, so that a post already under way skips the observer.
    bool registered = true;

    bool matches(const QString &postedName, const QObject *postedSender) const
    {
        return (name.isEmpty() || name == postedName) && (!sender || sender == postedSender);
    }
};

NotificationCenter::NotificationCenter(QObject *parent) : QObject(parent) {}

NotificationCenter::~NotificationCenter()
{
    // Taken out first, so that callbacks destroyed here find an empty, consistent list.
    const auto observers = std::exchange(m_observers, {});
    for (const auto &observer : observers)
        observer->registered = false;
}

NotificationCenter *NotificationCenter::defaultCenter()
{
    // Never destroyed: objects that go away while the process exits still remove themselves.
    static NotificationCenter *const center = [] {
        auto *made = new NotificationCenter;
        if (QCoreApplication *application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(QObject *owner, const QString &name,
                                                                  QObject *sender, Callback callback)
{
    if (!isOnOwnThread("addObserver"))
        return {};
    if (!owner || !callback) {
        qCCritical(lcPlatform, "NotificationCenter::addObserver: an observer needs an owner and "
                               "a callback");
        return {};
    }
    watch(owner);
    watch(sender);
    const quint64 id = ++m_lastToken;
    m_observers.push_back(std::make_shared<Observer>(Observer{id, owner, name, sender, std::move(callback)}));
    return ObserverToken(id);
}

void NotificationCenter::removeObserver(ObserverToken token)
{
    if (token.isValid() && isOnOwnThread("removeObserver"))
        removeObservers([&](const Observer &observer) { return observer.id == token.m_id; });
}

void NotificationCenter::removeObserver(QObject *owner)
{
    if (owner && isOnOwnThread("removeObserver"))
        removeObservers([&](const Observer &observer) { return observer.owner == owner; });
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name, QObject *sender)
{
    if (!owner || !isOnOwnThread("removeObserver"))
        return;
    removeObservers([&](const Observer &observer) {
        return observer.owner == owner && (name.isEmpty() || observer.name == name) &&
               (!sender || observer.sender == sender);
    });
}

void NotificationCenter::post(const Notification &notification)
{
    if (!isOnOwnThread("post"))
        return;
    if (notification.name().isEmpty()) {
        qCCritical(lcPlatform, "NotificationCenter::post: a notification needs a name");
        return;
    }
    // Observers may change the registrations, destroy objects or drop what the caller passed
    // in; the snapshot and the copy keep this post to the observers registered when it began.
    const Notification posted = notification;
    std::vector<std::shared_ptr<Observer>> matching;
    for (const auto &observer : m_observers) {
        if (observer->matches(posted.name(), posted.sender()))
            matching.push_back(observer);
    }
    for (const auto &observer : matching) {
        if (observer->registered)
            observer->callback(posted);
    }
}

void NotificationCenter::post(const QString &name, QObject *sender, const QVariantMap &userInfo)
{
    post(Notification(name, sender, userInfo));
}

bool NotificationCenter::isOnOwnThread(const char *operation) const
{
    if (QThread::currentThread() == thread())
        return true;
    qCCritical(lcPlatform, "NotificationCenter::%s: called off the center's thread; ignored", operation);
    return false;
}

void NotificationCenter::watch(QObject *object)
{
    if (!object || m_watched.contains(object))
        return;
    m_watched.insert(object);
    // Direct, so the observers are gone before the object's memory is.
    connect(
        object, &QObject::destroyed, this,
        [this](QObject *gone) {
            m_watched.remove(gone);
            removeObservers([gone](const Observer &observer) {
                return observer.owner == gone || observer.sender == gone;
            });
        },
        Qt::DirectConnection);
}

void NotificationCenter::removeObservers(const std::function<bool(const Observer &)> &shouldRemove)
{
    // Released only once the list is consistent again: the last reference to a callback may
    // destroy what it captured, and that may remove further observers.
    std::vector<std::shared_ptr<Observer>> removed;
    for (const auto &observer : m_observers) {
        if (observer->registered && shouldRemove(*observer)) {
            observer->registered = false;
            removed.push_back(observer);
        }
    }
    std::erase_if(m_observers,
                  [](const std::shared_ptr<Observer> &observer) { return !observer->registered; });
}

} // namespace platform
