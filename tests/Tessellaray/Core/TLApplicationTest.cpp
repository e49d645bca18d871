/*
 * Tests how the shared application object prepares and migrates preferences, orders and closes
 * document windows, validates and routes menu commands, and launches and quits. Tests that need
 * them create document windows, put one recorder in place of several services and script the
 * answers to alerts, then compare recorded calls, titles or stored values. Qt Test runs init and
 * cleanup around each test and data row, so each starts from empty stored preferences and freshly
 * registered defaults. The application, the document controller and the alert responder outlive a
 * single test, so changes to them have to be put back.
 */
#include "tests/Tessellaray/Core/TLApplicationTest.h"

#include "Platform/Actions/ModifierFlags.h"

#include "Platform/Events/IdleTimer.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Screens/Screen.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include "Platform/Desktop/LauncherBadge.h"
#include "Platform/Documents/Document.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/MainMenuWindow.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLHelpBook.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLWindowMenuDelegate.h"
#include "tests/Tessellaray/Core/WindowFixtures.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

using platform::MenuItem;
using platform::Screen;
using platform::UserDefaults;

namespace {

// These literal keys are stored by the migration rows and looked up again in the persistent
// domain. A changed letter would leave the stored value in place and fail the upgrade row.
const QString imageToolbar = QStringLiteral("NSToolbar Configuration com.tessellaray.Tessellaray.imageToolbarV2");
const QString movieToolbar = QStringLiteral("NSToolbar Configuration com.tessellaray.Tessellaray.movieToolbarV2");
const QString browserToolbar = QStringLiteral("NSToolbar Configuration com.tessellaray.Tessellaray.browserToolbarV2");
const QString slideshowFrame = QStringLiteral("NSWindow Frame SlideshowControlsPanel");
// No real print format is needed, as the rows only compare these bytes raw or gzip-compressed.
const QByteArray printInfo("archived print information");

void resetStoredPreferences()
{
    // Replaces the whole stored domain of the program with an empty one. Registered factory values
    // are held in a separate domain and are not emptied here.
    UserDefaults::standard().setPersistentDomain({}, platform::Bundle::identifier());
}

// Builds a stored slideshow dictionary with just two sub-keys; slideshow(4, 5) means transition
// type 4 and sorting 5.
QVariantMap slideshow(qint64 transitionType, qint64 sorting)
{
    return {{QStringLiteral("transitionType"), transitionType}, {QStringLiteral("sorting"), sorting}};
}

} // namespace

void TLApplicationTest::init()
{
    // The screens come first because initializeClass derives the default thumbnail size from their
    // scale; a single screen of scale 1.0 gives the same start on every machine.
    Screen::setFakeScreens({Screen(1.0)});
    // Stored values must be gone before initializeClass runs, since it also completes dictionaries
    // that it finds in the store.
    resetStoredPreferences();
    TLApplication::initializeClass();
}

void TLApplicationTest::cleanup()
{
    // A failed check returns from a test at once and skips its own closing calls, so windows left
    // open are closed here.
    closeAllDocumentWindows();
    TLPreferences::restoreDefaultValueForKey(SortWindowMenuAlphabetically);
    Screen::clearFakeScreens();
}

void TLApplicationTest::factoryDefaultsHaveEveryKeyTheStartNeeds()
{
    const QVariantMap factory = TLApplication::factoryDefaults();
    for (const QString &key : {ThumbnailSize, ThumbnailQuality, SlideshowOptions, UseAppleRemote,
                               UseSystemWindowCyclingHotKey, SortWindowMenuAlphabetically,
                               PlaySoundInBackground, EnableSpeechRecognition, ImageAdjustmentPanelOpen,
                               KeywordsPanelOpen, DestinationFoldersPanelOpen, MovieAnimationMaximumSeconds})
        QVERIFY2(factory.contains(key), qPrintable(key));
    // The sub-keys are checked too, because completing an older stored dictionary can only add
    // what the factory dictionary holds.
    const QVariantMap options = factory.value(SlideshowOptions).toMap();
    QVERIFY(options.contains(QStringLiteral("transitionType")));
    QVERIFY(options.contains(QStringLiteral("sorting")));
    // Nothing is stored at this point, so the lookup has to fall through to the registered factory
    // value.
    QCOMPARE(TLPreferences::intForKey(ThumbnailSize), factory.value(ThumbnailSize).toInt());
}

void TLApplicationTest::highResolutionScreenRaisesThumbnailSize()
{
    // One screen of scale 2.0 among several is enough to raise the size, even when it is not the
    // first.
    Screen::setFakeScreens({Screen(1.0), Screen(2.0)});
    // init has already registered the defaults for a 1.0 screen, so they must be computed again
    // for the new screens.
    TLApplication::initializeClass();
    QCOMPARE(TLApplication::factoryDefaults().value(ThumbnailSize).toLongLong(), 512);
    // The raised size has to arrive in the registered defaults as well as in the computed map,
    // since ordinary lookups end there.
    QCOMPARE(UserDefaults::standard().registrationDomain().value(ThumbnailSize).toLongLong(), 512);
    QCOMPARE(TLPreferences::intForKey(ThumbnailSize), 512);
}

