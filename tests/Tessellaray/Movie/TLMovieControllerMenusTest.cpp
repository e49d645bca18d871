/*
 * Opens small generated movies in windows and checks which menu commands they offer, enable and
 * mark. Items are found by action name, validated against a movie controller and then triggered or
 * pressed as shortcuts, after which the rate, volume, mute state or popover is read back. The
 * tests share one temporary folder and one set of movie windows, made in initTestCase and dropped
 * in cleanupTestCase. Tests that send keys first show their window and wait for it to be active.
 */
#include "tests/Tessellaray/Movie/TLMovieControllerMenusTest.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Metadata/TLInfoPopover.h"
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"
#include "Tessellaray/Source/Movie/TLChapterMenuDelegate.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "tests/Support/TestMovies.h"
#include "tests/Tessellaray/Image/ProgramMainMenu.h"
#include "tests/Tessellaray/Movie/MovieWindows.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// The actions of the menu's tree, depth first, with "-" for separators.
QStringList actionsOf(platform::Menu *menu)
{
    // Submenus are flattened into the list, so a command is found at any depth, and the order is
    // that of the menu read from top to bottom.
    QStringList actions;
    for (platform::MenuItem *item : menu->items()) {
        if (item->isSeparator())
            actions << QStringLiteral("-");
        else if (item->submenu())
            actions << actionsOf(item->submenu());
        else
            actions << item->actionName();
    }
    return actions;
}

// True also for a separator at either end of the menu, not just for two in a row. It looks at this
// menu's own items and does not go into submenus.
bool hasDoubledSeparators(platform::Menu *menu)
{
    const QList<platform::MenuItem *> items = menu->items();
    // An empty list has no first or last item to ask, so it has to be answered before the checks
    // below.
    if (items.isEmpty())
        return false;
    if (items.first()->isSeparator() || items.last()->isSeparator())
        return true;
    for (qsizetype i = 1; i < items.size(); ++i) {
        if (items[i]->isSeparator() && items[i - 1]->isSeparator())
            return true;
    }
    return false;
}

} // namespace

TLMovieControllerMenusTest::TLMovieControllerMenusTest() = default;
TLMovieControllerMenusTest::~TLMovieControllerMenusTest() = default;

void TLMovieControllerMenusTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    TLApplication::initializeClass();
    // Set before a document is opened, so the movies run without a picture or sound device.
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
    m_windows = std::make_unique<tl::test::MovieWindows>(m_folder.path());
}

void TLMovieControllerMenusTest::cleanupTestCase()
{
    // The windows go here, while the application still runs, and before the folder that holds
    // their files.
    m_windows.reset();
}

void TLMovieControllerMenusTest::contextMenuOffersWhatTheMovieHas()
{
    const QStringList zoom{TLMovieAction::makeBigger, TLMovieAction::makeSmaller,
                           TLMovieAction::fillScreen, TLMovieAction::makeFullSize,
                           TLMovieAction::rotateLeft, TLMovieAction::removeTransformations};
    const QStringList file{TLAction::setFileLabel, TLAction::setFileRating, TLAction::revealFileInFinder};
    const QStringList time{TLMovieAction::toggleLoop, TLMovieAction::togglePlaySelectionOnly,
                           TLMovieAction::setTimeAndSelection};
    // QVERIFY returns from the function it stands in, which is this lambda. A failed check is
    // recorded as a failure of the test, but the lines after the call still run.
    const auto check = [](platform::Menu *menu, const QStringList &present, const QStringList &absent) {
        QVERIFY(menu);
        const QStringList actions = actionsOf(menu);
        for (const QString &action : present)
            QVERIFY2(actions.contains(action), qPrintable(action));
        for (const QString &action : absent)
            QVERIFY2(!actions.contains(action), qPrintable(action));
        QVERIFY(!hasDoubledSeparators(menu));
    };

    TLMovieController *picture = m_windows->open(QStringLiteral("menu.mp4"), 160, 120, 1, false);
    QVERIFY(picture);
    check(picture->menu(), zoom + file + time, {});

    const QString soundPath = m_folder.filePath(QStringLiteral("menu.m4a"));
    // The source is a generated sine tone of 440 Hz lasting one second, so the file has sound and
    // a length but no picture. That is why the zoom group moves to the absent list below.
    QVERIFY(tl::test::makeMovie(soundPath, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                            QStringLiteral("sine=frequency=440:duration=1")}));
    TLMovieController *sound = m_windows->openFile(soundPath);
    QVERIFY(sound);
    check(sound->menu(), file + time, zoom);

    // Untitled and without a movie: neither a file, a picture nor a length.
    TLMovieDocument untitled;
    untitled.setFileType(QStringLiteral("mov"));
    untitled.makeWindowControllers();
    // value(0) gives null when no window controller was made, so the check below fails cleanly
    // instead of reading past the list.
    auto *empty = qobject_cast<TLMovieController *>(untitled.windowControllers().value(0));
    QVERIFY(empty);
    // Play and the controls command remain in the menu even without a movie, while the three
    // groups are left out.
    check(empty->menu(), {TLMovieAction::togglePlay, TLMovieAction::toggleMovieController},
          zoom + file + time);
    // The document lives on the stack, so it is closed while it still exists and before the
    // function returns.
    untitled.close();
}

