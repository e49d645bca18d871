/*
 * Checks how a notification center matches, orders and drops its registrations. Each test builds
 * its own center, registers callbacks that append labels to a string list, posts, and compares the
 * list with the expected calls, so both the order and the number of deliveries count. The later
 * tests change registrations, owners or senders while a post is still being delivered, and the
 * last one covers refused calls and a post from another thread.
 */
#include "tests/Platform/Notifications/NotificationCenterTest.h"

#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <cstddef>
#include <memory>
#include <new>

using platform::Notification;
using platform::NotificationCenter;

namespace {

// Stands for a sender in the data tables, because the QObjects themselves exist only inside the
// running test. Rows store it as int to fit the int columns.
enum Sender { NoSender, SenderA, SenderB };

// Turns a table value into one of the caller's two objects. NoSender gives nullptr, which means
// any sender when observing or removing, and no sender when posting.
QObject *senderFor(int which, QObject &a, QObject &b)
{
    return which == SenderA ? &a : which == SenderB ? &b : nullptr;
}

// Builds a callback that appends its label to the list. The label is copied but the list is held
// by reference, so the list must outlive every post that can reach the callback.
NotificationCenter::Callback record(QStringList &calls, const QString &label)
{
    return [&calls, label](const Notification &) { calls << label; };
}

} // namespace

void NotificationCenterTest::matchesNameAndSender_data()
{
    QTest::addColumn<QString>("observedName");
    QTest::addColumn<int>("observedSender");
    QTest::addColumn<QString>("postedName");
    QTest::addColumn<int>("postedSender");
    QTest::addColumn<bool>("called");

    // The default-constructed name acts as the wildcard for observedName.
    const QString any, x = QStringLiteral("X"), y = QStringLiteral("Y");
    QTest::newRow("any name, any sender") << any << int(NoSender) << x << int(SenderA) << true;
    QTest::newRow("name, any sender") << x << int(NoSender) << x << int(NoSender) << true;
    QTest::newRow("other name") << x << int(NoSender) << y << int(SenderA) << false;
    QTest::newRow("sender, any name") << any << int(SenderA) << y << int(SenderA) << true;
    QTest::newRow("other sender") << any << int(SenderA) << y << int(SenderB) << false;
    // A registration for one sender is not called by a post that names none; the wildcard works
    // only on the observing side.
    QTest::newRow("sender, posted without") << any << int(SenderA) << y << int(NoSender) << false;
    QTest::newRow("name and sender") << x << int(SenderA) << x << int(SenderA) << true;
    QTest::newRow("name, other sender") << x << int(SenderA) << x << int(SenderB) << false;
}

void NotificationCenterTest::matchesNameAndSender()
{
    QFETCH(QString, observedName);
    QFETCH(int, observedSender);
    QFETCH(QString, postedName);
    QFETCH(int, postedSender);
    QFETCH(bool, called);

    NotificationCenter center;
    QObject owner, a, b;
    QStringList calls;
    center.addObserver(&owner, observedName, senderFor(observedSender, a, b),
                       record(calls, QStringLiteral("called")));
    center.post(postedName, senderFor(postedSender, a, b));
    // Comparing the count rather than mere presence also catches a callback that runs twice for
    // one post.
    QCOMPARE(calls.size(), called ? 1 : 0);
}

void NotificationCenterTest::deliversInOrderAndNestsPosts()
{
    NotificationCenter center;
    QObject first, second, sender;
    QStringList calls;
    Notification received;
    center.addObserver(&first, QStringLiteral("Outer"), nullptr, [&](const Notification &n) {
        calls << QStringLiteral("1");
        // Keeps a copy so that name, sender and user info can be checked after the post has
        // returned.
        received = n;
        center.post(QStringLiteral("Inner"));
    });
    center.addObserver(&second, QStringLiteral("Outer"), nullptr, record(calls, QStringLiteral("2")));
    center.addObserver(&first, QStringLiteral("Inner"), nullptr, record(calls, QStringLiteral("inner")));
    // Observes every name, so it runs for both the nested and the outer post, last each time
    // because it was registered last.
    center.addObserver(&second, QString(), nullptr,
                       [&](const Notification &n) { calls << QStringLiteral("any ") + n.name(); });

    center.post(QStringLiteral("Outer"), &sender, {{QStringLiteral("count"), 7}});

    // Synchronous: a nested post is delivered completely before the outer one goes on.
    QCOMPARE(calls, QStringList({"1", "inner", "any Inner", "2", "any Outer"}));
    QCOMPARE(received.name(), QStringLiteral("Outer"));
    QCOMPARE(received.sender(), &sender);
    QCOMPARE(received.userInfo().value(QStringLiteral("count")).toInt(), 7);
}

