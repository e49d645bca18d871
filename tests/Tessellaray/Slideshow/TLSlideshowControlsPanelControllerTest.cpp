/*
 * Checks the slideshow's controls panel: where it opens, how the movie strip resizes it, what its
 * menus and buttons do to the show, and when it appears and goes away. Each test makes a fake
 * full-screen driver and a temporary picture folder, then calls startShow() for a running show
 * whose idle timer is stopped. Most then work on the panel the show owns, while placement() and
 * movieStrip() build a second one on the same show. Time comes from the shared variable now, which
 * init() resets and tests advance by hand.
 */
#include "tests/Tessellaray/Slideshow/TLSlideshowControlsPanelControllerTest.h"

#include "Platform/Documents/SavePanel.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Time/Clock.h"
#include "Platform/Windows/FakeFullScreenDriver.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowAnimator.h"
#include "Shared/TLScreen.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLAutohidingWindowController.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowActionNames.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowControlsPanelController.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowSoundtrack.h"
#include "tests/Support/TestMovies.h"
#include "tests/Tessellaray/Core/InkFixtures.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using namespace slideshowfixtures;

namespace {

// The panel reads its saved top-left corner under this key, as text made by stringFromPoint().
// placement() writes it, and init() and cleanup() put it back to its default.
const QString positionKey = QStringLiteral("TLWindowPosition SlideshowControlsPanel");

// Returns null when the show does not start or does not reach full screen within the waits of
// running(), so callers check the result before using it. The show belongs to TLSlideshow, and
// callers do not delete it.
TLSlideshow *startShow(Pictures &files)
{
    files.picture(QStringLiteral("a.png"), 30);
    files.picture(QStringLiteral("b.png"), 31);
    if (!TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()))
        return nullptr;
    return running();
}

// The usable part of the window's screen. Docking is measured from the bottom of this area, which
// need not be the bottom of the screen's whole frame.
platform::Rect available(platform::Window *window)
{
    return TLDocumentController::sharedDocumentController()->availableWindowSpaceOnScreen(window->screen());
}

// Both action and tag must match, because the play modes share one action and differ by tag, as do
// the transitions and the soundtracks. Plain QActions fail the cast and are skipped; null means
// that no item matched.
platform::MenuItem *itemOf(platform::Menu *menu, const QString &action, int tag)
{
    for (QAction *action_ : menu->actions()) {
        auto *item = qobject_cast<platform::MenuItem *>(action_);
        if (item && item->actionName() == action && item->tag() == tag)
            return item;
    }
    return nullptr;
}

// Answers the timer panel once it runs: sets its fields and presses OK or Cancel.
void answerTimerPanel(int hours, int minutes, bool sleep, bool confirm)
{
    // Must be queued before the call that opens the panel, since that call returns only after the
    // panel is answered. The zero timer then fires inside the panel's own event loop. The
    // arguments are captured by value because this function has returned by then.
    QTimer::singleShot(0, qApp, [=] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != QLatin1String("SlideshowTimerPanel") || !widget->isVisible())
                continue;
            // The fields are filled before the click, which is what ends the panel and hands over
            // its values.
            widget->findChild<QSpinBox *>(QStringLiteral("hours"))->setValue(hours);
            widget->findChild<QSpinBox *>(QStringLiteral("minutes"))->setValue(minutes);
            widget->findChild<QCheckBox *>(QStringLiteral("sleep"))->setChecked(sleep);
            widget->findChild<QPushButton *>(confirm ? QStringLiteral("ok") : QStringLiteral("cancel"))->click();
            return;
        }
        qWarning("no timer panel showed");
    });
}

} // namespace

void TLSlideshowControlsPanelControllerTest::initTestCase()
{
    // Done once for the whole run, unlike the state that init() sets up again for each test and
    // data row.
    registerImageDocumentClass();
}

void TLSlideshowControlsPanelControllerTest::init()
{
    // Tests move this variable forward, so each starts again from 1000. The clock source reads it
    // at every call, so a later change to now takes effect without setting the source again.
    now = 1000;
    platform::Clock::setSource([] { return now; });
    // Options or a panel position stored by an earlier test would otherwise change how the next
    // show and its panel start.
    TLPreferences::restoreDefaultValueForKey(SlideshowOptions);
    TLPreferences::restoreDefaultValueForKey(positionKey);
}

