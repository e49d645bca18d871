/*
 * Drives real document windows through close clicks, modifier keys, full-screen actions and frame
 * constraining, and checks what stays open, where frames land and which notifications go out.
 * Tests about several windows start from threeDocumentWindows, which leaves the last one in front,
 * and read the outcome through isOpen. Fake screens and open windows outlive a single test, so
 * cleanup clears both. Tests that observe the shared notification center take their observer off
 * again themselves.
 */
#include "tests/Tessellaray/Core/TLDocumentWindowTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Screens/Screen.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "tests/Support/WindowInput.h"
#include "tests/Tessellaray/Core/WindowFixtures.h"

#include <QKeyEvent>
#include <QTest>
#include <QWindow>

using platform::Rect;

namespace {

// Entries at the same index belong together. The windows are guarded pointers because closing may
// delete them; the documents are raw, so a test that closes one wraps it in a QPointer first.
struct Windows
{
    QList<platform::Document *> documents;
    QList<QPointer<TLDocumentWindow>> windows;
};

Windows threeDocumentWindows()
{
    Windows made;
    for (int i = 0; i < 3; ++i) {
        auto *document = new platform::Document;
        auto *window = new TLDocumentWindow;
        document->addWindowController(new platform::WindowController(window));
        window->makeKeyAndOrderFront();
        made.documents.append(document);
        made.windows.append(window);
    }
    return made;
}

// A window counts as closed once it is deleted, and also while it is closed but still waiting for
// deletion.
bool isOpen(const QPointer<TLDocumentWindow> &window)
{
    return window && !window->isClosed();
}

// Holds or lets go of a modifier key as the keyboard would tell the window.
void setKey(QWidget *window, Qt::Key key, bool down)
{
    // A press carries no modifiers and a release still carries the key's own, the state just
    // before the event. Any key but Shift is released as Alt, so only those two can be used here.
    const Qt::KeyboardModifiers held = !down ? (key == Qt::Key_Shift ? Qt::ShiftModifier : Qt::AltModifier)
                                             : Qt::NoModifier;
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, held);
    // The event goes to the native QWindow rather than the widget. windowHandle() is null until
    // the widget has one, so the window must have been shown first.
    QCoreApplication::sendEvent(window->windowHandle(), &event);
}

} // namespace

void TLDocumentWindowTest::cleanup()
{
    platform::Screen::clearFakeScreens();
    closeAllDocumentWindows();
}

void TLDocumentWindowTest::closeButtonModifiers_data()
{
    QTest::addColumn<int>("key");
    // Expected state of windows 0, 1 and 2 after window 1 is clicked; a key of 0 stands for no
    // modifier.
    QTest::addColumn<QList<bool>>("open");

    QTest::newRow("plain click closes the window") << 0 << QList<bool>{true, false, true};
    QTest::newRow("Shift closes the others") << int(Qt::Key_Shift) << QList<bool>{false, true, false};
    QTest::newRow("Option closes all") << int(Qt::Key_Alt) << QList<bool>{false, false, false};
}

void TLDocumentWindowTest::closeButtonModifiers()
{
    QFETCH(int, key);
    QFETCH(QList<bool>, open);
    const Windows made = threeDocumentWindows();
    TLDocumentWindow *clicked = made.windows.at(1);
    if (key)
        setKey(clicked, Qt::Key(key), true);

    clicked->closeButtonClicked(clicked);
    if (key) {
        // Closing the others waits for the click to be over.
        QVERIFY(isOpen(made.windows.at(0)));
        // The key is let go before the event loop runs, so the postponed closing has to remember
        // what the click asked for and cannot look at the keyboard again.
        setKey(clicked, Qt::Key(key), false);
    }
    QCoreApplication::processEvents();
    // processEvents leaves deleteLater requests alone, so they are delivered explicitly to finish
    // off the closed windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QList<bool> stillOpen;
    for (const QPointer<TLDocumentWindow> &window : made.windows)
        stillOpen.append(isOpen(window));
    QCOMPARE(stillOpen, open);
}

void TLDocumentWindowTest::windowManagerCloseClosesTheDocument()
{
    const Windows made = threeDocumentWindows();
    TLDocumentWindow *window = made.windows.at(1);
    // The close may delete the document, so it is guarded; deleted and merely closed both satisfy
    // the wait below.
    QPointer<platform::Document> document = made.documents.at(1);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    tl::test::closeAsTheWindowManager(window);
    QTRY_VERIFY(!document || document->isClosed());
    QVERIFY(!isOpen(made.windows.at(1)));
    QVERIFY(isOpen(made.windows.at(0)));
    QVERIFY(isOpen(made.windows.at(2)));
}

