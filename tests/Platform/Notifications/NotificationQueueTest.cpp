/*
 * Checks how a notification queue merges, orders and drops what is enqueued before it hands it to
 * its center. A test usually builds a Fixture, enqueues notifications with a posting style and a
 * coalescing mask, runs the event loop through drain(), then compares what the observer recorded.
 * Nothing but a Now notification may arrive before the loop runs, so several tests look at the
 * record both before and after draining. Where order against ordinary events matters, postEvent()
 * puts labelled events into the same log as the notifications.
 */
#include "tests/Platform/Notifications/NotificationQueueTest.h"

#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Notifications/NotificationQueue.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;
using platform::NotificationQueue;
using Style = NotificationQueue::PostingStyle;
using Coalescing = NotificationQueue::Coalescing;

// Lets the mask travel through QVariant, which is how QTest stores a data column and QFETCH reads
// it back.
Q_DECLARE_METATYPE(NotificationQueue::Coalescing)

namespace {

// A center and its queue, with an observer that keeps every notification posted.
struct Fixture
{
    // Declared before the queue, which is given its address: the center is built first and
    // destroyed last.
    NotificationCenter center;
    NotificationQueue queue{&center};
    QObject owner;
    QList<Notification> posted;

    Fixture()
    {
        // The empty name and null sender match every notification. The lambda keeps `this`, so a
        // Fixture has to stay where it was built; its QObject member already rules out copying.
        center.addObserver(&owner, QString(), nullptr, [this](const Notification &n) { posted << n; });
    }

