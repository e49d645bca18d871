/*
 * Calls entry points of the shared application object and compares the outcome with what small
 * fakes recorded: a log of idle tasks, a counting sleep inhibitor, a window with action handlers
 * and the recording collaborators. The application is one object for the whole run, so state set
 * by one test is still there for the next unless it is undone. initTestCase comes first because
 * the other tests need a launched application.
 */
#include "tests/Tessellaray/Core/TLApplicationServicesTest.h"

#include "Platform/Desktop/ScreenSaverInhibitor.h"
#include "Platform/Events/IdleTimer.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Remote/RemoteControl.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLModifierKeys.h"
#include "tests/Tessellaray/Core/WindowFixtures.h"

#include <QKeyEvent>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Records the order in which its idle tasks run, and changes the task list from inside one.
class TaskTarget : public QObject
{
    Q_OBJECT

public:
    // Borrowed from the test, and shared by several targets so that one list shows their common
    // order; it must be set before a task runs.
    QStringList *log = nullptr;
    TaskTarget *other = nullptr;

    // Q_INVOKABLE enters the method in the meta-object, where it can be found by the name that a
    // task is registered under.
    Q_INVOKABLE void first()
    {
        log->append(QStringLiteral("first"));
        auto *app = TLApplication::sharedApplication();
        // Removes a task that has not run yet in this tick and adds one for the next.
        app->removeIdleTaskWithSelector("second", other);
        // Adding once only keeps the second tick at "first", "third", and lets one removal at the
        // end clear the task.
        if (!addedThird) {
            app->addIdleTaskWithSelector("third", other);
            addedThird = true;
        }
    }
    Q_INVOKABLE void second() { log->append(QStringLiteral("second")); }
    Q_INVOKABLE void third() { log->append(QStringLiteral("third")); }

private:
    bool addedThird = false;
};

class FakeInhibitor : public platform::ScreenSaverInhibitor
{
public:
    // Makes inhibit() answer with no cookie; such calls are not counted in inhibitions.
    bool refuse = false;
    int inhibitions = 0;
    QList<quint32> released;

    std::optional<quint32> inhibit(const QString &reason) override
    {
        lastReason = reason;
        if (refuse)
            return std::nullopt;
        // Counts before adding, so the first cookie is 41 and the second 42.
        return quint32(40 + ++inhibitions);
    }
    void uninhibit(quint32 cookie) override { released.append(cookie); }
    QString lastReason;
};

struct InhibitorScope
{
    FakeInhibitor fake;
    InhibitorScope() { platform::ScreenSaverInhibitor::setShared(&fake); }
    ~InhibitorScope()
    {
        // Ends a running delay while the fake is still installed, so its cookie comes back here
        // and no timer is carried into the next test.
        TLApplication::sharedApplication()->endDelaySleep();
        platform::ScreenSaverInhibitor::setShared(nullptr);
    }
};

// A window whose responder chain answers the remote's actions.
class RemoteWindow : public platform::Window
{
public:
    QStringList received;
    RemoteWindow()
    {
        // The handler copies the action name, because the loop variable is gone by the time an
        // action arrives. Actions outside these three leave no entry.
        for (const QString &action : {TLAction::remoteButtonMenuDown, TLAction::remoteButtonPlayDown,
                                      TLAction::remoteButtonLeftDown})
            addActionHandler(action, [this, action](QObject *) { received.append(action); });
    }
};

using KeyStep = std::tuple<int, bool, int>;
using KeySteps = QList<KeyStep>;

} // namespace

// Qt Test can carry only registered types in a data column. The alias is needed because the commas
// of the tuple would split the macro's argument, and the macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(KeySteps)

void TLApplicationServicesTest::initTestCase()
{
    // The monitors and the idle timer exist once the application has launched.
    TLApplication *app = TLApplication::sharedApplication();
    if (!app->idleTimer())
        app->finishLaunching();
    QVERIFY(app->idleTimer());
}