void NotificationCenterTest::removesSelectedRegistrations_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sender");
    QTest::addColumn<QStringList>("remaining");

    QTest::newRow("one name, any sender")
        << QStringLiteral("X") << int(NoSender) << QStringList({"other", "Ya", "Yb"});
    // The registration for any sender stays: it was not made for A.
    QTest::newRow("one sender, any name")
        << QString() << int(SenderA) << QStringList({"X any", "other", "Yb"});
    // Only Yb goes: Ya has the right name but the wrong sender, and the X registrations have
    // another name.
    QTest::newRow("one name and sender")
        << QStringLiteral("Y") << int(SenderB) << QStringList({"X any", "Xa", "other", "Ya"});
    QTest::newRow("a name never observed")
        << QStringLiteral("Z") << int(NoSender) << QStringList({"X any", "Xa", "other", "Ya", "Yb"});
}

void NotificationCenterTest::removesSelectedRegistrations()
{
    QFETCH(QString, name);
    QFETCH(int, sender);
    QFETCH(QStringList, remaining);

    NotificationCenter center;
    QObject owner, otherOwner, a, b;
    QStringList calls;
    const QString x = QStringLiteral("X"), y = QStringLiteral("Y");
    center.addObserver(&owner, x, nullptr, record(calls, QStringLiteral("X any")));
    center.addObserver(&owner, x, &a, record(calls, QStringLiteral("Xa")));
    center.addObserver(&owner, y, &a, record(calls, QStringLiteral("Ya")));
    center.addObserver(&owner, y, &b, record(calls, QStringLiteral("Yb")));
    // Same name and sender filter as the first registration but another owner, so it has to
    // survive every row.
    center.addObserver(&otherOwner, x, nullptr, record(calls, QStringLiteral("other")));

    center.removeObserver(&owner, name, senderFor(sender, a, b));
    // With nothing removed, the three posts give "X any", "Xa", "other", then "Ya", then "Yb".
    // Each row's expected list is this sequence without the removed labels.
    center.post(x, &a);
    center.post(y, &a);
    center.post(y, &b);
    QCOMPARE(calls, remaining);
}

void NotificationCenterTest::removesByTokenAndByOwner()
{
    NotificationCenter center;
    QObject owner, otherOwner;
    QStringList calls;
    const auto token =
        center.addObserver(&owner, QStringLiteral("X"), nullptr, record(calls, QStringLiteral("owner X")));
    center.addObserver(&owner, QStringLiteral("Y"), nullptr, record(calls, QStringLiteral("owner Y")));
    const auto otherToken =
        center.addObserver(&otherOwner, QStringLiteral("X"), nullptr, record(calls, QStringLiteral("other")));
    QVERIFY(token.isValid());
    QVERIFY(!(token == otherToken));

    // Takes away one registration only; the same owner's registration for Y still answers below.
    center.removeObserver(token);
    center.post(QStringLiteral("X"));
    center.post(QStringLiteral("Y"));
    QCOMPARE(calls, QStringList({"other", "owner Y"}));

    calls.clear();
    center.removeObserver(&owner);
    // The token was already used and its owner has no registrations left, so removing it again
    // must change nothing. The other owner's callback still runs afterwards.
    center.removeObserver(token);
    center.post(QStringLiteral("X"));
    center.post(QStringLiteral("Y"));
    QCOMPARE(calls, QStringList({"other"}));
}

void NotificationCenterTest::forgetsDestroyedOwners()
{
    NotificationCenter center;
    QStringList calls;
    auto *owner = new QObject;
    QObject survivor;
    center.addObserver(owner, QStringLiteral("X"), nullptr, record(calls, QStringLiteral("gone")));
    center.addObserver(&survivor, QStringLiteral("X"), nullptr, record(calls, QStringLiteral("survivor")));
    // The owner goes without a call to removeObserver, so the center itself has to drop the
    // registration.
    delete owner;
    center.post(QStringLiteral("X"));
    QCOMPARE(calls, QStringList({"survivor"}));
}

void NotificationCenterTest::forgetsDestroyedSendersEvenAtTheSameAddress()
{
    NotificationCenter center;
    QObject owner;
    QStringList calls;
    // Placement new in this buffer puts both senders at the same address. The buffer frees no
    // object by itself, which is why the destructors are called by hand.
    alignas(QObject) std::byte storage[sizeof(QObject)];
    auto *sender = new (storage) QObject;
    center.addObserver(&owner, QStringLiteral("X"), sender, record(calls, QStringLiteral("called")));
    sender->~QObject();

    // A new object in the same memory is not the sender that was observed.
    auto *successor = new (storage) QObject;
    // A center that compared only the stored address would take the successor for the old sender
    // and call the observer.
    center.post(QStringLiteral("X"), successor);
    successor->~QObject();
    QVERIFY(calls.isEmpty());
}