void TLSlideshowControlsPanelControllerTest::cleanup()
{
    // Runs after failed tests too, so a show may be running or there may be none. ends() then
    // waits up to 5 s until no show is running or starting, and only afterwards is the set clock
    // taken away.
    if (TLSlideshow *show = TLSlideshow::slideshow())
        show->endSlideshow();
    QVERIFY(ends());
    platform::Clock::setSource({});
    platform::WindowAnimator::setFakeWindowSystemShowsAlpha(std::nullopt);
    TLPreferences::restoreDefaultValueForKey(positionKey);
}

void TLSlideshowControlsPanelControllerTest::placement_data()
{
    QTest::addColumn<QString>("saved"); // "none", "on screen", "off screen", "docked with strip"
    QTest::newRow("nothing saved") << "none";
    QTest::newRow("saved on the screen") << "on screen";
    QTest::newRow("saved off the screen") << "off screen";
    QTest::newRow("saved docked with a movie strip") << "docked with strip";
}

void TLSlideshowControlsPanelControllerTest::placement()
{
    QFETCH(QString, saved);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startShow(files);
    QVERIFY(show);
    const platform::Rect screen = show->window()->screen()->frame();
    const platform::Size size = show->controlsPanel()->window()->frame().size;
    const platform::Rect space = available(show->window());
    // The default place: centred across the screen, with the bottom edge on the screen's bottom.
    // Coordinates grow upwards, so the top is the bottom plus the height. On a screen 1000 wide
    // starting at 0, a panel 200 wide begins at 500 - 100 = 400.
    platform::Point topLeft{screen.minX() + screen.size.width * 0.5 - size.width * 0.5,
                            screen.minY() + size.height};
    if (saved == QLatin1String("on screen")) {
        topLeft = platform::Point{screen.minX() + 40, screen.maxY() - 60};
        TLPreferences::setObject(platform::stringFromPoint(topLeft), positionKey);
    } else if (saved == QLatin1String("off screen")) {
        // 500 beyond the right edge, so the saved point cannot be used and topLeft keeps the
        // default computed above.
        TLPreferences::setObject(platform::stringFromPoint({screen.maxX() + 500, screen.maxY() - 60}), positionKey);
    } else if (saved == QLatin1String("docked with strip")) {
        // The bottom edge was one strip above the usable area's bottom; it opens docked.
        const platform::Point savedTopLeft{screen.minX() + 40, space.minY() + 24 + size.height};
        // With a panel 100 high and a usable bottom of 0, the saved top is 124, which would leave
        // the bottom edge at 24. The panel is expected to open with its top at 100, so the bottom
        // edge sits on 0.
        TLPreferences::setObject(platform::stringFromPoint(savedTopLeft), positionKey);
        topLeft = platform::Point{savedTopLeft.x, savedTopLeft.y - 24};
    }
    // The show's own panel was already made in startShow(), before the position was saved. A new
    // panel is needed to read the preference.
    TLSlideshowControlsPanelController panel(show);
    const platform::Rect frame = panel.window()->frame();
    QCOMPARE(frame.minX(), topLeft.x);
    QCOMPARE(frame.maxY(), topLeft.y);
}

void TLSlideshowControlsPanelControllerTest::movieStrip_data()
{
    QTest::addColumn<bool>("docked");
    QTest::newRow("docked at the bottom grows upwards") << true;
    QTest::newRow("higher up grows downwards") << false;
}