void TLApplicationServicesTest::idleTasksSurviveChangesDuringTheWalk()
{
    TLApplication *app = TLApplication::sharedApplication();
    QStringList log;
    TaskTarget changer;
    TaskTarget other;
    auto gone = std::make_unique<TaskTarget>();
    changer.log = other.log = gone->log = &log;
    changer.other = &other;
    app->addIdleTaskWithSelector("first", &changer);
    app->addIdleTaskWithSelector("second", gone.get());
    // Registered after "first", so it is still waiting when first() removes it during the walk.
    app->addIdleTaskWithSelector("second", &other);
    // Another target's task of the same name is not the one removed.
    app->removeIdleTaskWithSelector("second", &changer);
    // Destroys a target whose task is still registered; the tick must pass over it without a call.
    gone.reset();

    app->idle();
    // "third" was added during this walk and so must wait for the next tick.
    QCOMPARE(log, QStringList{QStringLiteral("first")});
    log.clear();
    app->idle();
    QCOMPARE(log, (QStringList{QStringLiteral("first"), QStringLiteral("third")}));

    // Both targets are locals, so their tasks have to leave the shared list before the test
    // returns.
    app->removeIdleTaskWithSelector("first", &changer);
    app->removeIdleTaskWithSelector("third", &other);
    log.clear();
    app->idle();
    QVERIFY(log.isEmpty());
}

void TLApplicationServicesTest::idleTickClearsTransientState()
{
    TLApplication *app = TLApplication::sharedApplication();
    app->setTakingWindowsFullScreen(true);
    app->setSearchString(QStringLiteral("beach"));
    app->idle();
    QVERIFY(!app->takingWindowsFullScreen());
    // Asks for a null string, which is stricter than an empty one.
    QVERIFY(app->searchString().isNull());
}

void TLApplicationServicesTest::delaySleepHoldsOneInhibition()
{
    InhibitorScope scope;
    TLApplication *app = TLApplication::sharedApplication();
    for (int call = 0; call < 5; ++call)
        app->delaySleep();
    // Five calls share one inhibition, as a running delay must not ask the desktop for another
    // cookie.
    QCOMPARE(scope.fake.inhibitions, 1);
    QCOMPARE(scope.fake.lastReason, QStringLiteral("Delaying sleep"));
    QVERIFY(app->delaySleepTimer() && app->delaySleepTimer()->isActive());
    // In milliseconds: more than 59 seconds must remain right after the calls.
    QVERIFY(app->delaySleepTimer()->remainingTime() > 59000);
    QVERIFY(scope.fake.released.isEmpty());

    // The timer's end releases the one cookie; the next call holds the display again.
    app->endDelaySleep();
    QCOMPARE(scope.fake.released, QList<quint32>{41});
    QVERIFY(!app->delaySleepTimer());
    // Leaves a delay running on purpose; the scope's destructor ends it.
    app->delaySleep();
    QCOMPARE(scope.fake.inhibitions, 2);
}

void TLApplicationServicesTest::refusedInhibitionIsTriedAgain()
{
    InhibitorScope scope;
    scope.fake.refuse = true;
    TLApplication *app = TLApplication::sharedApplication();
    app->delaySleep();
    // A refusal must leave no timer behind, or the next call would take the delay as already held
    // and not ask again.
    QVERIFY(!app->delaySleepTimer());
    scope.fake.refuse = false;
    app->delaySleep();
    QVERIFY(app->delaySleepTimer());
    QCOMPARE(scope.fake.inhibitions, 1);
}

void TLApplicationServicesTest::optionKeyNotification_data()
{
    // Each step: a key, whether it goes down, the modifiers held before it. The answer lists
    // the states posted.
    QTest::addColumn<KeySteps>("steps");
    QTest::addColumn<QList<bool>>("posted");

    // Option counts only while it is held alone: Alt down gives true, Shift joining false, Shift
    // leaving true, Alt up false.
    QTest::newRow("Option alone, then Shift and back")
        << KeySteps{{Qt::Key_Alt, true, 0},
                       {Qt::Key_Shift, true, Qt::AltModifier},
                       {Qt::Key_Shift, false, Qt::AltModifier | Qt::ShiftModifier},
                       {Qt::Key_Alt, false, Qt::AltModifier}}
        << QList<bool>{true, false, true, false};
    // Control plays Command's part here. The state stays false through all four steps, so nothing
    // is posted.
    QTest::newRow("Option with Command never counts")
        << KeySteps{{Qt::Key_Control, true, 0},
                       {Qt::Key_Alt, true, Qt::ControlModifier},
                       {Qt::Key_Alt, false, Qt::ControlModifier | Qt::AltModifier},
                       {Qt::Key_Control, false, Qt::ControlModifier}}
        << QList<bool>{};
}