void TLApplicationTest::dictionaryPreferencesGainMissingSubKeys()
{
    const QVariantMap factory = TLApplication::factoryDefaults().value(SlideshowOptions).toMap();
    // An older version stored fewer sub-keys, one of its own, and its own values.
    TLPreferences::setObject(QVariantMap{{QStringLiteral("transitionType"), qint64(5)},
                                         {QStringLiteral("retired"), QStringLiteral("kept")}},
                             SlideshowOptions);
    // Merges one level down: the stored 5 wins over the factory's transition type, "retired"
    // survives though the factory has no such sub-key, and the absent "sorting" is filled in.
    TLApplication::initializeClass();
    const QVariantMap completed = TLPreferences::objectForKey(SlideshowOptions).toMap();
    QCOMPARE(completed.value(QStringLiteral("transitionType")).toLongLong(), 5);
    QCOMPARE(completed.value(QStringLiteral("retired")).toString(), QStringLiteral("kept"));
    QCOMPARE(completed.value(QStringLiteral("sorting")), factory.value(QStringLiteral("sorting")));

    // A stored value that is no dictionary gives way to the factory dictionary.
    TLPreferences::setObject(QStringLiteral("garbage"), SlideshowOptions);
    TLApplication::initializeClass();
    QCOMPARE(TLPreferences::objectForKey(SlideshowOptions).toMap(), factory);
}

void TLApplicationTest::migration_data()
{
    // The build stored by the previous launch, where 0 means that none is stored; "build" is the
    // one that starts now.
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("build");
    QTest::addColumn<QVariantMap>("stored");
    // Keys whose stored value must be the given one afterwards; an invalid value: not stored.
    QTest::addColumn<QVariantMap>("expected");

    // What the store holds after a reset of the slideshow options: transition type 1 and sorting
    // 0.
    const QVariantMap factoryOptions = slideshow(1, 0);
    // The migrated data is compared with this byte for byte, so the compression has to give the
    // same output for the same input.
    const QByteArray compressed = TLData::dataCompressedWithGZIP(printInfo);
    // One store with something for many migration steps to act on. The rows that use it differ
    // only in their two build numbers, so differences in the outcome come from those.
    const QVariantMap everything{
        {imageToolbar, QStringLiteral("i")}, {movieToolbar, QStringLiteral("m")},
        {browserToolbar, QStringLiteral("b")}, {slideshowFrame, QStringLiteral("{{0, 0}, {1, 1}}")},
        {ThumbnailSize, qint64(128)}, {ThumbnailQuality, 0.5},
        {DefaultBrowserSortCriterion, qint64(3)}, {QStringLiteral("BrowserPrintInfo"), printInfo},
        {QStringLiteral("ImagePrintInfo"), printInfo}, {BrowserContactSheetSettings, QVariantMap()},
        {SlideshowOptions, slideshow(4, 5)}};

    // Without a stored build the old values stay as they are, even the uncompressed print
    // information, and only the launch build is written.
    QTest::newRow("first launch runs nothing")
        << 0 << 1200 << everything
        << QVariantMap{{imageToolbar, QStringLiteral("i")}, {ThumbnailSize, qint64(128)},
                       {QStringLiteral("BrowserPrintInfo"), printInfo},
                       {SlideshowOptions, slideshow(4, 5)}, {LastLaunchBuild, qint64(1200)}};
    // Print information ends up in neither form: the old keys go, and a newer build does not keep
    // the compressed data either.
    QTest::newRow("upgrade from 150")
        << 150 << 1200 << everything
        << QVariantMap{{imageToolbar, QVariant()}, {movieToolbar, QVariant()}, {browserToolbar, QVariant()},
                       {slideshowFrame, QVariant()}, {ThumbnailSize, QVariant()},
                       {ThumbnailQuality, QVariant()}, {DefaultBrowserSortCriterion, QVariant()},
                       {BrowserContactSheetSettings, QVariant()},
                       {QStringLiteral("BrowserPrintInfo"), QVariant()},
                       {BrowserPrintInfoData, QVariant()}, {ImagePrintInfoData, QVariant()},
                       {SlideshowOptions, factoryOptions}, {LastLaunchBuild, qint64(1200)}};
    // Starting 250 after 300 separates two steps. The conversion still runs, but the step that
    // drops print data needs a newer build, so the compressed result stays visible. The toolbar
    // key goes, while the thumbnail size and slideshow options stay.
    QTest::newRow("older build converts print information and keeps it")
        << 300 << 250 << everything
        << QVariantMap{{QStringLiteral("BrowserPrintInfo"), QVariant()},
                       {QStringLiteral("ImagePrintInfo"), QVariant()},
                       {BrowserPrintInfoData, compressed}, {ImagePrintInfoData, compressed},
                       {ThumbnailSize, qint64(128)}, {slideshowFrame, QStringLiteral("{{0, 0}, {1, 1}}")},
                       {SlideshowOptions, slideshow(4, 5)}, {imageToolbar, QVariant()},
                       {LastLaunchBuild, qint64(250)}};
    // Data already under the new key wins over the old value, yet the old key is still removed.
    // The lower build number again keeps the result from being dropped.
    QTest::newRow("existing print data is not replaced")
        << 300 << 250
        << QVariantMap{{QStringLiteral("BrowserPrintInfo"), printInfo}, {BrowserPrintInfoData, QByteArray("new")}}
        << QVariantMap{{BrowserPrintInfoData, QByteArray("new")}, {QStringLiteral("BrowserPrintInfo"), QVariant()}};
    // With 214 as the last build, a stored transition type of 0 is replaced as well: 0 and 5
    // become 1 and 0.
    QTest::newRow("transition reset only from non-zero before 215")
        << 214 << 1200 << QVariantMap{{SlideshowOptions, slideshow(0, 5)}}
        << QVariantMap{{SlideshowOptions, factoryOptions}};
    // The same kind of upgrade with 300 as the last build leaves 4 and 5 untouched.
    QTest::newRow("from 300 slideshow options stay")
        << 300 << 1200 << QVariantMap{{SlideshowOptions, slideshow(4, 5)}}
        << QVariantMap{{SlideshowOptions, slideshow(4, 5)}};
    // From 1100 the toolbar key stays, while the rows starting at 150 and 300 lose it. Only the
    // print data goes on this upgrade.
    QTest::newRow("any newer build drops print data")
        << 1100 << 1200
        << QVariantMap{{BrowserPrintInfoData, QByteArray("x")}, {ImagePrintInfoData, QByteArray("y")},
                       {imageToolbar, QStringLiteral("i")}}
        << QVariantMap{{BrowserPrintInfoData, QVariant()}, {ImagePrintInfoData, QVariant()},
                       {imageToolbar, QStringLiteral("i")}, {LastLaunchBuild, qint64(1200)}};
}

