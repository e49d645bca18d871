/*
 * Checks how windows close and modal runs end when the cause is a window manager's close request,
 * the Escape key or a close() beneath a nested run. Since runModalPanel() returns only when its
 * run is over, the modal tests queue a zero-delay timer first and act from inside the run. The
 * outcome comes back as the run's code, while captured counters and lists record which buttons
 * were clicked. The last test runs nothing modally and sends Escape straight to a panel.
 */
#include "tests/Platform/Windows/WindowManagerCloseTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Application/ModalSession.h"
#include "Platform/Windows/CancelButton.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/Panel.h"
#include "Platform/Windows/Window.h"
#include "tests/Support/WindowInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using tl::test::closeAsTheWindowManager;

void WindowManagerCloseTest::closesAsCloseDoesAndComesBack()
{
    platform::WindowController controller(new platform::Window);
    platform::Window *window = controller.window();
    QSignalSpy willClose(window, &platform::Window::windowWillClose);
    controller.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    closeAsTheWindowManager(window);
    // Polls while events are processed, so the test holds whether the close takes effect at once
    // or only in the event loop.
    QTRY_VERIFY(window->isClosed());
    QCOMPARE(willClose.count(), 1);
    QVERIFY(!window->isVisible());

    // Closing did not destroy the window: the same pointer is shown again, and showing it clears
    // the closed state.
    controller.showWindow();
    QVERIFY(window->isVisible());
    QVERIFY(!window->isClosed());
}

void WindowManagerCloseTest::endsTheModalRun_data()
{
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<int>("expected");

    // The Cancel button's own code (here 7) is the panel's answer however it was pressed.
    QTest::newRow("close button, Cancel") << true << false << 7;
    QTest::newRow("Escape, Cancel") << true << true << 7;
    // With no Cancel button to press, closing the panel ends the run with the abort code.
    QTest::newRow("close button, no Cancel") << false << false << int(platform::ModalSession::Abort);
}

void WindowManagerCloseTest::endsTheModalRun()
{
    QFETCH(bool, withCancel);
    QFETCH(bool, byEscape);
    QFETCH(int, expected);
    platform::Application *app = platform::Application::shared();
    platform::Panel panel;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    panel.setCentralWidget(cancel);
    int cancelled = 0;
    QObject::connect(cancel, &QPushButton::clicked, &panel, [&] {
        ++cancelled;
        app->stopModalWithCode(7);
    });
    // The button is in the panel and connected in every row; only this registration makes it the
    // answer to Escape and closing. Without it the click count stays 0.
    if (withCancel)
        platform::CancelButton::set(&panel, cancel);

    bool pressed = false;
    QTimer::singleShot(0, &panel, [&] {
        // A shortcut reaches only the active window.
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        // Set inside the run and checked after it, so a run that ended before any key or close
        // request was sent does not pass.
        pressed = true;
        if (byEscape)
            QTest::keyClick(&panel, Qt::Key_Escape);
        else
            closeAsTheWindowManager(&panel);
    });
    const int code = platform::Application::runModalPanel(&panel);
    QVERIFY(pressed);
    QCOMPARE(code, expected);
    QCOMPARE(cancelled, withCancel ? 1 : 0);
    QVERIFY(!panel.isVisible());
    QVERIFY(!app->modalWindow());
    // The run gave the modality back: the panel runs again.
    QTimer::singleShot(0, &panel, [app] { app->stopModalWithCode(3); });
    QCOMPARE(platform::Application::runModalPanel(&panel), 3);
}

void WindowManagerCloseTest::nestedModalRunsEndInnermostFirst()
{
    platform::Application *app = platform::Application::shared();
    platform::Panel outer;
    platform::Panel inner;
    QList<int> codes;
    // This timer fires inside the outer run and starts the inner one, whose own timer then fires
    // two levels deep. The inner call must return before this lambda can go on, and the lambda
    // before the outer call returns.
    QTimer::singleShot(0, &outer, [&] {
        QCOMPARE(app->modalWindow(), &outer);
        QTimer::singleShot(0, &inner, [&] {
            QCOMPARE(app->modalWindow(), &inner);
            // The outer panel closed under the inner run: it ends once the inner one has.
            outer.close();
            // The code goes to the innermost run, even though the outer panel was closed just
            // before.
            app->stopModalWithCode(2);
        });
        codes.append(platform::Application::runModalPanel(&inner));
        QCOMPARE(app->modalWindow(), &outer);
    });
    codes.append(platform::Application::runModalPanel(&outer));
    // The inner run's 2 is appended first. The outer run, closed without a code of its own, then
    // gives the abort code.
    QCOMPARE(codes, (QList<int>{2, int(platform::ModalSession::Abort)}));
    QVERIFY(!app->modalWindow());
}

void WindowManagerCloseTest::escapePressesOnlyTheCurrentCancel_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("pressed");

    QTest::newRow("replaced") << QStringLiteral("replace") << QStringLiteral("second");
    // Once the replacement is deleted, Escape presses nothing; the first button does not get its
    // role back.
    QTest::newRow("replaced, then gone") << QStringLiteral("replace, delete") << QString();
    QTest::newRow("cleared") << QStringLiteral("clear") << QString();
    // Setting the same button twice must still give one click, not two.
    QTest::newRow("set twice") << QStringLiteral("again") << QStringLiteral("first");
}

void WindowManagerCloseTest::escapePressesOnlyTheCurrentCancel()
{
    QFETCH(QString, change);
    QFETCH(QString, pressed);
    platform::Panel panel;
    auto *buttons = new QWidget;
    auto *first = new QPushButton(QStringLiteral("first"), buttons);
    auto *second = new QPushButton(QStringLiteral("second"), buttons);
    second->move(0, 40);
    panel.setCentralWidget(buttons);
    QStringList clicks;
    for (QPushButton *button : {first, second})
        QObject::connect(button, &QPushButton::clicked, &panel, [&clicks, button] { clicks.append(button->text()); });

    platform::CancelButton::set(&panel, first);
    // Matches both "replace" and "replace, delete"; the second of these goes on to the deletion
    // below.
    if (change.startsWith(QLatin1String("replace")))
        platform::CancelButton::set(&panel, second);
    // Deleting a child widget also takes it out of its parent, so the parent will not delete it
    // again.
    if (change.endsWith(QLatin1String("delete")))
        delete second;
    if (change == QLatin1String("clear"))
        platform::CancelButton::set(&panel, nullptr);
    if (change == QLatin1String("again"))
        platform::CancelButton::set(&panel, first);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Another window is the active one, so no shortcut takes the key: it reaches the panel
    // itself, as it does a panel shown behind another window.
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent() delivers the key before it returns, so the clicks can be compared straight away.
    QCoreApplication::sendEvent(&panel, &escape);
    // An empty expectation needs an empty list; a list made from the empty string would hold one
    // entry and never match.
    QCOMPARE(clicks, pressed.isEmpty() ? QStringList() : QStringList{pressed});
}