void TLSlideshowControlsPanelControllerTest::movieStrip()
{
    QFETCH(bool, docked);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startShow(files);
    QVERIFY(show);
    TLSlideshowControlsPanelController panel(show);
    platform::Window *window = panel.window();
    const platform::Rect space = available(window);
    const double height = window->frame().size.height;
    // The docked row puts the bottom edge exactly on the bottom of the usable area. The other row
    // puts the top edge 100 below the area's top, away from the docking position.
    const platform::Point topLeft{space.minX() + 50, docked ? space.minY() + height : space.maxY() - 100};
    window->setFrameTopLeftPoint(topLeft);
    const platform::Rect before = window->frame();

    panel.setMovieControlsVisible(true);
    const platform::Rect shown = window->frame();
    // The strip adds 24 to the height, and the docked state decides which edge stays put. A docked
    // panel 100 high with its bottom at 0 has its top move from 100 to 124; growing downwards
    // would push it to -24, below the usable area.
    QCOMPARE(shown.size.height, before.size.height + 24);
    if (docked)
        QCOMPARE(shown.minY(), before.minY());
    else
        QCOMPARE(shown.maxY(), before.maxY());
    QCOMPARE(panel.movieControls()->parentWidget() != nullptr, true);
    // The slider takes the room between the two times.
    window->centralWidget()->layout()->activate();
    // The layout was activated by hand just before, because Qt otherwise defers it to the event
    // loop and the geometries read here could be stale.
    const QWidget *strip = panel.movieControls();
    const QRect slider = panel.timeSlider()->geometry();
    QCOMPARE(strip->width(), window->centralWidget()->contentsRect().width() - 12);
    QVERIFY(panel.currentTimeText()->geometry().right() < slider.left());
    QVERIFY(slider.right() < panel.timeRemainingText()->geometry().left());
    // At most 12 in all may go to gaps. With a strip 300 wide and two texts of 50, the slider must
    // be at least 188 wide.
    QVERIFY2(slider.width() >= strip->width() - panel.currentTimeText()->width() - panel.timeRemainingText()->width() - 12,
             qPrintable(QStringLiteral("slider %1 of %2").arg(slider.width()).arg(strip->width())));
    // Asked again, it lays the strip out again but keeps its size.
    panel.setMovieControlsVisible(true);
    // A second request must not add another 24 to the height.
    QCOMPARE(window->frame(), shown);

    panel.setMovieControlsVisible(false);
    QCOMPARE(window->frame().size.height, before.size.height);
    // Hiding detaches the strip from the window without destroying it, so its time texts can still
    // be set and read below.
    QVERIFY(!panel.movieControls()->parentWidget());
    panel.setMovieTime(platform::MediaTime{90, 1, 1}, platform::MediaTime{30, 1, 1});
    QVERIFY(panel.timeRemainingText()->text().startsWith(QLatin1Char('-')));
    // The sign is cut off before comparing; with it the two texts would differ even if both showed
    // the same time.
    QVERIFY(panel.currentTimeText()->text() != panel.timeRemainingText()->text().mid(1));
}

void TLSlideshowControlsPanelControllerTest::playModes()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startShow(files);
    QVERIFY(show);
    TLSlideshowControlsPanelController *panel = show->controlsPanel();
    QVERIFY(panel);
    // Switched on first, so that finding it off below proves that choosing the play mode cleared
    // it.
    show->setSleepAfter(true);
    platform::MenuItem *once = itemOf(panel->actionMenu(), QStringLiteral("setPlayMode:"), 1);
    QVERIFY(once);
    panel->setPlayMode(once);
    QCOMPARE(show->options().intValue(Options::playModeKey), 1);
    QVERIFY(!show->sleepAfter());
    panel->setTransitionType(itemOf(panel->actionMenu(), QStringLiteral("setTransitionType:"), 5));
    QCOMPARE(show->options().intValue(Options::transitionTypeKey), 5);
}

void TLSlideshowControlsPanelControllerTest::timedPlay_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TLSlideshowControlsPanelControllerTest::timedPlay()
{
    QFETCH(bool, confirm);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startShow(files);
    QVERIFY(show);
    TLSlideshowControlsPanelController *panel = show->controlsPanel();
    const qint32 modeBefore = show->options().intValue(Options::playModeKey);
    const double timeBefore = show->options().doubleValue(Options::playTimeKey);
    // Lets 500 s of the show's time pass before the timed mode is chosen. If those counted, 3900 -
    // 500 = 3400 s would remain, which is under an hour, and the check for 01:05 at the end would
    // fail.
    now += 500;
    answerTimerPanel(1, 5, true, confirm);
    panel->setPlayMode(itemOf(panel->actionMenu(), QStringLiteral("setPlayMode:"), -1));
    // The fields were changed and the sleep box ticked before Cancel was pressed, so this row
    // shows that none of it reaches the show.
    if (!confirm) {
        QCOMPARE(show->options().intValue(Options::playModeKey), modeBefore);
        QCOMPARE(show->options().doubleValue(Options::playTimeKey), timeBefore);
        QVERIFY(!show->sleepAfter());
        return;
    }
    QCOMPARE(show->options().intValue(Options::playModeKey), -1);
    // 1 hour and 5 minutes are 3600 + 300 seconds.
    QCOMPARE(show->options().doubleValue(Options::playTimeKey), 3900.0);
    QVERIFY(show->sleepAfter());
    // The clock starts over: the whole time is left.
    QVERIFY(show->timeRemainingText().contains(QStringLiteral("01:05")));
}