void TLApplicationTest::migration()
{
    QFETCH(int, last);
    QFETCH(int, build);
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, expected);

    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        TLPreferences::setObject(it.value(), it.key());
    // Leaves the key out altogether for 0, which is how a first launch looks after init has
    // emptied the store.
    if (last != 0)
        TLPreferences::setInt(last, LastLaunchBuild);

    TLApplication::migratePreferencesToBuild(build);

    // Reads the stored domain itself. An ordinary lookup would fall back to the factory value and
    // hide that a key such as ThumbnailSize was removed.
    const QVariantMap domain = UserDefaults::standard().persistentDomainForName(platform::Bundle::identifier());
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        // An invalid variant in the table stands for a key that must be absent, which differs from
        // a key stored with an empty value.
        if (!it.value().isValid())
            QVERIFY2(!domain.contains(it.key()), qPrintable(it.key()));
        else
            QCOMPARE(domain.value(it.key()), it.value());
    }
}

void TLApplicationTest::secondLaunchOfSameBuildRunsNoStep()
{
    const int build = platform::Bundle::buildNumber();
    // One build lower makes the first call an upgrade, which drops the print data; this shows that
    // the step does run before the second call is judged.
    TLPreferences::setInt(build - 1, LastLaunchBuild);
    TLPreferences::setObject(QByteArray("first"), ImagePrintInfoData);
    TLApplication::migratePreferencesToBuild(build);
    QVERIFY(!TLPreferences::objectForKey(ImagePrintInfoData).isValid());

    // Stored anew after the upgrade. The second call finds its own build number recorded, so this
    // value must survive.
    TLPreferences::setObject(QByteArray("second"), ImagePrintInfoData);
    TLApplication::migratePreferencesToBuild(build);
    QCOMPARE(TLPreferences::objectForKey(ImagePrintInfoData).toByteArray(), QByteArray("second"));
    QCOMPARE(TLPreferences::intForKey(LastLaunchBuild), build);
}

// The window list, the window commands and the launch and quit steps.

namespace {

using platform::Window;

// Puts one recorder behind four services, so calls to different services land in one list in their
// true order. The recorder is declared first and therefore destroyed last, after the replacements
// that point to it.
struct CollaboratorsScope
{
    RecordingCollaborators collaborators;
    TLService<TLShortcutsAndSpeechService>::Replacement shortcuts{&collaborators};
    TLService<TLMoviePlaybackService>::Replacement movies{&collaborators};
    TLService<TLSlideshowService>::Replacement slideshows{&collaborators};
    TLService<TLPanelService>::Replacement panels{&collaborators};
    // Responders hold references to a test's locals. Clearing here also covers a test that a
    // failed check ends early.
    ~CollaboratorsScope() { platform::Alert::setTestResponder(nullptr); }
};

QStringList titles(const QList<Window *> &windows)
{
    QStringList result;
    // A window without a title is listed by its document's display name, so such a window must
    // have a controller with a document.
    for (const Window *window : windows)
        result << (window->title().isEmpty() ? window->windowController()->document()->displayName() : window->title());
    return result;
}

// Searches the main menu by action name; the result is null when no item carries the action, so
// callers check it before use.
MenuItem *mainMenuItem(const QString &action)
{
    return TLMenu::itemInMenu(TLApplication::sharedApplication()->mainMenu(), action, 0);
}

} // namespace

