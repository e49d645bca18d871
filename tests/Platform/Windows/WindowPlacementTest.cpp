#include "tests/Platform/Windows/WindowPlacementTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/FrameExtents.h"
#include "Platform/Windows/Panel.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using platform::FrameExtents;
using platform::Rect;
using platform::Screen;
using platform::WindowPlacement;

namespace {

// A title bar of 20 points, borders of 1 and a bottom edge of 4.
const QMargins decorations(1, 20, 1, 4);

} // namespace

void WindowPlacementTest::cleanup()
{
    FrameExtents::setFakeOfNewWindow(std::nullopt);
    Screen::clearFakeScreens();
}

void WindowPlacementTest::centredOverAndKeptInTheArea_data()
{
    // y-up: the area is a 1280 x 1000 screen less a 24-point bar at its top.
    QTest::addColumn<Rect>("frame");
    QTest::addColumn<Rect>("over");
    QTest::addColumn<Rect>("placed");
    const Rect size(0, 0, 300, 200);
    QTest::newRow("inside: centred") << size << Rect(100, 300, 700, 500) << Rect(300, 450, 300, 200);
    // A panel over a small window near the bottom of the screen: its frame would run past the
    // bottom edge.
    QTest::newRow("past the bottom: raised") << size << Rect(500, -40, 300, 100) << Rect(500, 0, 300, 200);
    QTest::newRow("past the right: moved left")
        << size << Rect(1200, 400, 200, 200) << Rect(980, 400, 300, 200);
    QTest::newRow("past the top: lowered") << size << Rect(10, 900, 100, 100) << Rect(0, 776, 300, 200);
    // Larger than the area: its top-left corner, title bar and all, stays on the area's.
    QTest::newRow("taller than the area")
        << Rect(0, 0, 400, 1200) << Rect(400, 300, 400, 400) << Rect(400, -224, 400, 1200);
}

void WindowPlacementTest::centredOverAndKeptInTheArea()
{
    QFETCH(Rect, frame);
    QFETCH(Rect, over);
    QFETCH(Rect, placed);
    QCOMPARE(WindowPlacement::centredOver(frame, over, Rect(0, 0, 1280, 976)), placed);
}

void WindowPlacementTest::popUpHangsUnderItsControl_data()
{
    // y-up, in the same area; a pop-up of 200 x 150 for a control of 20 x 20.
    QTest::addColumn<Rect>("control");
    QTest::addColumn<Rect>("placed");
    QTest::newRow("room under it") << Rect(600, 500, 20, 20) << Rect(600, 350, 200, 150);
    QTest::newRow("by the bottom edge: above it") << Rect(600, 40, 20, 20) << Rect(600, 60, 200, 150);
    QTest::newRow("by the right edge: moved left") << Rect(1250, 500, 20, 20) << Rect(1080, 350, 200, 150);
    QTest::newRow("by the left edge: moved right") << Rect(-10, 500, 20, 20) << Rect(0, 350, 200, 150);
}

void WindowPlacementTest::popUpHangsUnderItsControl()
{
    QFETCH(Rect, control);
    QFETCH(Rect, placed);
    QCOMPARE(WindowPlacement::underAnchor(platform::Size{200, 150}, control, Rect(0, 0, 1280, 976)), placed);
}