void TLDocumentWindowTest::constrainFrameRect_data()
{
    QTest::addColumn<bool>("suspended");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<Rect>("proposed");
    QTest::addColumn<Rect>("expected");

    // The screen's visible frame is 0,0 to 1000,760; the title bar's height is added to the
    // expected top edges where the window comes back onto the screen.
    const Rect above(100, 700, 300, 200);
    // The y axis points up: the proposed top edge is 700 + 200 = 900, above the visible 760, so
    // the frame drops to y = 760 - 200 = 560 and keeps its size.
    QTest::newRow("kept under the screen's top") << false << false << above << Rect(100, 560, 300, 200);
    // Suspending takes full effect only on a window that is shown: the same frame, top edge at
    // 900, now comes back untouched.
    QTest::newRow("suspended while shown") << true << true << above << above;
    QTest::newRow("suspended, title bar on the screen") << true << false << Rect(100, 500, 300, 200)
                                                          << Rect(100, 500, 300, 200);
    // Suspended but not yet shown, a frame whose top is out of reach is still pulled down to 560;
    // the row before it, with its top at 700, is left alone.
    QTest::newRow("suspended, title bar above the screen") << true << false << above << Rect(100, 560, 300, 200);
    // No position can fit a height of 1000 into 760, so the frame is cut to 760 and set on the
    // bottom edge.
    QTest::newRow("taller than the screen") << false << false << Rect(0, -100, 300, 1000) << Rect(0, 0, 300, 760);
}

void TLDocumentWindowTest::constrainFrameRect()
{
    QFETCH(bool, suspended);
    QFETCH(bool, visible);
    QFETCH(Rect, proposed);
    QFETCH(Rect, expected);
    // The full frame is 40 taller than the visible one, so constraining to the wrong one would
    // give y = 600 instead of 560.
    const platform::Screen screen(Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 760));
    platform::Screen::setFakeScreens({screen});

    TLDocumentWindow window;
    if (visible)
        window.makeKeyAndOrderFront();
    window.setSuspendConstrainingToScreen(suspended);
    QCOMPARE(window.constrainFrameRect(proposed, screen), expected);
}

// The observer notes the window's state at the moment of each announcement: false on entering and
// true on leaving prove that it is sent before the change.
void TLDocumentWindowTest::toggleFullScreenAnnouncesFirst()
{
    TLDocumentWindow window;
    window.makeKeyAndOrderFront();
    QList<bool> fullScreenWhenAnnounced;
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, TLWindowWillToggleFullScreen, &window,
        [&](const platform::Notification &) { fullScreenWhenAnnounced.append(window.isFullScreen()); });
    QVERIFY(window.performAction(QStringLiteral("toggleFullScreen:"), nullptr));
    QVERIFY(window.isFullScreen());
    // Escape leaves full screen the same way.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isFullScreen());
    // The observer's lambda refers to locals of this function, so it must be gone before they are.
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    QCOMPARE(fullScreenWhenAnnounced, (QList<bool>{false, true}));
}

void TLDocumentWindowTest::fullScreenKeysAndMenuTitle()
{
    const Windows made = threeDocumentWindows();
    TLDocumentWindow *window = made.windows.last();
    platform::MenuItem *item =
        TLMenu::itemInMenu(TLApplication::sharedApplication()->mainMenu(), TLAction::toggleFullScreen, 0);
    QVERIFY(item);
    // The title follows the window's state when the menu updates, so an update comes before each
    // reading.
    const auto title = [item] {
        item->parentMenu()->update();
        return item->title();
    };
    QCOMPARE(title(), QStringLiteral("Enter Full Screen"));
    // The desktop's full-screen key is a command of its own beside the menu's.
    TLApplication *app = TLApplication::sharedApplication();
    platform::MenuItem *key = TLMenu::itemInMenu(app->hiddenCommandsMenu(), TLAction::toggleFullScreen, 0);
    QVERIFY(key);
    QCOMPARE(key->shortcut(), QKeySequence(Qt::Key_F11));
    QVERIFY(app->sendAction(key->actionName(), nullptr, key));
    QVERIFY(window->isFullScreen());
    QCOMPARE(title(), QStringLiteral("Exit Full Screen"));
    QVERIFY(app->sendAction(key->actionName(), nullptr, key));
    QVERIFY(!window->isFullScreen());
    QCOMPARE(title(), QStringLiteral("Enter Full Screen"));
    QVERIFY(app->sendAction(item->actionName(), nullptr, item));
    QVERIFY(window->isFullScreen());
    // Leaves full screen so that cleanup closes an ordinary window.
    window->toggleFullScreen(nullptr);
}

void TLDocumentWindowTest::bringingAWindowForwardAnnouncesTheMainWindowChange()
{
    TLDocumentWindow first;
    TLDocumentWindow second;
    // Brought forward before the observers are added, so its own announcement is not in the list.
    first.makeKeyAndOrderFront();
    QStringList announced;
    // Builds one observer per notification. The label is copied because the parameter is gone once
    // record returns; the list and first outlive both observers.
    const auto record = [&](const QString &what) {
        return [&announced, what, &first](const platform::Notification &notification) {
            announced << what + (notification.sender() == &first ? QStringLiteral(" first") : QStringLiteral(" second"));
        };
    };
    auto *center = platform::NotificationCenter::defaultCenter();
    center->addObserver(this, platform::WindowDidBecomeMainNotification, nullptr, record(QStringLiteral("main")));
    center->addObserver(this, platform::WindowDidResignMainNotification, nullptr, record(QStringLiteral("resign")));
    second.makeKeyAndOrderFront();
    // Already main: nothing changes.
    second.makeKeyAndOrderFront();
    first.makeKeyAndOrderFront();
    center->removeObserver(this);
    // The old main window resigns before the new one takes over, and the repeated call on second
    // adds nothing.
    QCOMPARE(announced, (QStringList{"resign first", "main second", "resign second", "main first"}));
}