void TLApplicationTest::nextWindowFollowsTitleOrder()
{
    // cleanup restores the default, so later tests are not sorted by this setting.
    TLPreferences::setBool(true, SortWindowMenuAlphabetically);
    // Created out of order on purpose. By title the order is A, b9, b10: numbers inside a title
    // count by value, where a plain text comparison would put b10 before b9.
    const QList<DocumentWindow> windows{makeDocumentWindow(QStringLiteral("b10")), makeDocumentWindow(QStringLiteral("A")),
                                        makeDocumentWindow(QStringLiteral("b9"))};
    TLApplication *app = TLApplication::sharedApplication();
    // Starts at the first title, so three steps visit b9 and b10 and then wrap round to A.
    windows.at(1).window->makeKeyAndOrderFront();
    QStringList visited;
    for (int step = 0; step < 3; ++step) {
        app->selectNextWindow(nullptr);
        visited << app->mainWindow()->title();
    }
    QCOMPARE(visited, (QStringList{QStringLiteral("b9"), QStringLiteral("b10"), QStringLiteral("A")}));
    // Stepping back from A wraps the other way, to the last title.
    app->selectPreviousWindow(nullptr);
    QCOMPARE(app->mainWindow()->title(), QStringLiteral("b10"));
    closeDocuments(windows);
}

void TLApplicationTest::nextAndPreviousWindowSkipMinimized()
{
    const QList<DocumentWindow> windows{makeDocumentWindow(QStringLiteral("minimised")),
                                        makeDocumentWindow(QStringLiteral("normal"))};
    windows.at(0).window->miniaturize();
    // Minimizing may take effect only after the window system answers, so the state is polled.
    QTRY_VERIFY(windows.at(0).window->isMiniaturized());
    windows.at(1).window->makeKeyAndOrderFront();
    TLApplication *app = TLApplication::sharedApplication();
    // With the other window minimized there is just one to visit, so both directions must end
    // where they began.
    app->selectNextWindow(nullptr);
    QCOMPARE(app->mainWindow(), windows.at(1).window);
    app->selectPreviousWindow(nullptr);
    QCOMPARE(app->mainWindow(), windows.at(1).window);
    QCOMPARE(app->sortedWindowsIncludingMinimized(true).size(), 2);
    QCOMPARE(app->sortedWindowsIncludingMinimized(false), QList<Window *>{windows.at(1).window});
    closeDocuments(windows);
}

void TLApplicationTest::untitledWindowSortsByDocumentName()
{
    const QList<DocumentWindow> windows{makeDocumentWindow(QStringLiteral("zebra")), makeDocumentWindow(QString()),
                                        makeDocumentWindow(QStringLiteral("apple"))};
    // The name is set after the window was made, so sorting has to read the document's current
    // name; "mango" then falls between "apple" and "zebra".
    windows.at(1).document->setDisplayName(QStringLiteral("mango"));
    const QStringList sorted = titles(TLApplication::sharedApplication()->documentWindowsSortedAlphabetically(true));
    QCOMPARE(sorted, (QStringList{QStringLiteral("apple"), QStringLiteral("mango"), QStringLiteral("zebra")}));
    closeDocuments(windows);
}