    QStringList postedNames() const
    {
        QStringList names;
        for (const Notification &n : posted)
            names << n.name();
        return names;
    }
};

// Lets the event loop deliver everything posted so far, and what that posts in turn.
void drain()
{
    // One pass may handle an event whose handler posts another, so a single call might return with
    // work still outstanding.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

// Queued even though the caller is on the context's own thread, so the label is logged when the
// loop reaches it. The label is copied but the log is held by reference and must outlive the
// event.
void postEvent(QObject *context, QStringList &log, const QString &label)
{
    QMetaObject::invokeMethod(
        context, [&log, label] { log << label; }, Qt::QueuedConnection);
}

} // namespace

void NotificationQueueTest::coalescesBursts_data()
{
    QTest::addColumn<Coalescing>("coalescing");
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("senders");
    QTest::addColumn<int>("expectedPosts");

    // The cells are typed as Coalescing, not as the bare enumerator, because QTest requires a cell
    // to have exactly its column's type.
    const Coalescing both(NotificationQueue::CoalesceOnName | NotificationQueue::CoalesceOnSender);
    QTest::newRow("one name and sender, on both") << both << 1 << 1 << 1;
    QTest::newRow("four senders, on name") << Coalescing(NotificationQueue::CoalesceOnName) << 1 << 4 << 1;
    QTest::newRow("four senders, on sender")
        << Coalescing(NotificationQueue::CoalesceOnSender) << 1 << 4 << 4;
    // Two names times two senders make four distinct pairs, so four of the 100 survive.
    QTest::newRow("two names, two senders, on both") << both << 2 << 2 << 4;
    QTest::newRow("two names, on sender") << Coalescing(NotificationQueue::CoalesceOnSender) << 2 << 1 << 1;
    // With no coalescing even identical pairs are kept, so all 100 post.
    QTest::newRow("no coalescing") << Coalescing(NotificationQueue::CoalesceNone) << 2 << 2 << 100;
}

void NotificationQueueTest::coalescesBursts()
{
    QFETCH(Coalescing, coalescing);
    QFETCH(int, names);
    QFETCH(int, senders);
    QFETCH(int, expectedPosts);

    Fixture fixture;
    std::vector<std::unique_ptr<QObject>> senderObjects;
    for (int i = 0; i < senders; ++i)
        senderObjects.push_back(std::make_unique<QObject>());

    // 100 notifications, cycling through every name and sender.
    for (int index = 0; index < 100; ++index) {
        const QString name = QStringLiteral("N%1").arg(index % names);
        // Dividing by names first makes the sender change only after every name has been used.
        // With 2 names and 2 senders, indexes 0 to 3 give N0/first, N1/first, N0/second,
        // N1/second; a plain index % senders would pair N0 with the first sender only.
        QObject *sender = senderObjects[std::size_t(index / names % senders)].get();
        fixture.queue.enqueue(Notification(name, sender, {{QStringLiteral("index"), index}}), Style::WhenIdle,
                              coalescing);
    }
    // Enqueuing alone must not post; delivery belongs to the event loop.
    QVERIFY(fixture.posted.isEmpty());
    drain();

    QCOMPARE(fixture.posted.size(), expectedPosts);
    // The first of each burst is kept, and the survivors post in the order they were enqueued.
    for (int i = 0; i < fixture.posted.size(); ++i)
        QCOMPARE(fixture.posted[i].userInfo().value(QStringLiteral("index")).toInt(), i);
}

void NotificationQueueTest::idlePostsAfterQueuedEvents()
{
    Fixture fixture;
    QStringList log;
    fixture.center.addObserver(&fixture.owner, QString(), nullptr,
                               [&](const Notification &n) { log << n.name(); });

    // The idle notification is enqueued ahead of the soon one yet must arrive last, while the soon
    // one keeps its place between the two events, as if it were an event posted at that point.
    postEvent(&fixture.owner, log, QStringLiteral("event before"));
    fixture.queue.enqueue(Notification(QStringLiteral("Idle")), Style::WhenIdle);
    fixture.queue.enqueue(Notification(QStringLiteral("Soon")), Style::AsSoonAsPossible);
    postEvent(&fixture.owner, log, QStringLiteral("event after"));
    QVERIFY(log.isEmpty());

    drain();
    QCOMPARE(log, QStringList({"event before", "Soon", "event after", "Idle"}));
}

void NotificationQueueTest::postNowDropsMatchingPending()
{
    Fixture fixture;
    QObject a, b;
    fixture.queue.enqueue(Notification(QStringLiteral("A"), &a), Style::WhenIdle);
    fixture.queue.enqueue(Notification(QStringLiteral("A"), &b), Style::AsSoonAsPossible);
    fixture.queue.enqueue(Notification(QStringLiteral("B"), &a), Style::WhenIdle);

    // Matching on name alone ignores senders: this one has none, yet it removes the pending A of
    // both `a` and `b`, whatever their styles. It is posted inside the call, before any draining.
    fixture.queue.enqueue(Notification(QStringLiteral("A")), Style::Now, NotificationQueue::CoalesceOnName);
    QCOMPARE(fixture.postedNames(), QStringList({"A"}));

    // B shares a sender with a removed A but not its name, so it is still pending and posts now.
    drain();
    QCOMPARE(fixture.postedNames(), QStringList({"A", "B"}));
}

void NotificationQueueTest::soonReplacesMatchingIdle()
{
    Fixture fixture;
    QStringList log;
    fixture.center.addObserver(&fixture.owner, QString(), nullptr,
                               [&](const Notification &n) { log << n.name(); });

    // The soon request takes the place of the idle one, and the later idle one is absorbed by the
    // pending soon one. A single A ahead of "event" shows both: an idle A would have come after
    // it.
    fixture.queue.enqueue(Notification(QStringLiteral("A")), Style::WhenIdle);
    fixture.queue.enqueue(Notification(QStringLiteral("A")), Style::AsSoonAsPossible);
    fixture.queue.enqueue(Notification(QStringLiteral("A")), Style::WhenIdle);
    postEvent(&fixture.owner, log, QStringLiteral("event"));

    drain();
    QCOMPARE(log, QStringList({"A", "event"}));
}

void NotificationQueueTest::dropsNotificationsOfDestroyedSenders()
{
    Fixture fixture;
    auto *sender = new QObject;
    QObject survivor;
    fixture.queue.enqueue(Notification(QStringLiteral("A"), sender), Style::WhenIdle);
    fixture.queue.enqueue(Notification(QStringLiteral("A"), &survivor), Style::AsSoonAsPossible);
    // Deleted while its notification is pending; that entry must vanish without the dead sender
    // being handed to an observer.
    delete sender;

    // The dropped one does not swallow a notification without a sender.
    fixture.queue.enqueue(Notification(QStringLiteral("A")), Style::WhenIdle);
    drain();

    QCOMPARE(fixture.posted.size(), 2);
    // The soon notification comes first. The two A's stay separate because the default coalescing
    // also compares senders.
    QCOMPARE(fixture.posted[0].sender(), &survivor);
    QCOMPARE(fixture.posted[1].sender(), nullptr);
}

void NotificationQueueTest::reenqueuedNotificationsWaitForTheNextPass()
{
    Fixture fixture;
    constexpr int Limit = 50;
    int posts = 0;
    // The notification is enqueued again from inside its own posting, so by then it must no longer
    // count as pending, or the new request would be merged into it and the chain would stop. The
    // 50th post does not enqueue, which ends the chain at exactly Limit.
    fixture.center.addObserver(&fixture.owner, QStringLiteral("Again"), nullptr, [&](const Notification &n) {
        if (++posts < Limit)
            fixture.queue.enqueue(n, Style::WhenIdle);
    });

    fixture.queue.enqueue(Notification(QStringLiteral("Again")), Style::WhenIdle);
    QCoreApplication::processEvents();
    // Posting what observers enqueue in the same pass would never let the loop go idle.
    QVERIFY(posts >= 1);
    QVERIFY(posts < Limit);
    QTRY_COMPARE(posts, Limit);
}

void NotificationQueueTest::defaultQueuePostsThroughDefaultCenter()
{
    QObject owner;
    int posts = 0;
    // The default center is shared by the whole process, so the observer names its notification to
    // keep others out of the count.
    NotificationCenter::defaultCenter()->addObserver(&owner, QStringLiteral("Default"), nullptr,
                                                     [&](const Notification &) { ++posts; });
    // Two equal requests coalesce, hence the single post expected below.
    NotificationQueue::defaultQueue()->enqueue(Notification(QStringLiteral("Default")), Style::WhenIdle);
    NotificationQueue::defaultQueue()->enqueue(Notification(QStringLiteral("Default")), Style::WhenIdle);
    QTRY_COMPARE(posts, 1);
}