void WindowPlacementTest::sheetComesDownFromItsWindowsTop()
{
    platform::Window window;
    window.setGeometry(200, 150, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *sheet = new platform::Window;
    sheet->resize(300, 120);
    window.beginSheet(sheet, nullptr);
    // Centred across the window's content, its frame's top at the content's top.
    QCOMPARE(sheet->pos(), QPoint(200 + (800 - 300) / 2, 150));
    window.endSheet(sheet, 0);
    delete sheet;
}

void WindowPlacementTest::modalPanelIsCentredOverTheFrontWindow()
{
    platform::Window window;
    window.setGeometry(100, 100, 900, 700);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    platform::Panel panel;
    panel.resize(400, 200);
    QRect shownAt;
    QTimer::singleShot(0, [&] {
        shownAt = panel.frameGeometry();
        platform::Application::shared()->stopModalWithCode(1);
    });
    QCOMPARE(platform::Application::runModalPanel(&panel), 1);
    QVERIFY2((shownAt.center() - window.frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(shownAt.x())
                            .arg(shownAt.y())
                            .arg(shownAt.width())
                            .arg(shownAt.height())));
}

void WindowPlacementTest::panelOverTheModalDialogThatRuns()
{
    // An alert or panel raised from a dialog that runs modally (Set Keyboard Shortcut over the
    // Keyboard Shortcuts panel) belongs to that dialog, not to the key window behind it.
    platform::Window window;
    window.setGeometry(20, 20, 700, 700);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QDialog dialog(&window);
    dialog.setGeometry(300, 300, 300, 160);
    platform::Panel panel;
    panel.resize(200, 100);
    QWidget *owner = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        owner = WindowPlacement::ownerOf(&panel);
        panel.show();
        dialog.accept();
    });
    dialog.exec();
    QCOMPARE(owner, &dialog);
    QVERIFY((panel.frameGeometry().center() - dialog.frameGeometry().center()).manhattanLength() <= 2);
}

void WindowPlacementTest::panelWithoutPlaceComesUpOverTheKeyWindow()
{
    platform::Window window;
    window.setGeometry(40, 60, 800, 600);
    window.show();
    window.makeKeyAndOrderFront();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    platform::Panel panel;
    panel.resize(300, 200);
    panel.show();
    QVERIFY((panel.frameGeometry().center() - window.frameGeometry().center()).manhattanLength() <= 2);
}

void WindowPlacementTest::frameIsCentredTitleBarAndAll()
{
    // Not the content alone: a panel whose content is centred hangs its title bar's height
    // lower, past the screen's foot when its window is low.
    Screen::setFakeScreens({Screen(Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 1000))});
    FrameExtents::setFakeOfNewWindow(decorations);
    platform::Panel owner;
    owner.setFrame(Rect(100, 124, 800, 600), false);
    platform::Panel panel;
    panel.resize(298, 176);
    WindowPlacement::centreOver(&panel, &owner);
    QCOMPARE(panel.frame(), Rect(100 + (800 - 300) / 2, 124 + (600 - 200) / 2, 300, 200));
    owner.setFrame(Rect(100, 0, 800, 100), false);
    WindowPlacement::centreOver(&panel, &owner);
    QCOMPARE(panel.frame(), Rect(350, 0, 300, 200));
}

void WindowPlacementTest::savedFrameIsKeptButBroughtIntoTheArea()
{
    // A frame saved on a larger screen, or a panel placed at the screen's foot: its title bar
    // and buttons stay on the screen.
    Screen::setFakeScreens({Screen(Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 1000))});
    FrameExtents::setFakeOfNewWindow(decorations);
    platform::Panel panel;
    panel.setFrame(Rect(1100, -21, 300, 200), false);
    WindowPlacement::placeForShowing(&panel);
    QCOMPARE(panel.frame(), Rect(980, 0, 300, 200));
    // One that lies inside stays exactly where it was saved.
    panel.setFrame(Rect(40, 60, 300, 200), false);
    WindowPlacement::placeForShowing(&panel);
    QCOMPARE(panel.frame(), Rect(40, 60, 300, 200));
    // As it shows, too.
    panel.setFrame(Rect(1100, -21, 300, 200), false);
    panel.show();
    const Rect shown = panel.frame();
    QVERIFY2(shown.minX() >= 0 && shown.minY() >= 0 && shown.maxX() <= 1280 && shown.maxY() <= 1000,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(shown.minX())
                            .arg(shown.minY())
                            .arg(shown.size.width)
                            .arg(shown.size.height)));
}

namespace {

// The sizes an alert's dialog has when its native window is made and when it shows.
class AlertSizes : public QObject
{
public:
    QSize made;
    QSize shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            if (event->type() == QEvent::WinIdChange && made.isEmpty())
                made = box->size();
            if (event->type() == QEvent::Show && shown.isEmpty())
                shown = box->size();
        }
        return false;
    }
};

} // namespace