void TLApplicationTest::windowListKeepsFirstShowOrder()
{
    TLApplication *app = TLApplication::sharedApplication();
    const QList<DocumentWindow> windows{makeDocumentWindow(QStringLiteral("one")), makeDocumentWindow(QStringLiteral("two"))};
    // Brings the older window to the front. The front window changes, but the list must keep the
    // order in which the windows were first shown.
    windows.at(0).window->makeKeyAndOrderFront();
    QCOMPARE(titles(app->appWindows()), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    QCOMPARE(app->frontDocumentWindow(), windows.at(0).window);
    QCOMPARE(app->windowCount(), 2);
    // A window that was never listed leaves the list and the Window menu alone.
    Window stranger;
    // Fills the menu before counting, so that the comparison is not made against a menu yet to be
    // built.
    TLWindowMenuDelegate::sharedInstance()->menuNeedsUpdate(TLWindowMenuDelegate::sharedInstance()->menu());
    const int itemsBefore = TLWindowMenuDelegate::sharedInstance()->menu()->numberOfItems();
    app->removeWindowsItem(&stranger);
    QCOMPARE(TLWindowMenuDelegate::sharedInstance()->menu()->numberOfItems(), itemsBefore);
    closeDocuments(windows);
    QCOMPARE(app->windowCount(), 0);
}

void TLApplicationTest::windowCyclingKeysGoBothWays()
{
    // The cycling commands act only while this preference is on; the end of the test switches it
    // off to show that.
    TLPreferences::setBool(true, UseSystemWindowCyclingHotKey);
    const QList<DocumentWindow> windows{makeDocumentWindow(QStringLiteral("one")),
                                        makeDocumentWindow(QStringLiteral("two")),
                                        makeDocumentWindow(QStringLiteral("three"))};
    TLApplication *app = TLApplication::sharedApplication();
    windows.at(1).window->makeKeyAndOrderFront();
    // The commands behind Command-` and Command-Shift-~, with the keys held that each needs.
    platform::Menu *hidden = app->hiddenCommandsMenu();
    MenuItem *forward = TLMenu::itemInMenu(hidden, TLAction::cycleWindows, 0);
    MenuItem *backward = TLMenu::itemInMenu(hidden, TLAction::cycleWindowsReversed, 0);
    QVERIFY(forward && backward);
    QVERIFY(backward->keyEquivalentModifierMask() & platform::ModifierShift);
    const auto choose = [app](MenuItem *item) {
        // The window is remembered before the action, since the action changes the key window and
        // the Shift release has to go to the window that got the press.
        QWindow *handle = app->keyWindow()->windowHandle();
        const bool shift = item->keyEquivalentModifierMask() & platform::ModifierShift;
        if (shift)
            QTest::keyPress(handle, Qt::Key_Shift, Qt::ShiftModifier);
        // Sends the action straight from the item, with the item as sender, rather than through
        // the real shortcut.
        app->sendAction(item->actionName(), nullptr, item);
        if (shift)
            QTest::keyRelease(handle, Qt::Key_Shift, Qt::NoModifier);
        return app->mainWindow()->title();
    };
    // From "two" the steps are: forward to three, back to two, back to one, forward to two.
    QCOMPARE(choose(forward), QStringLiteral("three"));
    QCOMPARE(choose(backward), QStringLiteral("two"));
    QCOMPARE(choose(backward), QStringLiteral("one"));
    QCOMPARE(choose(forward), QStringLiteral("two"));

    // Off, the keys do nothing in the program.
    TLPreferences::setBool(false, UseSystemWindowCyclingHotKey);
    // The title must still be "two", where the last step ended.
    QCOMPARE(choose(forward), QStringLiteral("two"));
    // Put back here because this preference is not among those that cleanup restores.
    TLPreferences::restoreDefaultValueForKey(UseSystemWindowCyclingHotKey);
    closeDocuments(windows);
}

void TLApplicationTest::closeAllAsksOnlyForEditedDocuments_data()
{
    // Added to FirstButtonReturn, so 0 is Save, 1 is Cancel and 2 is Don't Save.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("editedStaysOpen");
    QTest::newRow("cancel") << 1 << true;
    QTest::newRow("don't save") << 2 << false;
}

void TLApplicationTest::closeAllAsksOnlyForEditedDocuments()
{
    QFETCH(int, answer);
    QFETCH(bool, editedStaysOpen);
    CollaboratorsScope scope;
    const QList<DocumentWindow> windows{makeDocumentWindow(QStringLiteral("plain")), makeDocumentWindow(QStringLiteral("edited")),
                                        makeDocumentWindow(QStringLiteral("minimised"))};
    // Marks only this document as changed; the other two must not cause a question.
    windows.at(1).document->updateChangeCount(platform::Document::ChangeDone);
    windows.at(2).window->miniaturize();
    QTRY_VERIFY(windows.at(2).window->isMiniaturized());
    QStringList asked;
    bool closingAllWhileAsked = false;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        asked << alert.messageText;
        // Read from inside the question, the only moment when closing all is under way and the
        // test has control.
        closingAllWhileAsked = TLApplication::sharedApplication()->closingAll();
        return platform::Alert::FirstButtonReturn + answer;
    });

    TLApplication::sharedApplication()->performCloseAll(nullptr);

    // One question for three windows, and it names the edited document.
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.first().contains(QStringLiteral("edited")));
    QVERIFY(closingAllWhileAsked);
    // The flag has to fall again after a cancelled run as well as after a completed one.
    QVERIFY(!TLApplication::sharedApplication()->closingAll());
    QVERIFY(windows.at(0).window->isClosed());
    QCOMPARE(!windows.at(1).window->isClosed(), editedStaysOpen);
    // A minimized window is passed over by Close All, whatever the answer.
    QVERIFY(!windows.at(2).window->isClosed());
    // After Cancel the edited document is still open, so a question during the final closing is
    // answered with Don't Save.
    platform::Alert::setTestResponder([](platform::Alert &) { return platform::Alert::FirstButtonReturn + 2; });
    closeDocuments(windows);
}