void TLSlideshowControlsPanelControllerTest::menusFollowTheShow()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startShow(files);
    QVERIFY(show);
    TLSlideshowControlsPanelController *panel = show->controlsPanel();
    // Set straight on the options, past the panel's own actions, so the menu can learn of the
    // values only by asking the show.
    show->options().setValue(Options::playModeKey, 0);
    show->options().setValue(Options::playTimeKey, 5400.0);
    show->options().setValue(Options::transitionTypeKey, 2);
    show->setSleepAfter(true);
    platform::Menu *menu = panel->actionMenu();
    // Validation brings each item's state and title up to date, so it has to run before they are
    // compared below. Separators have nothing to validate.
    for (QAction *action : menu->actions()) {
        auto *item = qobject_cast<platform::MenuItem *>(action);
        if (item && !item->isSeparator())
            QVERIFY(panel->validateMenuItem(item));
    }
    QCOMPARE(itemOf(menu, QStringLiteral("setPlayMode:"), 0)->state(), platform::MenuItem::State::On);
    QCOMPARE(itemOf(menu, QStringLiteral("setPlayMode:"), 1)->state(), platform::MenuItem::State::Off);
    QCOMPARE(itemOf(menu, QStringLiteral("setPlayMode:"), -1)->title(), QStringLiteral("Play For \u26A101:30\u2026"));
    QCOMPARE(itemOf(menu, QStringLiteral("setTransitionType:"), 2)->state(), platform::MenuItem::State::On);
    QCOMPARE(itemOf(menu, QStringLiteral("setTransitionType:"), 0)->state(), platform::MenuItem::State::Off);
    // quickOptions() starts the show with soundtrack index -1, and the item's tag is that index.
    QCOMPARE(itemOf(menu, QStringLiteral("setSoundtrackStatus:"), -1)->state(), platform::MenuItem::State::On);
    platform::MenuItem *end = itemOf(menu, TLSlideshowAction::endSlideshow, 0);
    QVERIFY(end);
    QCOMPARE(end->target(), show);
    // The panel's buttons send to the show.
    QCOMPARE(panel->infoButton()->target(), show);
    QCOMPARE(panel->quickLookButton()->action(), QStringLiteral("showQuickLookPopover:"));
}

void TLSlideshowControlsPanelControllerTest::rotateButtonFollowsOption()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startShow(files);
    QVERIFY(show);
    TLSlideshowControlsPanelController *panel = show->controlsPanel();
    QCOMPARE(panel->rotateButton()->action(), TLSlideshowAction::rotateLeft);
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    // Stands in for pressing the Option key. The button's action is compared right after, so the
    // panel has to react during the post itself.
    center->post(TLOptionKeyStateChanged, nullptr, {{QStringLiteral("state"), true}});
    QCOMPARE(panel->rotateButton()->action(), TLSlideshowAction::rotateRight);
    center->post(TLOptionKeyStateChanged, nullptr, {{QStringLiteral("state"), false}});
    QCOMPARE(panel->rotateButton()->action(), TLSlideshowAction::rotateLeft);
    // Toggling the file row flips its disclosure sign.
    QCOMPARE(panel->fileOptionsDisclosureStatus(), QStringLiteral("\u25B8"));
    panel->toggleFileOptions();
    QCOMPARE(panel->fileOptionsDisclosureStatus(), QStringLiteral("\u25BE"));
}

void TLSlideshowControlsPanelControllerTest::soundtrackAddedAndDroppedOnFailure()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    const QString music = QDir(files.folder(QStringLiteral("music"))).filePath(QStringLiteral("tune.m4a"));
    // Makes a real two-second sound file, because the soundtrack has to be read successfully
    // before it is listed.
    QVERIFY(tl::test::makeMovie(music, {"-f", "lavfi", "-i", "sine=frequency=440:duration=2"}));
    TLSlideshow *show = startShow(files);
    QVERIFY(show);
    TLSlideshowControlsPanelController *panel = show->controlsPanel();
    QStringList offered;
    // Answers the file panel in place of a user: it notes the file types offered and picks the
    // tune. It captures local variables by reference, so it is removed as soon as
    // addSoundtrackFile() returns.
    platform::SavePanel::setTestRunner([&](platform::SavePanel &open) {
        offered = open.allowedFileTypes;
        open.directory = QFileInfo(music).path();
        open.choose({music});
        return int(platform::SavePanel::OK);
    });
    panel->addSoundtrackFile();
    platform::SavePanel::setTestRunner({});
    QCOMPARE(offered, QStringList{QStringLiteral("public.audio")});
    QVERIFY(!TLPreferences::objectForKey(LastSoundtrackDirectory).toByteArray().isEmpty());
    // Listed, chosen and in the menu once it is read.
    QTRY_COMPARE_WITH_TIMEOUT(show->soundtrack()->index(), 0, 10000);
    // The file's place in the list is the item's tag, so the first file added has tag 0.
    platform::MenuItem *entry = itemOf(panel->actionMenu(), QStringLiteral("setSoundtrackStatus:"), 0);
    QVERIFY(entry);
    QVERIFY(entry->title().contains(QStringLiteral("tune")));

    // A file that fails to load leaves the list and the menu.
    platform::NotificationCenter::defaultCenter()->post(TLSoundtrackFileFailedToLoad, show->soundtrack(),
                                                        {{QStringLiteral("index"), 0}});
    QVERIFY(!itemOf(panel->actionMenu(), QStringLiteral("setSoundtrackStatus:"), 0));
    QVERIFY(show->options().value(Options::soundtrackBookmarksKey).toList().isEmpty());
    // init() does not reset this key, so the test clears it itself to keep the folder from
    // reaching later tests.
    TLPreferences::restoreDefaultValueForKey(LastSoundtrackDirectory);
}