void TLMovieControllerMenusTest::windowMenuMarksAPlayingMovie()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("mark.mp4"), 160, 120, 5, false);
    QVERIFY(controller);
    QVERIFY(controller->imageForWindowMenu().isNull());
    controller->transport()->play(true);
    // The transport may report playing a little after it was told to, so the state is polled
    // before the mark is read.
    QTRY_VERIFY(controller->transport()->playing());
    const QIcon mark = controller->imageForWindowMenu();
    QVERIFY(!mark.isNull());
    // A triangle pointing right: filled at the left edge's middle, empty at the right corners.
    const QImage picture = mark.pixmap(QSize(10, 10), 2.0).toImage();
    // The icon is drawn for 10 by 10 points at a ratio of 2, at most 20 pixels wide, so column 4
    // lies near the left edge and the middle row crosses the triangle there.
    QVERIFY(qAlpha(picture.pixel(4, picture.height() / 2)) > 0);
    QCOMPARE(qAlpha(picture.pixel(picture.width() - 1, 0)), 0);
    QCOMPARE(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 0);
    controller->transport()->play(false);
    QTRY_VERIFY(!controller->transport()->playing());
    // The mark follows the playing state both ways: it is null again once the movie has stopped.
    QVERIFY(controller->imageForWindowMenu().isNull());
}

void TLMovieControllerMenusTest::movieMenuOffersTheSheetsAndChapters()
{
    ProgramMainMenu program;
    QVERIFY(program.isLoaded());
    platform::MenuItem *next = program.itemWithAction(TLMovieAction::goToNextChapter);
    QVERIFY(next);
    // The Movie menu is reached through one of its known commands, so the test depends neither on
    // its title nor on its place in the menu bar.
    platform::Menu *movieMenu = next->parentMenu();
    QVERIFY(movieMenu);
    // Taken before any chapters are added, because the comparisons further down use it as the
    // menu's own content.
    const QStringList own = actionsOf(movieMenu);
    const QStringList sheets{TLMovieAction::setTimeAndSelection, TLMovieAction::createContactSheet,
                             TLMovieAction::createAnimatedGIF};
    for (const QString &action : sheets)
        QVERIFY2(own.contains(action), qPrintable(action));
    TLChapterMenuDelegate::installInMainMenu();
    QVERIFY(movieMenu->delegate());

    // The sheets follow what the movie has: a picture for the contact sheet, and a selection
    // as well for the animated GIF.
    TLMovieController *controller = m_windows->openFile(m_windows->chaptersMovie());
    QVERIFY(controller);
    // The chapters may arrive after the window has opened, so their count is waited for.
    QTRY_COMPARE(controller->tracks()->chapterCount(), 3);
    // Finds the item by its action and lets the window validate it. A missing item also gives
    // false, which is why the presence of the sheet commands was checked first. The controller is
    // captured by reference, so the lambda follows a later change of that variable.
    const auto enabled = [&](const QString &action) {
        for (platform::MenuItem *item : movieMenu->items()) {
            if (item->actionName() == action)
                return controller->validateMenuItem(item);
        }
        return false;
    };
    QVERIFY(enabled(TLMovieAction::setTimeAndSelection));
    QVERIFY(enabled(TLMovieAction::createContactSheet));
    // A tip counts when the menu shows tool tips and the tip differs from the item's own text. In
    // other cases the result is an empty string, the same as for a missing item.
    const auto gifTip = [&] {
        for (platform::MenuItem *item : movieMenu->items()) {
            if (item->actionName() == TLMovieAction::createAnimatedGIF)
                return movieMenu->toolTipsVisible() && item->toolTip() != item->text() ? item->toolTip() : QString();
        }
        return QString();
    };
    // An empty selection leaves the movie's picture as it is, so the missing selection is what
    // disables the animated GIF.
    controller->movie()->setSelection({});
    QVERIFY(!enabled(TLMovieAction::createAnimatedGIF));
    // Disabled, it says what it waits for.
    QVERIFY2(gifTip().contains(QStringLiteral("I key")) && gifTip().contains(QStringLiteral("O key")), qPrintable(gifTip()));
    // Times are a value over a time scale, and a range is a start and a length: 600/600 twice
    // selects from 1 s to 2 s.
    controller->movie()->setSelection({platform::MediaTime{600, 600, 0}, platform::MediaTime{600, 600, 0}});
    QTRY_VERIFY(controller->hasSelection());
    QVERIFY(enabled(TLMovieAction::createAnimatedGIF));
    // Validation just before this has enabled the item, and the explanation is gone with it.
    QVERIFY(gifTip().isEmpty());

    // The chapters come after all of the menu's own items, however many there are, and an
    // opening replaces what the last one added.
    controller->window()->show();
    // Called twice on purpose: if the second opening added to the first, the list would hold six
    // chapters and two separators.
    movieMenu->delegate()->menuNeedsUpdate(movieMenu);
    movieMenu->delegate()->menuNeedsUpdate(movieMenu);
    // One separator and three chapter items, matching the three chapters waited for above.
    const QStringList withChapters = own + QStringList{QStringLiteral("-"), TLMovieAction::setChapter,
                                                       TLMovieAction::setChapter, TLMovieAction::setChapter};
    QCOMPARE(actionsOf(movieMenu), withChapters);
    QCOMPARE(movieMenu->items().last()->title(), QStringLiteral("Blue"));

    // With no movie window in front only the menu's own items stay.
    controller->window()->hide();
    // With the window hidden the delegate takes its earlier chapters out again and adds neither
    // chapters nor a separator.
    movieMenu->delegate()->menuNeedsUpdate(movieMenu);
    QCOMPARE(actionsOf(movieMenu), own);

    // A sound-only movie offers neither sheet of pictures.
    const QString soundPath = m_folder.filePath(QStringLiteral("sheets.m4a"));
    QVERIFY(tl::test::makeMovie(soundPath, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                            QStringLiteral("sine=frequency=440:duration=1")}));
    // The variable is reused, so the enabled lambda now asks the window of the sound-only movie.
    controller = m_windows->openFile(soundPath);
    QVERIFY(controller);
    QVERIFY(!enabled(TLMovieAction::createContactSheet));
    QVERIFY(!enabled(TLMovieAction::createAnimatedGIF));
}