void TLApplicationTest::menuValidation_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("documentWindows");
    QTest::addColumn<bool>("slideshow");
    QTest::addColumn<bool>("lightbox");
    QTest::addColumn<bool>("enabled");
    // An empty title means that the row does not check it.
    QTest::addColumn<QString>("title");
    QTest::newRow("close all, one window") << TLAction::performCloseAll << 1 << false << false << true << QString();
    // A running slideshow turns the command off when there is one document window, but not when
    // there are two, as the next row shows.
    QTest::newRow("close all, one window, slideshow") << TLAction::performCloseAll << 1 << true << false << false << QString();
    QTest::newRow("close all, two windows, slideshow") << TLAction::performCloseAll << 2 << true << false << true << QString();
    QTest::newRow("next window, none") << TLAction::selectNextWindow << 0 << false << false << false << QString();
    QTest::newRow("start slideshow while one runs") << TLAction::runStartSlideshowPanel << 0 << true << false << false << QString();
    QTest::newRow("start slideshow") << TLAction::runStartSlideshowPanel << 0 << false << false << true << QString();
    // The title is set even while the item is disabled, so validation must choose it before or
    // apart from the enabled state.
    QTest::newRow("lightbox, no document") << TLAction::toggleLightbox << 0 << false << false << false << QStringLiteral("Show Lightbox");
    QTest::newRow("lightbox shown") << TLAction::toggleLightbox << 1 << false << true << true << QStringLiteral("Hide Lightbox");
    QTest::newRow("snapshot unavailable") << TLAction::takeSnapshot << 1 << false << false << false << QString();
    // The menu has the item, but no object in the responder chain handles its action, so it must
    // be disabled.
    QTest::newRow("command nobody answers yet") << QStringLiteral("printDocument:") << 1 << false << false << false << QString();
    // A new movie to paste into comes from the File menu; the View menu's Show Info needs a
    // window that shows one.
    QTest::newRow("new movie") << TLAction::newMovieDocument << 0 << false << false << true << QStringLiteral("New Movie");
    QTest::newRow("show info, a window that shows none") << TLAction::showInfoPopover << 1 << false << false << false
                                                   << QStringLiteral("Show Info");
}

void TLApplicationTest::menuValidation()
{
    QFETCH(QString, action);
    QFETCH(int, documentWindows);
    QFETCH(bool, slideshow);
    QFETCH(bool, lightbox);
    QFETCH(bool, enabled);
    QFETCH(QString, title);
    CollaboratorsScope scope;
    // The services' answers must be in place before the menu is updated, because that is when the
    // items are validated.
    scope.collaborators.slideshowRunning = slideshow;
    scope.collaborators.lightboxVisible = lightbox;
    QList<DocumentWindow> windows;
    auto *documents = TLDocumentController::sharedDocumentController();
    for (int index = 0; index < documentWindows; ++index) {
        windows << makeDocumentWindow(QStringLiteral("window %1").arg(index));
        documents->addDocument(windows.last().document);
    }
    MenuItem *item = mainMenuItem(action);
    QVERIFY(item);
    // Validates the items of the whole menu; before this call the enabled state and title may be
    // from an earlier row.
    item->parentMenu()->update();
    QCOMPARE(item->isEnabled(), enabled);
    if (!title.isEmpty())
        QCOMPARE(item->title(), title);
    // As the menu closes, its items are enabled again for their shortcuts.
    for (MenuItem *shown : item->parentMenu()->items())
        shown->setEnabled(true);
    closeDocuments(windows);
}

void TLApplicationTest::menuItemReachesResponderChain()
{
    const QList<DocumentWindow> windows{makeDocumentWindow(QStringLiteral("back")), makeDocumentWindow(QStringLiteral("front"))};
    TLApplication *app = TLApplication::sharedApplication();
    // Next Window is the application's; Close is the key window's own. Opening the menu
    // validates its items, as it would before a choice.
    mainMenuItem(TLAction::selectNextWindow)->parentMenu()->update();
    // "front" is the main window and there are only two, so the next one is "back".
    mainMenuItem(TLAction::selectNextWindow)->trigger();
    QCOMPARE(app->mainWindow(), windows.at(0).window);
    // "back" is now the key window, so Close must reach that one and leave "front" open.
    mainMenuItem(TLAction::performClose)->trigger();
    QVERIFY(windows.at(0).window->isClosed());
    QVERIFY(!windows.at(1).window->isClosed());
    // With "back" closed, the same action has to find the remaining window.
    QCOMPARE(app->targetForAction(TLAction::performClose), windows.at(1).window);
    closeDocuments(windows);
}

void TLApplicationTest::panelCommandsShowTheirPanels()
{
    CollaboratorsScope scope;
    const QList<std::pair<QString, TLPanelService::Panel>> commands{
        {TLAction::orderFrontStandardAboutPanel, TLPanelService::Panel::AboutPanel},
        {TLAction::showPreferencesPanel, TLPanelService::Panel::PreferencesPanel},
        {TLAction::showKeyboardShortcutsPanel, TLPanelService::Panel::KeyboardShortcutsPanel}};
    for (const auto &[action, panel] : commands) {
        MenuItem *item = mainMenuItem(action);
        QVERIFY2(item, qPrintable(action));
        item->parentMenu()->update();
        QVERIFY2(item->isEnabled(), qPrintable(action));
        // Forgets whatever validation recorded, so that the comparison below sees only the calls
        // of the chosen item.
        scope.collaborators.calls.clear();
        item->trigger();
        // The whole list is compared, so a second panel or a repeated call would fail too.
        QCOMPARE(scope.collaborators.calls, QStringList{QStringLiteral("showPanel %1").arg(int(panel))});
    }
    // Updates come through the system's package manager: there is no command for them.
    QVERIFY(!mainMenuItem(QStringLiteral("checkForUpdates:")));
}