void NotificationCenterTest::observersRemovedOrAddedDuringAPost()
{
    NotificationCenter center;
    QObject owner;
    QStringList calls;
    // Declared ahead of the callback, which captures them by reference and reads them only during
    // the post, when both have been assigned.
    NotificationCenter::ObserverToken self, later;
    self = center.addObserver(&owner, QStringLiteral("X"), nullptr, [&](const Notification &) {
        center.removeObserver(self);
        center.removeObserver(later);
        center.addObserver(&owner, QStringLiteral("X"), nullptr, record(calls, QStringLiteral("added")));
        // Still running after its own removal.
        calls << QStringLiteral("self");
    });
    later = center.addObserver(&owner, QStringLiteral("X"), nullptr, record(calls, QStringLiteral("later")));

    // The first callback removes "later" before its turn, so it is skipped, and "added" has to
    // wait for the next post although its name matches.
    center.post(QStringLiteral("X"));
    QCOMPARE(calls, QStringList({"self"}));
    // Only "added" is left. Since "self" is gone, no second copy of "added" gets registered.
    center.post(QStringLiteral("X"));
    QCOMPARE(calls, QStringList({"self", "added"}));
}

void NotificationCenterTest::ownersDestroyedDuringAPost()
{
    NotificationCenter center;
    QStringList calls;
    auto *selfDeleting = new QObject;
    auto *victim = new QObject;
    QObject bystander;
    // Deletes the owner of the running callback and the owner of the next one. The callback still
    // uses its captured list afterwards, so it must stay alive until it returns, and the victim's
    // callback must be skipped while the bystander's still runs.
    center.addObserver(selfDeleting, QStringLiteral("X"), nullptr, [&, selfDeleting](const Notification &) {
        delete selfDeleting;
        delete victim;
        calls << QStringLiteral("deleter");
    });
    center.addObserver(victim, QStringLiteral("X"), nullptr, record(calls, QStringLiteral("victim")));
    center.addObserver(&bystander, QStringLiteral("X"), nullptr, record(calls, QStringLiteral("bystander")));

    center.post(QStringLiteral("X"));
    QCOMPARE(calls, QStringList({"deleter", "bystander"}));
}

void NotificationCenterTest::senderDestroyedDuringAPost()
{
    NotificationCenter center;
    QObject owner;
    auto *sender = new QObject;
    QStringList calls;
    QList<QObject *> seenSenders;
    // Deletes the sender before the other two observers have their turn. This test posts only
    // once, because a second run would delete the same pointer again.
    center.addObserver(&owner, QStringLiteral("X"), nullptr, [&](const Notification &) {
        delete sender;
        calls << QStringLiteral("deleter");
    });
    center.addObserver(&owner, QStringLiteral("X"), sender, record(calls, QStringLiteral("for the sender")));
    center.addObserver(&owner, QStringLiteral("X"), nullptr, [&](const Notification &n) {
        calls << QStringLiteral("any");
        seenSenders << n.sender();
    });

    center.post(QStringLiteral("X"), sender);
    QCOMPARE(calls, QStringList({"deleter", "any"}));
    // The observer for any sender is still called, but sees a null sender instead of a dangling
    // pointer.
    QCOMPARE(seenSenders, QList<QObject *>({nullptr}));
}

void NotificationCenterTest::refusesMisuse()
{
    NotificationCenter center;
    QObject owner;
    QStringList calls;
    const QRegularExpression needsOwner(QStringLiteral("needs an owner and a callback"));
    // Each ignoreMessage call covers one message and fails the test if that message never comes,
    // so it is repeated before every refused call.
    QTest::ignoreMessage(QtCriticalMsg, needsOwner);
    QVERIFY(!center.addObserver(nullptr, QString(), nullptr, record(calls, QStringLiteral("x"))).isValid());
    QTest::ignoreMessage(QtCriticalMsg, needsOwner);
    QVERIFY(!center.addObserver(&owner, QString(), nullptr, {}).isValid());

    // Observes any name, so it would record the nameless post and the one from the other thread if
    // either were delivered.
    center.addObserver(&owner, QString(), nullptr, record(calls, QStringLiteral("called")));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("needs a name")));
    center.post(QString());

    // Observers run on the center's thread only.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("off the center's thread")));
    std::unique_ptr<QThread> thread(QThread::create([&] { center.post(QStringLiteral("X")); }));
    thread->start();
    // Waits up to ten seconds for the thread to end. Only after that can the list be read here
    // without racing the other thread.
    QVERIFY(thread->wait(10000));
    QVERIFY(calls.isEmpty());

    // The same post from the center's own thread is delivered, which shows that the empty list
    // above came from the refusals and not from a lost registration.
    center.post(QStringLiteral("X"));
    QCOMPARE(calls, QStringList({"called"}));
}
