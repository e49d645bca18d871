#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Notification;

// Delivers notifications to the observers registered for them.
//
// An observer is a callback registered by an owner for a notification name (empty: any name) and
// a sender (nullptr: any sender). Posting calls every matching observer at once, on the posting
// thread, in the order the observers were added. An observer goes away when it is removed or when
// its owner or its sender is destroyed (as the QObject destructor runs; an owner that might be
// posted to from its own destructor removes itself first).
//
// Posting may nest, and observers may add and remove observers or destroy owners and senders
// while a post runs: an observer removed during a post is not called for the rest of it, and one
// added during a post is first called for the next one.
//
// Threads: a center is used only on the thread it lives in (the main thread for the default
// center); calls from any other thread are refused and logged. Owners and senders are destroyed
// on that thread too. Work done elsewhere hands its result to the main thread and posts there.
class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(const Notification &)>;

    // Names one registration, for removeObserver(ObserverToken).
    class ObserverToken
    {
    public:
        ObserverToken() = default;
        bool isValid() const { return m_id != 0; }
        friend bool operator==(ObserverToken, ObserverToken) = default;

    private:
        friend class NotificationCenter;
        explicit ObserverToken(quint64 id) : m_id(id) {}
        quint64 m_id = 0;
    };

    explicit NotificationCenter(QObject *parent = nullptr);
    ~NotificationCenter() override;

    // The process-wide center, living on the application's thread.
    static NotificationCenter *defaultCenter();

    // Answers an invalid token, and registers nothing, without an owner or a callback.
    ObserverToken addObserver(QObject *owner, const QString &name, QObject *sender, Callback callback);

    void removeObserver(ObserverToken token);
    // Every registration of the owner.
    void removeObserver(QObject *owner);
    // The owner's registrations for that name (empty: any name) and that sender (nullptr: any
    // sender). A registration for any sender is only removed when sender is nullptr.
    void removeObserver(QObject *owner, const QString &name, QObject *sender = nullptr);

    // A notification needs a name; one without is refused and logged.
    void post(const Notification &notification);
    void post(const QString &name, QObject *sender = nullptr, const QVariantMap &userInfo = {});

private:
    struct Observer;

    bool isOnOwnThread(const char *operation) const;
    void watch(QObject *object);
    void removeObservers(const std::function<bool(const Observer &)> &shouldRemove);

    std::vector<std::shared_ptr<Observer>> m_observers;
    // Owners and senders whose destruction removes their observers.
    QSet<QObject *> m_watched;
    quint64 m_lastToken = 0;
};

} // namespace platform