namespace {

// Stands in for the desktop's web browser: notes the pages it is asked to show.
class PageOpener : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // A slot taking one QUrl, as QDesktopServices calls the handler by its method name.
    void openPage(const QUrl &url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

} // namespace

void TLApplicationTest::helpOpensThePageOrSaysWhereItIs_data()
{
    QTest::addColumn<bool>("browser");
    QTest::newRow("a web browser") << true;
    QTest::newRow("no web browser") << false;
}

void TLApplicationTest::helpOpensThePageOrSaysWhereItIs()
{
    QFETCH(bool, browser);
    PageOpener opener;
    // The offscreen platform opens nothing by itself, as a desktop without a browser.
    if (browser)
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "openPage");
    // The guard is declared after the opener and so runs before the opener is destroyed, even when
    // a check fails; otherwise the desktop service would keep a handler that is gone.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    QStringList alerts;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        // Joins both texts of the alert, so the page's path may stand in either of them.
        alerts.append(alert.messageText + QLatin1Char(' ') + alert.informativeText);
        return int(platform::Alert::FirstButtonReturn);
    });
    const auto noResponder = qScopeGuard([] { platform::Alert::setTestResponder({}); });
    MenuItem *help = mainMenuItem(QStringLiteral("showHelp:"));
    QVERIFY(help);
    help->trigger();

    // Asked for after the item was chosen, and checked to be a real file so that the comparison
    // below is not between two useless paths.
    const QString page = TLHelpBook::helpPagePath();
    QVERIFY(QFileInfo(page).isFile());
    if (browser) {
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(opener.opened.first().toLocalFile(), page);
        QVERIFY(alerts.isEmpty());
    } else {
        QCOMPARE(alerts.size(), 1);
        // The message has to show the path the way the platform writes it, so the expected text is
        // converted first.
        QVERIFY2(alerts.first().contains(QDir::toNativeSeparators(page)), qPrintable(alerts.first()));
    }
}

void TLApplicationTest::quitQuestionWithActiveTasks_data()
{
    QTest::addColumn<bool>("activeTasks");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("quits");
    // Without tasks no question is expected, so -1 only fills the column.
    QTest::newRow("no tasks") << false << -1 << true;
    QTest::newRow("don't quit") << true << 0 << false;
    QTest::newRow("quit") << true << 1 << true;
}

void TLApplicationTest::quitQuestionWithActiveTasks()
{
    QFETCH(bool, activeTasks);
    QFETCH(int, answer);
    QFETCH(bool, quits);
    CollaboratorsScope scope;
    scope.collaborators.activeTasks = activeTasks;
    QStringList buttons;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        // Stays empty unless an alert appears; the buttons are compared only for rows with active
        // tasks.
        buttons = alert.buttons();
        return platform::Alert::FirstButtonReturn + answer;
    });
    // Asks for the decision alone, so the test program goes on after an answer of Quit.
    const auto reply = TLApplication::sharedApplication()->applicationShouldTerminate();
    QCOMPARE(reply == platform::ApplicationDelegate::TerminateNow, quits);
    // The tasks panel must appear exactly when tasks are active, whichever button is chosen
    // afterwards.
    QCOMPARE(scope.collaborators.calls.contains(QStringLiteral("showTasksPanel")), activeTasks);
    if (activeTasks)
        QCOMPARE(buttons, (QStringList{QStringLiteral("Don't Quit"), QStringLiteral("Quit")}));
}

void TLApplicationTest::quitReviewsEditedDocumentsAfterTheTasks_data()
{
    // The tasks question's buttons: Don't Quit 0, Quit 1; the document's: Save 0, Cancel 1,
    // Don't Save 2.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("quits");
    // Don't Quit ends the matter at the first question, so the edited document is never asked
    // about.
    QTest::newRow("don't quit: no review") << QList<int>{0} << 1 << false;
    // 1 means Quit for the first question but Cancel for the second, so the program stays open
    // after both.
    QTest::newRow("quit, review cancelled") << QList<int>{1, 1} << 2 << false;
    QTest::newRow("quit, changes given up") << QList<int>{1, 2} << 2 << true;
}