void TLMovieControllerMenusTest::rateStepsAlongTheLadderByItsKeys()
{
    const ProgramMainMenu program;
    QVERIFY(program.isLoaded());
    platform::MenuItem *faster = program.itemWithAction(TLMovieAction::increaseRate);
    platform::MenuItem *slower = program.itemWithAction(TLMovieAction::decreaseRate);
    QVERIFY(faster && slower);
    // Both rate commands sit in the same menu as the chapter commands.
    QCOMPARE(faster->parentMenu(), program.itemWithAction(TLMovieAction::goToNextChapter)->parentMenu());
    TLMovieController *controller = m_windows->open(QStringLiteral("rate.mp4"), 160, 120, 2, false);
    QVERIFY(controller);
    // A known starting rung, since the expected values below are counted from 1.
    controller->transport()->setPreferredRate(1.0f);
    controller->window()->show();
    controller->window()->activateWindow();
    // Shortcuts are delivered to the active window, so a key sent before activation would change
    // nothing.
    QVERIFY(QTest::qWaitForWindowActive(controller->window()));
    // Presses whatever shortcut the item has now, so the test does not depend on particular keys.
    // An item without a shortcut fails here.
    const auto press = [&](platform::MenuItem *item) {
        const QKeySequence keys = item->shortcut();
        QVERIFY(!keys.isEmpty());
        QTest::keySequence(controller->window(), keys);
    };

    press(faster);
    QCOMPARE(controller->transport()->preferredRate(), 1.25f);
    press(faster);
    QCOMPARE(controller->transport()->preferredRate(), 1.5f);
    // The rate is shown in the window's title with the half as one character, 1½x for 1.5.
    QVERIFY(controller->window()->title().contains(QStringLiteral("[1\u00bdx]")));
    // Three steps down from 1.5 pass 1.25 and 1 and end at 0.875.
    press(slower);
    press(slower);
    press(slower);
    QCOMPARE(controller->transport()->preferredRate(), 0.875f);
    // The ends of the ladder: past them the keys change nothing and the items are disabled.
    for (int step = 0; step < 12; ++step)
        press(faster);
    // Twelve presses are enough to get from 0.875 to the top, and those left over leave the rate
    // at 8.
    QCOMPARE(controller->transport()->preferredRate(), 8.0f);
    QVERIFY(!controller->validateMenuItem(faster));
    QVERIFY(controller->validateMenuItem(slower));
    // The same number of presses covers the whole ladder from 8 down to 0.125.
    for (int step = 0; step < 12; ++step)
        press(slower);
    QCOMPARE(controller->transport()->preferredRate(), 0.125f);
    QVERIFY(!controller->validateMenuItem(slower));
    // A rate between the rungs goes to the next rung either way.
    controller->transport()->setPreferredRate(1.1f);
    press(faster);
    QCOMPARE(controller->transport()->preferredRate(), 1.25f);
    // The press before moved the rate to 1.25, so it is put back between the rungs before trying
    // the other direction.
    controller->transport()->setPreferredRate(1.1f);
    press(slower);
    QCOMPARE(controller->transport()->preferredRate(), 1.0f);
    controller->window()->hide();
}