void TLSlideshowControlsPanelControllerTest::buttonsDrawTheirState()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startShow(files);
    QVERIFY(show);
    TLSlideshowControlsPanelController *panel = show->controlsPanel();
    QVERIFY(panel);
    const QColor background = panel->window()->palette().color(QPalette::Window);
    // Paints a button onto a canvas already filled with the window's colour. DrawChildren is
    // passed without DrawWindowBackground, so Qt does not paint the button's background, and what
    // differs from the fill is what the button drew.
    const auto drawn = [&](QWidget *button) {
        QImage canvas(button->size(), QImage::Format_ARGB32);
        canvas.fill(background);
        button->render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
        return canvas;
    };

    // The file-options disclosure shows its triangle, and a different one when opened.
    auto *disclosure = panel->window()->findChild<TLBorderlessButton *>(QStringLiteral("fileOptionsButton"));
    QVERIFY(disclosure);
    const QImage closed = drawn(disclosure);
    // Asked before the comparison, because a button that drew nothing at first would still count
    // as changed once anything appeared.
    QVERIFY(tl::test::inkColumns(closed, closed.rect(), background) >= 3);
    panel->toggleFileOptions();
    QVERIFY(drawn(disclosure) != closed);

    // The pause button turns into a play button while the show is paused, and back.
    TLBorderlessButton *pause = panel->pauseButton();
    QVERIFY(!show->paused());
    const QImage playing = drawn(pause);
    QVERIFY(tl::test::inkColumns(playing, playing.rect(), background) >= 3);
    show->togglePause();
    QVERIFY(show->paused());
    QVERIFY(drawn(pause) != playing);
    show->togglePause();
    // The whole image must match pixel for pixel, so returning to play may leave no trace of the
    // paused look.
    QCOMPARE(drawn(pause), playing);
}

void TLSlideshowControlsPanelControllerTest::controlsStayOffTheScreenUntilTheMouseMoves()
{
    using Autohiding = TLAutohidingWindowController;
    // As on a desktop without a compositing manager, where a window at alpha 0 still shows.
    platform::WindowAnimator::setFakeWindowSystemShowsAlpha(false);
    // The setting above comes before the show starts, so the panel is created under it; cleanup()
    // takes it back. With alpha ignored, hiding has to take the window off the screen, which is
    // why the test looks at isVisible().
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startShow(files);
    QVERIFY(show);
    platform::Window *panel = show->controlsPanel()->window();
    // The mouse rests on the picture, far from the controls, and does not move after Start.
    const platform::Rect screen = show->window()->screen()->frame();
    // Ten in from the left and ten below the top, since y grows upwards here. QCursor counts from
    // the top, so the point is converted first, as a rectangle without size.
    QCursor::setPos(
        platform::Screen::toQtGlobal(platform::Rect(screen.minX() + 10, screen.maxY() - 10, 0, 0)).topLeft());
    QVERIFY(!panel->isVisible());
    for (int check = 0; check < 3; ++check) {
        // Jumps to the moment the next check is due, so that poll() has something to do. std::max
        // keeps the clock from running backwards if that moment has already passed.
        now = std::max(now, Autohiding::nextCheckDate());
        Autohiding::poll();
        QVERIFY(!panel->isVisible());
    }

    // A movement brings them; the first check two seconds later takes them off again.
    Autohiding::mouseMoved();
    QVERIFY(panel->isVisible());
    // At 1.9 s after the movement the panel must still be there, and the further 0.1 s completes
    // the two seconds. The two polls pin the limit from both sides.
    now += 1.9;
    Autohiding::poll();
    QVERIFY(panel->isVisible());
    now += 0.1;
    Autohiding::poll();
    QVERIFY(!panel->isVisible());
}