void TLApplicationTest::quitReviewsEditedDocumentsAfterTheTasks()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(bool, quits);
    CollaboratorsScope scope;
    scope.collaborators.activeTasks = true;
    auto *documents = TLDocumentController::sharedDocumentController();
    platform::Document edited;
    edited.setDisplayName(QStringLiteral("Cut"));
    // The qualified name calls the base class's addDocument directly, past any override in
    // TLDocumentController. The document here has no window.
    documents->platform::DocumentController::addDocument(&edited);
    edited.updateChangeCount(platform::Document::ChangeDone);
    QStringList asked;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        asked << alert.messageText;
        // Uses up one answer for each question. Should more questions come than planned, they get
        // 1, and the count below shows the surplus.
        return platform::Alert::FirstButtonReturn + (answers.isEmpty() ? 1 : answers.takeFirst());
    });
    QCOMPARE(TLApplication::sharedApplication()->askToTerminate(), quits);
    platform::Alert::setTestResponder(nullptr);
    // The document is a local of this test, so the shared controller has to let go of it before
    // the comparisons below can end the test.
    documents->platform::DocumentController::removeDocument(&edited);
    QCOMPARE(asked.size(), questions);
    // The order matters as well as the count: the tasks are asked about first and the document by
    // name second.
    QCOMPARE(asked.first(), QStringLiteral("Are you sure you want to quit?"));
    if (questions > 1)
        QVERIFY(asked.at(1).contains(QStringLiteral("“Cut”")));
}

void TLApplicationTest::willTerminateRemembersOpenPanels()
{
    CollaboratorsScope scope;
    scope.collaborators.visiblePanels = {TLPanelService::Panel::KeywordsPanel};
    // Stored as open although the panel is not visible; quitting has to overwrite this with what
    // is true at that moment.
    TLPreferences::setBool(true, ImageAdjustmentPanelOpen);
    auto *documents = TLDocumentController::sharedDocumentController();
    TLApplication::sharedApplication()->applicationWillTerminate();
    QVERIFY(TLPreferences::boolForKey(KeywordsPanelOpen));
    QVERIFY(!TLPreferences::boolForKey(ImageAdjustmentPanelOpen));
    QVERIFY(!TLPreferences::boolForKey(DestinationFoldersPanelOpen));
    // Quitting turns the updates off, and the launcher badge must end at 0.
    QVERIFY(!documents->dockIconUpdates());
    QCOMPARE(platform::LauncherBadge::lastCount(), 0);
    // The controller is shared with later tests, so the updates are switched on again.
    documents->setDockIconUpdates(true);
}

void TLApplicationTest::launchRunsItsStepsInOrder()
{
    CollaboratorsScope scope;
    Window panel;
    TLPreferences::setBool(true, KeywordsPanelOpen);
    // Clears the recorded build, so the number read after the launch must have been written by the
    // launch.
    TLPreferences::setInt(0, LastLaunchBuild);
    // The window that the recorder hands out when the application asks for a panel to restore.
    scope.collaborators.restoredPanel = &panel;
    // A panel and an unknown window from the last run.
    const QVariantList records{
        QVariantMap{{QStringLiteral("identifier"), TLApplication::FindPanelIdentifier},
                    {QStringLiteral("class"), QStringLiteral("TLApplication")},
                    {QStringLiteral("frame"), QStringLiteral("{{40, 50}, {200, 100}}")}},
        QVariantMap{{QStringLiteral("identifier"), QStringLiteral("com.tessellaray.Tessellaray.window.unknown")},
                    {QStringLiteral("class"), QStringLiteral("TLApplication")}}};
    // The file cannot be written without its folder, which a fresh test account may not have yet.
    QDir().mkpath(platform::Application::stateFolderPath());
    // Has to be on disk before finishLaunching, which restores the windows from it.
    QVERIFY(platform::PropertyList::writeFile(QVariantMap{{QStringLiteral("windows"), records}},
                                              platform::Application::restorationFilePath(),
                                              platform::PropertyList::Format::Binary));
    auto *app = TLApplication::sharedApplication();

    app->finishLaunching();

    // The unknown identifier yields no window and asks no panel.
    const QStringList expected{QStringLiteral("initializeKeyboardShortcuts"), QStringLiteral("speech"),
                               QStringLiteral("panelWindow 1 while restoring"), QStringLiteral("showPanel 5")};
    // Shortcuts and speech come first, then the saved panel while the restoring flag is set, and
    // last the panel that the preferences keep open. A changed order fails even if the same calls
    // are made.
    QCOMPARE(scope.collaborators.calls, expected);
    QVERIFY(app->idleTimer() && app->idleTimer()->isActive());
    QCOMPARE(TLPreferences::intForKey(LastLaunchBuild), platform::Bundle::buildNumber());
    // Restoring ends only after events have been processed, so the flag is polled before the panel
    // is judged.
    QTRY_VERIFY(!app->restoringWindows());
    QVERIFY(panel.isVisible());
    // The saved text {{40, 50}, {200, 100}} is origin first, then size, and becomes x 40, y 50,
    // width 200, height 100.
    QCOMPARE(panel.frame(), platform::Rect(40, 50, 200, 100));
    // Only the main-menu window is shown: no document is open.
    QTRY_VERIFY(app->mainMenuWindow() && app->mainMenuWindow()->isVisible());
    // Visible alone is not enough: the window must also carry a filled menu bar.
    QVERIFY(!app->mainMenuWindow()->menuBar()->actions().isEmpty());
    // The panel is a local window, so it is closed before it goes out of scope.
    panel.close();
}

#include "TLApplicationTest.moc"