void TLMovieControllerMenusTest::soundCommandsFollowTheMovie()
{
    const ProgramMainMenu program;
    QVERIFY(program.isLoaded());
    platform::MenuItem *mute = program.itemWithAction(TLMovieAction::toggleMute);
    platform::MenuItem *louder = program.itemWithAction(TLMovieAction::increaseVolume);
    platform::MenuItem *quieter = program.itemWithAction(TLMovieAction::decreaseVolume);
    QVERIFY(mute && louder && quieter);
    // This movie has sound, which the mute and volume commands need in order to be enabled.
    TLMovieController *controller = m_windows->open(QStringLiteral("sound.mp4"), 160, 120, 2, true);
    QVERIFY(controller);
    // Volume and mute are set first, because the steps below are checked against exact values.
    controller->transport()->setVolume(1.0f);
    controller->setMuted(false);
    controller->window()->show();
    controller->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(controller->window()));

    QVERIFY(!mute->shortcut().isEmpty());
    QTest::keySequence(controller->window(), mute->shortcut());
    QVERIFY(controller->transport()->muted());
    // Validating the item is what brings its check mark up to date, so it comes before the state
    // is read.
    QVERIFY(controller->validateMenuItem(mute));
    QCOMPARE(mute->state(), platform::MenuItem::State::On);
    QTest::keySequence(controller->window(), mute->shortcut());
    QVERIFY(!controller->transport()->muted());
    QVERIFY(controller->validateMenuItem(mute));
    QCOMPARE(mute->state(), platform::MenuItem::State::Off);
    louder->parentMenu()->update();
    // One step is 0.25: up from 1 gives 1.25, and two steps down from there give 0.75.
    louder->trigger();
    QCOMPARE(controller->transport()->volume(), 1.25f);
    quieter->trigger();
    quieter->trigger();
    QCOMPARE(controller->transport()->volume(), 0.75f);
    controller->window()->hide();

    // A movie without sound has nothing to make louder or to mute.
    TLMovieController *silent = m_windows->open(QStringLiteral("silent.mp4"), 160, 120, 2, false);
    QVERIFY(silent);
    // The same three items are now validated by the silent movie's window: validation depends on
    // the controller asked, not on the item.
    for (platform::MenuItem *item : {mute, louder, quieter})
        QVERIFY2(!silent->validateMenuItem(item), qPrintable(item->actionName()));
}

void TLMovieControllerMenusTest::showInfoOpensTheInfoPopoverByItsKey()
{
    const ProgramMainMenu program;
    QVERIFY(program.isLoaded());
    platform::MenuItem *info = program.itemWithAction(TLAction::showInfoPopover);
    QVERIFY(info);
    QCOMPARE(info->parentMenu()->title(), QStringLiteral("View"));
    QVERIFY(!info->shortcut().isEmpty());
    // As the program's start-up does.
    TLMetadataServices popovers;
    // Declared after popovers, so it is destroyed first and does not outlive the service it points
    // to.
    const TLService<TLPopoverService>::Replacement installed(&popovers);
    TLMovieController *controller = m_windows->open(QStringLiteral("info.mp4"), 160, 120, 1, false);
    QVERIFY(controller);
    controller->window()->show();
    controller->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(controller->window()));
    // Validated before the key is sent, as the shortcut is meant for a command that is enabled.
    QVERIFY(controller->validateMenuItem(info));
    QTest::keySequence(controller->window(), info->shortcut());
    // The popover may open and close with a delay, so both states are polled.
    QTRY_VERIFY(controller->infoPopover());
    // The same command closes it.
    QTest::keySequence(controller->window(), info->shortcut());
    QTRY_VERIFY(!controller->infoPopover());
    controller->window()->hide();
}