void WindowPlacementTest::alertWindowIsMadeAtTheSizeItShows()
{
    // A window manager places a dialog by the size its window has when it maps; a window made
    // at another size and resized late is now and then placed by the old one, off its owner.
    platform::Window owner;
    owner.resize(800, 600);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    AlertSizes sizes;
    qApp->installEventFilter(&sizes);
    QTimer::singleShot(0, &owner, [] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        QApplication::activeModalWidget()->close();
    });
    platform::Alert alert;
    alert.messageText = QStringLiteral("A short question?");
    alert.addButton(QStringLiteral("OK"));
    alert.runModal();
    qApp->removeEventFilter(&sizes);
    QVERIFY(!sizes.made.isEmpty());
    QCOMPARE(sizes.made, sizes.shown);
}

void WindowPlacementTest::placedAgainWhenFramedWhileNew()
{
    using Framing = WindowPlacement::Framing;
    for (const Framing framing : {Framing::Once, Framing::EveryTime}) {
        QWidget window;
        window.resize(200, 100);
        int replaced = 0;
        int placed = 0;
        QElapsedTimer asked;
        asked.start();
        WindowPlacement::placeAgainWhenFramed(&window, framing, [&replaced] { ++replaced; });
        WindowPlacement::placeAgainWhenFramed(&window, framing, [&placed] { ++placed; });
        // Hidden, it is not placed.
        QTest::qWait(200);
        QCOMPARE(placed, 0);
        // The offscreen platform frames a window as it shows.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.frameGeometry() != window.geometry());
        QTRY_VERIFY(placed > 0);
        QTest::qWait(300);
        if (framing == Framing::Once)
            QCOMPARE(placed, 1);
        else
            QVERIFY2(placed > 1, qPrintable(QString::number(placed)));
        // The later call replaced the earlier one.
        QCOMPARE(replaced, 0);
        // Once it is no longer new, it is left alone.
        QTest::qWait(int(qMax<qint64>(0, 1600 - asked.elapsed())));
        const int settled = placed;
        QTest::qWait(300);
        QCOMPARE(placed, settled);
    }
}

void WindowPlacementTest::alertThatGrowsLateGoesOverItsWindowAgain()
{
    // An alert's text may wrap anew after it showed (the box then fixes its size anew), late
    // on a busy machine, when it is no longer looked at as new: it grows with its top edge
    // fixed. Where it was placed, it goes over its window again; where a person moved it, it
    // stays.
    platform::Window owner;
    owner.setGeometry(200, 150, 800, 600);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    const auto centreOffset = [&owner](const QWidget *box) {
        return box->frameGeometry().center() - owner.frameGeometry().center();
    };
    QStringList faults;
    QTimer::singleShot(0, &owner, [&] {
        QWidget *box = nullptr;
        if (!QTest::qWaitFor([&box] {
                box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return box && box->isVisible();
            })) {
            faults << QStringLiteral("no alert");
            return;
        }
        // Past the time a new window is looked at.
        QTest::qWait(1700);
        const auto isCentred = [&] { return centreOffset(box).manhattanLength() <= 4; };
        if (!isCentred())
            faults << QStringLiteral("not placed at first");
        box->setFixedSize(box->width(), box->height() + 40);
        if (!QTest::qWaitFor(isCentred, 2000))
            faults << QStringLiteral("grown and left %1, %2 off")
                          .arg(centreOffset(box).x())
                          .arg(centreOffset(box).y());
        box->move(box->pos() + QPoint(120, 60));
        QTest::qWait(100);
        const QPoint moved = box->pos();
        box->setFixedSize(box->width(), box->height() + 40);
        QTest::qWait(300);
        if (box->pos() != moved)
            faults << QStringLiteral("moved by a person and placed again");
        box->close();
    });
    platform::Alert alert;
    alert.messageText = QStringLiteral("Shortcut already in use");
    alert.addButton(QStringLiteral("OK"));
    alert.runModal();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}
