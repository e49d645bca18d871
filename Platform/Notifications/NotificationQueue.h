#pragma once

#include "Platform/Notifications/Notification.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace platform {

class NotificationCenter;

// Holds notifications back and posts them through a center later, merging bursts: a notification
// enqueued while a matching one is pending (same name, same sender, or both, as the enqueue asks)
// is dropped, so a burst of replies costs its observers one notification.
//
// When: "as soon as possible" posts once the event loop takes up the events posted to it;
// "when idle" posts once the event loop has delivered every event posted before it, including
// those posted after the enqueue but before that pass of the loop began (the queue posts itself
// an event of the lowest priority, and Qt delivers posted events by priority). Enqueuing from an
// observer while the queue posts waits for the next pass, so a notification that enqueues itself
// again never keeps the loop from other work. "Now" posts at once, after dropping the matching
// pending notifications.
//
// A coalesced burst posts once, at the earliest time any of it asked for: a notification enqueued
// "as soon as possible" replaces the matching ones waiting for idle. A pending notification whose
// sender is destroyed is dropped, and matches nothing meanwhile.
//
// Threads: as its center, a queue is used only on the thread it lives in; calls from another
// thread are refused and logged.
class NotificationQueue : public QObject
{
    Q_OBJECT

public:
    enum class PostingStyle { WhenIdle, AsSoonAsPossible, Now };

    enum CoalescingFlag {
        CoalesceNone = 0x0,
        CoalesceOnName = 0x1,
        CoalesceOnSender = 0x2,
    };
    Q_DECLARE_FLAGS(Coalescing, CoalescingFlag)

    explicit NotificationQueue(NotificationCenter *center, QObject *parent = nullptr);
    ~NotificationQueue() override;

    // The queue of the default center, living on the application's thread.
    static NotificationQueue *defaultQueue();

    void enqueue(const Notification &notification, PostingStyle style,
                 Coalescing coalescing = Coalescing(CoalesceOnName | CoalesceOnSender));

protected:
    void customEvent(QEvent *event) override;

private:
    enum Lane { SoonLane, IdleLane, LaneCount };

    struct Pending
    {
        Notification notification;
        bool hadSender;
        // Enqueue order, so a pass posts only what was pending when it began.
        quint64 serial;

        bool senderIsGone() const { return hadSender && !notification.sender(); }
    };

    static bool matches(const Pending &pending, const Notification &notification, Coalescing coalescing);
    bool isOnOwnThread() const;
    bool hasMatching(Lane lane, const Notification &notification, Coalescing coalescing) const;
    void removeMatching(Lane lane, const Notification &notification, Coalescing coalescing);
    void append(Lane lane, const Notification &notification);
    void postPending(Lane lane);

    QPointer<NotificationCenter> m_center;
    QList<Pending> m_pending[LaneCount];
    bool m_passScheduled[LaneCount] = {};
    quint64 m_nextSerial = 1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationQueue::Coalescing)

} // namespace platform