void TLApplicationServicesTest::optionKeyNotification()
{
    QFETCH(KeySteps, steps);
    QFETCH(QList<bool>, posted);
    TLApplication *app = TLApplication::sharedApplication();
    // The application keeps this state between rows, so each row starts from a known false and the
    // first post is a real change.
    app->setOptionKeyState(false);
    platform::Window window;
    window.makeKeyAndOrderFront();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<bool> seen;
    QObject owner;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &owner, TLOptionKeyStateChanged, app,
        [&seen](const platform::Notification &note) { seen.append(note.userInfo().value(QStringLiteral("state")).toBool()); });

    for (const auto &[key, down, held] : steps) {
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::KeyboardModifiers(held));
        // sendEvent returns after the event has been handled, so the posted states are complete
        // when they are compared.
        QCoreApplication::sendEvent(window.windowHandle(), &event);
        // The key itself reads as down even beside Control, although that combination posts
        // nothing.
        if (down && key == Qt::Key_Alt)
            QVERIFY(IsOptionKeyDown());
    }
    QCOMPARE(seen, posted);
    QVERIFY(!IsOptionKeyDown());
    QCOMPARE(app->optionKeyState(), posted.isEmpty() ? false : posted.last());
    window.close();
}

void TLApplicationServicesTest::remoteButtonsSendTheirActions()
{
    TLApplication *app = TLApplication::sharedApplication();
    RemoteWindow window;
    window.makeKeyAndOrderFront();
    app->remoteButton(platform::RemoteControl::Menu, true);
    app->remoteButton(platform::RemoteControl::Menu, false);
    app->remoteButton(platform::RemoteControl::Left, true);
    // A button number that must add nothing to the window's list, like the release of Menu above.
    app->remoteButton(3, true);
    QCOMPARE(window.received, (QStringList{TLAction::remoteButtonMenuDown, TLAction::remoteButtonLeftDown}));
    window.close();
}

void TLApplicationServicesTest::sessionSwitchPausesSlideshow()
{
    RecordingCollaborators collaborators;
    // Declared after the recorder, so the replacement ends before the recorder it points to is
    // destroyed.
    const TLService<TLSlideshowService>::Replacement slideshows(&collaborators);
    TLApplication *app = TLApplication::sharedApplication();
    // No slideshow runs yet, so the single recorded pause must come from the second call.
    app->sessionWillSwitchOut();
    collaborators.slideshowRunning = true;
    app->sessionWillSwitchOut();
    QCOMPARE(collaborators.calls, QStringList{QStringLiteral("pauseSlideshow")});
}

void TLApplicationServicesTest::notificationClickOpensExistingFile()
{
    TLApplication *app = TLApplication::sharedApplication();
    QStringList opened;
    app->setOpener([&opened](const QStringList &paths) { opened += paths; });
    QTemporaryFile file;
    // A QTemporaryFile has its final name only once it has been opened.
    QVERIFY(file.open());
    app->userNotificationActivated({{QStringLiteral("path"), file.fileName()}});
    // Neither a path without a file nor a notification without a path may reach the opener.
    app->userNotificationActivated({{QStringLiteral("path"), file.fileName() + QStringLiteral(".gone")}});
    app->userNotificationActivated({});
    // The opener holds a reference to a local list, so it is taken out before the test returns.
    app->setOpener({});
    QCOMPARE(opened, QStringList{file.fileName()});
}

#include "TLApplicationServicesTest.moc"
