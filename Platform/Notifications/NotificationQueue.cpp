/*
 * Keeps pending notifications in two lanes, soon and idle, and hands them to the center when a
 * posted event comes back. enqueue merges by the coalescing flags; append stores what remains and
 * posts a PassEvent unless that lane already has one on its way. customEvent then has postPending
 * work through the lane. The scheduled flags and serial numbers keep passes and new entries apart.
 */
#include "Platform/Notifications/NotificationQueue.h"

#include "Platform/Notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcPlatform, "tl.platform")

QEvent::Type passEventType()
{
    // Registered once, so the events and the test in customEvent share one type number.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// The event that starts a pass over one lane of pending notifications.
class PassEvent : public QEvent
{
public:
    explicit PassEvent(int lane) : QEvent(passEventType()), m_lane(lane) {}
    int lane() const { return m_lane; }

private:
    int m_lane;
};

} // namespace

NotificationQueue::NotificationQueue(NotificationCenter *center, QObject *parent)
    : QObject(parent), m_center(center)
{
}

NotificationQueue::~NotificationQueue() = default;

NotificationQueue *NotificationQueue::defaultQueue()
{
    // Never destroyed, as the default center.
    static NotificationQueue *const queue = [] {
        auto *made = new NotificationQueue(NotificationCenter::defaultCenter());
        // The first call may come from another thread, and posted events are delivered on the
        // thread their receiver lives in.
        made->moveToThread(NotificationCenter::defaultCenter()->thread());
        return made;
    }();
    return queue;
}

void NotificationQueue::enqueue(const Notification &notification, PostingStyle style, Coalescing coalescing)
{
    if (!isOnOwnThread())
        return;
    switch (style) {
    case PostingStyle::Now:
        // Matching entries go before the post, because observers run inside it and what they
        // enqueue must stay pending.
        removeMatching(SoonLane, notification, coalescing);
        removeMatching(IdleLane, notification, coalescing);
        if (m_center)
            m_center->post(notification);
        return;
    case PostingStyle::AsSoonAsPossible:
        removeMatching(IdleLane, notification, coalescing);
        // When a match is already waiting here, the new notification is dropped, so observers get
        // the details of the first one, not the latest.
        if (!hasMatching(SoonLane, notification, coalescing))
            append(SoonLane, notification);
        return;
    case PostingStyle::WhenIdle:
        // A match in either lane is enough, since one in the soon lane is not held back until
        // idle.
        if (!hasMatching(SoonLane, notification, coalescing) &&
            !hasMatching(IdleLane, notification, coalescing))
            append(IdleLane, notification);
        return;
    }
}

void NotificationQueue::customEvent(QEvent *event)
{
    if (event->type() == passEventType())
        postPending(Lane(static_cast<PassEvent *>(event)->lane()));
    else
        QObject::customEvent(event);
}

bool NotificationQueue::matches(const Pending &pending, const Notification &notification,
                                Coalescing coalescing)
{
    // Without this test, CoalesceNone would pass both flag checks below and match everything, and
    // an entry whose sender is destroyed would look equal to a notification sent without one.
    if (coalescing == CoalesceNone || pending.senderIsGone())
        return false;
    if (coalescing.testFlag(CoalesceOnName) && pending.notification.name() != notification.name())
        return false;
    return !coalescing.testFlag(CoalesceOnSender) || pending.notification.sender() == notification.sender();
}

bool NotificationQueue::isOnOwnThread() const
{
    if (QThread::currentThread() == thread())
        return true;
    qCCritical(lcPlatform, "NotificationQueue::enqueue: called off the queue's thread; ignored");
    return false;
}

bool NotificationQueue::hasMatching(Lane lane, const Notification &notification, Coalescing coalescing) const
{
    return std::any_of(m_pending[lane].cbegin(), m_pending[lane].cend(),
                       [&](const Pending &pending) { return matches(pending, notification, coalescing); });
}

void NotificationQueue::removeMatching(Lane lane, const Notification &notification, Coalescing coalescing)
{
    m_pending[lane].removeIf(
        [&](const Pending &pending) { return matches(pending, notification, coalescing); });
}

void NotificationQueue::append(Lane lane, const Notification &notification)
{
    // Whether there was a sender is recorded now, because a null sender later could mean either
    // none or a destroyed one.
    m_pending[lane].append(Pending{notification, notification.sender() != nullptr, m_nextSerial++});
    if (m_passScheduled[lane])
        return;
    m_passScheduled[lane] = true;
    // Idle passes come behind every other posted event; Qt delivers posted events by priority.
    const int priority = lane == IdleLane ? std::numeric_limits<int>::min() : int(Qt::NormalEventPriority);
    QCoreApplication::postEvent(this, new PassEvent(lane), priority);
}

void NotificationQueue::postPending(Lane lane)
{
    // Cleared before posting, so that an observer's enqueue schedules a new pass; otherwise its
    // entry would wait with no event to deliver it.
    m_passScheduled[lane] = false;
    // What observers enqueue from here on waits for the next pass.
    const quint64 end = m_nextSerial;
    QList<Pending> &pending = m_pending[lane];
    // Serials rise along the lane, so the first one too new ends the pass. With 5 and 6 pending,
    // end is 7; an entry added meanwhile gets 7 or more and stays.
    while (!pending.isEmpty() && pending.first().serial < end) {
        // Taken out before the post, as observers may change this list, and so that an equal
        // notification they enqueue is not merged into the one being delivered.
        const Pending next = pending.takeFirst();
        if (!next.senderIsGone() && m_center)
            m_center->post(next.notification);
    }
}

} // namespace platform
