/*
 * Carries the application from start to quit and joins its parts: menus, windows, preferences,
 * opening requests, idle work, sleep prevention and the remote control. The constructor registers
 * the factory defaults before it builds the menus and the document controller, and then binds
 * action names to handlers. The launching callbacks start monitors and timers and reopen panels;
 * applicationWillTerminate stores which panels are open and stops what was started. Window
 * commands work on one shared list, which addWindowsItem and removeWindowsItem keep. Paths to
 * open, browse or show are sorted here and handed to the document controller, browser and
 * slideshow services, often after a short delay.
 */
#include "Tessellaray/Source/Core/TLApplication.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Desktop/ScreenSaverInhibitor.h"
#include "Platform/Desktop/SessionMonitor.h"
#include "Platform/Desktop/UserNotificationCenter.h"
#include "Platform/Errors/Precondition.h"
#include "Platform/Events/EventMonitor.h"
#include "Platform/Events/IdleTimer.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Remote/RemoteControl.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuBuilder.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/DelayedPerform.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/MainMenuWindow.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowDelegate.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Values/PropertyList.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLImageIOLabels.h"
#include "Shared/TLString.h"
#include "Shared/TLSystemInfo.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersService.h"
#include "Tessellaray/Source/Core/TLSnapshotService.h"
#include "Tessellaray/Source/Core/TLMoviePlaybackService.h"
#include "Tessellaray/Source/Core/TLPanelService.h"
#include "Tessellaray/Source/Core/TLRecentItemsService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLShortcutsAndSpeechService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Core/TLCrashHandler.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLFileIterator.h"
#include "Tessellaray/Source/Core/TLHelpBook.h"
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLModifierKeys.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLRatingMenuDelegate.h"
#include "Tessellaray/Source/Core/TLValueTransformers.h"
#include "Tessellaray/Source/Core/TLWindowControllerRoles.h"
#include "Tessellaray/Source/Core/TLWindowMenuDelegate.h"
#include "Tessellaray/Source/Core/TLWindowOrder.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcApplication, "tl.core.application")

using platform::Menu;
using platform::MenuItem;
using platform::UserDefaults;
using platform::Window;
using Panel = TLPanelService::Panel;

namespace {

// A static inside a function is made at the first call, so no order of initialisation between
// source files matters. It is empty until initializeClass fills it; the migration steps and
// factoryDefaults read it after that.
QVariantMap &heldFactoryDefaults()
{
    static QVariantMap defaults;
    return defaults;
}

QString toolbarConfiguration(const char *toolbar)
{
    return QStringLiteral("NSToolbar Configuration com.tessellaray.Tessellaray.") + QLatin1String(toolbar);
}

void removeKeys(std::initializer_list<QString> keys)
{
    for (const QString &key : keys)
        TLPreferences::restoreDefaultValueForKey(key);
}

// The slideshow options are stored as one dictionary, so one option is reset by reading the whole,
// replacing the entry and storing the whole again. An option the factory dictionary lacks is left
// as it is.
void setSlideshowOptionToFactoryValue(const QString &option)
{
    const QVariantMap factory = heldFactoryDefaults().value(SlideshowOptions).toMap();
    if (!factory.contains(option))
        return;
    QVariantMap options = TLPreferences::objectForKey(SlideshowOptions).toMap();
    options.insert(option, factory.value(option));
    TLPreferences::setObject(options, SlideshowOptions);
}

// Older builds kept print information uncompressed under another key.
void compressPrintInfo(const QString &oldKey, const QString &dataKey)
{
    // Data already stored under the new key wins, and the old value is then not even read.
    // Otherwise only a byte array is converted. The old key is cleared whichever way this goes.
    if (!TLPreferences::objectForKey(dataKey).isValid()) {
        const QVariant old = TLPreferences::objectForKey(oldKey);
        if (old.typeId() == QMetaType::QByteArray) {
            const QByteArray compressed = TLData::dataCompressedWithGZIP(old.toByteArray());
            if (!compressed.isNull())
                TLPreferences::setObject(compressed, dataKey);
        }
    }
    TLPreferences::restoreDefaultValueForKey(oldKey);
}

} // namespace

TLApplication::TLApplication(int &argc, char **argv) : platform::Application(argc, argv)
{
    setApplicationName(QStringLiteral("Tessellaray"));
    setOrganizationDomain(QStringLiteral("tessellaray.com"));
    setApplicationVersion(platform::Bundle::shortVersion());
    // Screens are known only once the window system is connected, and the factory defaults
    // depend on them, so class initialisation comes right after.
    initializeClass();

    // The application is its own delegate, so the launching, activation and termination callbacks
    // below arrive on this object.
    setDelegate(this);
    // Whether a menu is open is followed from the start, not from the end of launching: what asks
    // (the autohiding controls, a slideshow) may run before it, and a menu may open before it.
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    center->addObserver(this, platform::MenuDidBeginTrackingNotification, nullptr,
                        [this](const platform::Notification &) { m_trackingMenu = true; });
    center->addObserver(this, platform::MenuDidEndTrackingNotification, nullptr,
                        [this](const platform::Notification &) { m_trackingMenu = false; });
    // Desktop spaces have no counterpart here (every window is on the current one), so this
    // window is made, as the other parts expect, but never shown.
    m_mainSpaceWindow = new platform::Window;
    m_mainSpaceWindow->setExcludedFromWindowsMenu(true);
    m_mainSpaceWindow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_mainSpaceWindow->setWindowFlags(Qt::FramelessWindowHint);
    m_mainSpaceWindow->setWindowOpacity(0.0);
    m_mainSpaceWindow->setFrame(platform::Rect(0, 1, 1, 1), false);

    loadMainMenu();
    TLDocumentController::sharedDocumentController();
    // Saved windows name their restoration class as text. Those saved under "TLApplication", such
    // as the About panel, come back through restoreWindowWithIdentifierShared, and document
    // windows through the document controller, so these strings must match the ones the windows
    // are given.
    registerRestorationClass(QStringLiteral("TLApplication"), &TLApplication::restoreWindowWithIdentifierShared);
    registerRestorationClass(TLDocumentWindow::restorationClassName, &TLDocumentController::restoreDocumentWindow);

    // Handlers that belong to other controllers look up the shared object when the action is sent,
    // not when the table is made, so building the table does not create those controllers.
    const std::pair<QString, std::function<void(QObject *)>> actions[] = {
        {TLAction::selectNextWindow, [this](QObject *sender) { selectNextWindow(sender); }},
        {TLAction::selectPreviousWindow, [this](QObject *sender) { selectPreviousWindow(sender); }},
        {TLAction::cycleWindows, [this](QObject *sender) { cycleWindows(sender); }},
        {TLAction::cycleWindowsReversed, [this](QObject *sender) { cycleWindowsReversed(sender); }},
        {TLAction::performCloseAll, [this](QObject *sender) { performCloseAll(sender); }},
        {TLAction::orderFrontStandardAboutPanel, [this](QObject *sender) { orderFrontStandardAboutPanel(sender); }},
        {TLAction::runStartSlideshowPanel, [this](QObject *sender) { runStartSlideshowPanel(sender); }},
        {TLAction::showKeyboardShortcutsPanel, [this](QObject *sender) { showKeyboardShortcutsPanel(sender); }},
        // The log panel shows itself for new problems; this brings back one the person closed.
        {TLAction::showLogPanel, [](QObject *sender) { TLLogPanelController::sharedInstance()->showWindow(sender); }},
        {QStringLiteral("showHelp:"), [](QObject *) { TLHelpBook::openAnchor(QString()); }},
        {TLAction::showPreferencesPanel, [this](QObject *sender) { showPreferencesPanel(sender); }},
        {TLAction::takeSnapshot, [this](QObject *sender) { takeSnapshot(sender); }},
        {TLAction::toggleImageAdjustmentPanel, [this](QObject *sender) { toggleImageAdjustmentPanel(sender); }},
        {TLAction::toggleLightbox, [this](QObject *sender) { toggleLightbox(sender); }},
        {TLAction::tileDocumentWindows,
         [](QObject *sender) { TLDocumentController::sharedDocumentController()->tileDocumentWindows(sender); }},
        {TLAction::openDocument,
         [](QObject *sender) { TLDocumentController::sharedDocumentController()->openDocument(sender); }},
        {TLAction::newBrowserDocument,
         [](QObject *sender) { TLDocumentController::sharedDocumentController()->newBrowserDocument(sender); }},
        {TLAction::newBrowserDocumentWithFolders,
         [](QObject *sender) { TLDocumentController::sharedDocumentController()->newBrowserDocumentWithFolders(sender); }},
        {TLAction::newImageDocument,
         [](QObject *sender) { TLDocumentController::sharedDocumentController()->newImageDocument(sender); }},
        {TLAction::newMovieDocument,
         [](QObject *sender) { TLDocumentController::sharedDocumentController()->newMovieDocument(sender); }},
    };
    for (const auto &[name, handler] : actions)
        addActionHandler(name, handler);

    // This monitor only watches: it notes the modifier keys at each event and returns true so that
    // the event goes on to its window.
    m_modifierRecorder = platform::EventMonitor::addLocalMonitor(platform::EventMaskAny, [](const platform::Event &) {
        RecordModifierFlags();
        return true;
    });
}

TLApplication::~TLApplication()
{
    // The shared windows (the tasks panel, the bezels) go first, while this application's own
    // state is still whole.
    deleteChildWindows([](QObject *child) { return dynamic_cast<TLBezel *>(child) != nullptr; });
    // applicationWillTerminate may have removed the option-key monitor already. It leaves the
    // identifier at 0, so the same monitor is not removed twice. The callbacks of that monitor and
    // of the observers hold this object, so they have to go before it does.
    platform::EventMonitor::removeMonitor(m_modifierRecorder);
    platform::EventMonitor::removeMonitor(m_optionKeyStateMonitor);
    // The timer is still here only when the program ends without applicationWillTerminate; the
    // hold on the screen saver is then given back by hand.
    if (m_delaySleepTimer)
        endDelaySleep();
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    delete m_mainSpaceWindow;
    // The pointer is guarded: if the menu has already gone with another owner, this deletes null,
    // which does nothing.
    delete m_hiddenCommandsMenu.data();
}

TLApplication *TLApplication::sharedApplication()
{
    // Gives null when there is no application object, or when it is of another class, so callers
    // that can run in such a setting must test the result.
    return qobject_cast<TLApplication *>(QCoreApplication::instance());
}

QVariantMap TLApplication::loadFactoryDefaults()
{
    const QString path = platform::Bundle::pathForResource(QStringLiteral("Defaults"), QStringLiteral("plist"));
    QString error;
    QVariantMap defaults = platform::PropertyList::readFile(path, &error).toMap();
    // A missing or unreadable file is logged, and the program goes on with whatever the rest of
    // this function adds.
    if (defaults.isEmpty())
        qCCritical(lcApplication, "The factory defaults could not be read: %s", qUtf8Printable(error));
    // On a high-resolution display 512 replaces the file's thumbnail size. It is only a default,
    // so a size the person has chosen still wins.
    if (HasRetinaDisplay())
        defaults.insert(ThumbnailSize, qint64(512));
    return defaults;
}

void TLApplication::initializeClass()
{
    TLValueTransformers::registerAll();
    TLError::registerTexts();

    const QVariantMap defaults = loadFactoryDefaults();
    // The copy is kept apart from the preferences, so the migration steps can put back a single
    // factory value inside a dictionary the person has changed.
    heldFactoryDefaults() = defaults;
    UserDefaults &userDefaults = UserDefaults::standard();
    userDefaults.registerDefaults(defaults);

    // A dictionary preference stored by an older version gains the sub-keys added since,
    // and keeps its own values and extra sub-keys. Storing nothing (the stored value is not
    // a dictionary) brings the factory dictionary back.
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantMap)
            continue;
        const QVariant current = userDefaults.objectForKey(it.key());
        if (current.typeId() != QMetaType::QVariantMap) {
            userDefaults.removeObjectForKey(it.key());
            continue;
        }
        // Only missing sub-keys are added, and only at this one level: a dictionary nested inside
        // is kept or added whole. A stored {a: 1, x: 9} with a factory {a: 0, b: 2} becomes {a: 1,
        // b: 2, x: 9}.
        QVariantMap completed = current.toMap();
        const QVariantMap factory = it.value().toMap();
        for (auto sub = factory.constBegin(); sub != factory.constEnd(); ++sub) {
            if (!completed.contains(sub.key()))
                completed.insert(sub.key(), sub.value());
        }
        userDefaults.setObject(completed, it.key());
    }
}

QVariantMap TLApplication::factoryDefaults()
{
    return heldFactoryDefaults();
}

void TLApplication::checkBuild()
{
    migratePreferencesToBuild(platform::Bundle::buildNumber());
}

void TLApplication::migratePreferencesToBuild(int build)
{
    // A last build of 0 means that none was recorded, as at a first launch, and there is nothing
    // to migrate. Otherwise every step whose limit is not below the last build runs, in rising
    // order. Coming from build 210, the steps for 162, 175 and 200 are passed over, and those from
    // 211 to 346 all run. A new step therefore needs only its own limit, not knowledge of the
    // builds between.
    const int last = TLPreferences::intForKey(LastLaunchBuild);
    if (last != 0) {
        const QString imageToolbar = toolbarConfiguration("imageToolbarV2");
        const QString movieToolbar = toolbarConfiguration("movieToolbarV2");
        const QString browserToolbar = toolbarConfiguration("browserToolbarV2");

        if (last <= 162)
            removeKeys({imageToolbar, movieToolbar});
        if (last <= 175)
            removeKeys({imageToolbar});
        if (last <= 200) {
            // The older software-update settings have no counterpart here: updates come
            // through the system's package manager.
            removeKeys({ThumbnailQuality, ThumbnailSize, DefaultBrowserThumbnailSize,
                        QStringLiteral("NSWindow Frame BrowseFoldersPanel"),
                        QStringLiteral("NSWindow Frame StartSlideshowPanel"),
                        QStringLiteral("NSWindow Frame OpenRecentWindow"), browserToolbar});
        }
        if (last <= 211)
            removeKeys({QStringLiteral("NSWindow Frame SlideshowControlsPanel")});
        if (last <= 214) {
            // An option that is missing reads as 0, so only a stored transition type other than 0
            // is put back to the factory value.
            const QVariant transition = TLPreferences::objectForKey(SlideshowOptions)
                                            .toMap()
                                            .value(QStringLiteral("transitionType"));
            if (transition.toLongLong() != 0)
                setSlideshowOptionToFactoryValue(QStringLiteral("transitionType"));
        }
        if (last <= 236) {
            // Sorting is kept in three places: inside the slideshow options, where one entry is
            // replaced, and in two keys of their own, which are removed.
            setSlideshowOptionToFactoryValue(QStringLiteral("sorting"));
            removeKeys({DefaultBrowserSortCriterion, RecentItemsSortCriterion});
        }
        if (last <= 299)
            setSlideshowOptionToFactoryValue(QStringLiteral("transitionType"));
        if (last <= 306)
            removeKeys({imageToolbar, movieToolbar, browserToolbar});
        if (last <= 319) {
            removeKeys({BrowserContactSheetSettings, MovieContactSheetSettings, QStringLiteral("PrintInfo")});
            compressPrintInfo(QStringLiteral("BrowserPrintInfo"), BrowserPrintInfoData);
            compressPrintInfo(QStringLiteral("ImagePrintInfo"), ImagePrintInfoData);
        }
        if (last <= 346)
            removeKeys({imageToolbar, movieToolbar, browserToolbar});
        // This step has no fixed limit: print settings are dropped at every move to a newer build,
        // and kept when the same or an older build starts again.
        if (build > last)
            removeKeys({BrowserPrintInfoData, ImagePrintInfoData});
    }
    // Stored also when no step ran, so that the next launch has a number to compare with. Running
    // an older build lowers the number, and a later upgrade then repeats the steps above it.
    TLPreferences::setInt(build, LastLaunchBuild);
}

// These identifiers are kept in the saved window state and looked up again in
// restoreWindowWithIdentifierShared. If one changes, windows saved under the old text are no
// longer recognised at the next launch.
const QString TLApplication::AboutPanelIdentifier = QStringLiteral("com.tessellaray.Tessellaray.window.about");
const QString TLApplication::FindPanelIdentifier = QStringLiteral("com.tessellaray.Tessellaray.window.find");
const QString TLApplication::KeyboardShortcutsPanelIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.window.keyboardShortcuts");
const QString TLApplication::PreferencesPanelIdentifier = QStringLiteral("com.tessellaray.Tessellaray.window.preferences");

namespace {

// Null in, null out: the helpers below, and dynamic_cast on the result, can therefore take a
// window without a controller, or no window, without a test of their own.
platform::WindowController *controllerOf(const Window *window)
{
    return window ? window->windowController() : nullptr;
}

bool hasDocument(const Window *window)
{
    const platform::WindowController *controller = controllerOf(window);
    return controller && controller->document();
}

// The sort is stable, so windows with equal titles keep the order they came in and do not change
// places between two calls.
void sortByTitle(QList<Window *> &windows)
{
    std::stable_sort(windows.begin(), windows.end(),
                     [](const Window *a, const Window *b) { return CompareWindowsByTitle(a, b) < 0; });
}

// Controllers that have no sound do not implement TLMutable; the cast gives null for them and they
// are passed over.
void setMuted(const QList<Window *> &windows, bool muted)
{
    for (Window *window : windows) {
        if (auto *sound = dynamic_cast<TLMutable *>(controllerOf(window)))
            sound->setMuted(muted);
    }
}

// While suspended, a window leaves its frame where it is put, also off the screen.
void suspendConstrainingToScreen(const QList<Window *> &windows, bool suspend)
{
    // Windows in full screen are left out, whether the suspension is being set or lifted.
    for (Window *window : windows) {
        if (auto *constraining = dynamic_cast<TLScreenConstraining *>(window); constraining && !window->isInFullScreen())
            constraining->setSuspendConstrainingToScreen(suspend);
    }
}

} // namespace

void TLApplication::loadMainMenu()
{
    const QString path = platform::Bundle::pathForResource(QStringLiteral("MainMenu"), QStringLiteral("plist"));
    QString error;
    const QVariantMap description = platform::PropertyList::readFile(path, &error).toMap();
    // Without a description there is no main menu, and m_hiddenCommandsMenu stays null;
    // moveItemToHiddenCommands tests for that.
    if (description.isEmpty()) {
        qCCritical(lcApplication, "The main menu could not be read: %s", qUtf8Printable(error));
        return;
    }
    // One builder makes both menus and is then asked for the Window, Label and Rating menus by
    // name. A name it does not find only leaves out the set-up for that menu.
    platform::MenuBuilder builder;
    Menu *mainMenu = builder.build(description.value(QStringLiteral("MainMenu")).toMap());
    m_hiddenCommandsMenu = builder.build(description.value(QStringLiteral("HiddenCommands")).toMap());
    // Kept in the main menu, out of sight, so that the shortcut table and its editor see the
    // hidden commands; every window that shows the main menu carries their keys.
    auto *hiddenItem = new MenuItem(QString(), QString(), mainMenu);
    hiddenItem->setSubmenu(m_hiddenCommandsMenu);
    hiddenItem->setVisible(false);
    mainMenu->addItem(hiddenItem);
    if (Menu *windowMenu = builder.menuNamed(QStringLiteral("Window")))
        TLWindowMenuDelegate::sharedInstance()->setMenu(windowMenu);
    // Installed only after the hidden commands are in it, so whatever reads the main menu from
    // here on finds them.
    setMainMenu(mainMenu);
    // The Label and Rating menus act on the main window's file. Their items are made now, so
    // that their number keys work before the menus are first opened.
    const auto fill = [](Menu *menu, TLItemsMenuDelegate *delegate) {
        menu->setDelegate(delegate);
        delegate->menuNeedsUpdate(menu);
    };
    if (Menu *labels = builder.menuNamed(QStringLiteral("Label")))
        fill(labels, new TLLabelMenuDelegate(labels));
    if (Menu *ratings = builder.menuNamed(QStringLiteral("Rating")))
        fill(ratings, new TLRatingMenuDelegate(ratings));
}

Menu *TLApplication::hiddenCommandsMenu() const
{
    return m_hiddenCommandsMenu;
}

QList<Window *> TLApplication::appWindows() const
{
    QList<Window *> windows;
    // A window may be destroyed without having been taken off the list; its guarded pointer is
    // then null and is passed over, so callers get live windows only.
    for (const QPointer<Window> &window : m_appWindows) {
        if (window)
            windows.append(window);
    }
    return windows;
}

Window *TLApplication::mainSpaceWindow() const
{
    return m_mainSpaceWindow;
}

void TLApplication::moveItemToHiddenCommands(const QString &action, Menu **fromMenu)
{
    // fromMenu is written only after a move. Callers set their pointer to null beforehand and read
    // null afterwards as "nothing was moved".
    Menu *menu = nullptr;
    const int index = TLMenu::indexOfItemWithAction(action, 0, menu);
    if (index < 0 || !m_hiddenCommandsMenu)
        return;
    MenuItem *item = menu->itemAtIndex(index);
    // removeAction takes the item out without deleting it. The new parent then ties the item's
    // life to the menu that now holds it, so it does not go with the old one.
    menu->removeAction(item);
    item->setParent(m_hiddenCommandsMenu);
    m_hiddenCommandsMenu->addItem(item);
    *fromMenu = menu;
}

void TLApplication::applicationWillFinishLaunching()
{
    // Comes first, so that a crash in the rest of launching is caught as well.
    InstallCrashHandler();
    // Opening requests come as paths on the command line (handed over by a second launch);
    // there is no open-application event to register for.
    LocalizedImageIOString(QStringLiteral("string"));

    // With this preference on, the two commands leave the visible menu but stay alive among the
    // hidden ones, where their shortcuts and actions can still be found.
    if (TLPreferences::boolForKey(UseSystemWindowCyclingHotKey)) {
        Menu *nextMenu = nullptr;
        Menu *previousMenu = nullptr;
        moveItemToHiddenCommands(TLAction::selectNextWindow, &nextMenu);
        moveItemToHiddenCommands(TLAction::selectPreviousWindow, &previousMenu);
        // Taking items out can leave separators side by side or at an edge. They are tidied first,
        // and one separator is then added at the end of the menu.
        if (previousMenu) {
            TLMenu::removeExtraSeparators(previousMenu);
            previousMenu->addItem(MenuItem::separatorItem(previousMenu));
        }
    }
    // There is no automatic Windows menu to switch off: the window items come from the Window
    // menu's delegate.
    TLShortcutsAndSpeechService &input = TLService<TLShortcutsAndSpeechService>::shared();
    // Set up after the two items above have moved, so that the shortcuts meet them in the menu
    // where they will stay.
    input.initializeKeyboardShortcuts();
    input.setSpeechRecognitionEnabled(TLPreferences::boolForKey(EnableSpeechRecognition));
    // Made once: a second call of this method would otherwise add another remote control and
    // deliver each button twice.
    if (!m_remoteControl) {
        m_remoteControl = new platform::RemoteControl(this);
        connect(m_remoteControl, &platform::RemoteControl::buttonEvent, this, &TLApplication::remoteButton);
    }
    updateRemoteControlListening();
    // The preferences read earlier in this method are not among those the migration resets. A new
    // migration step that touches one of them would have to run before it is read.
    checkBuild();

    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    center->addObserver(this, platform::WindowDidResignMainNotification, nullptr,
                        [this](const platform::Notification &) { windowDidResignMain(); });
    center->addObserver(this, platform::ApplicationDidFinishRestoringWindowsNotification, this,
                        [this](const platform::Notification &) { applicationDidFinishRestoringWindows(); });
    // Makes a change of the preference take effect at once, without a restart or a switch to
    // another program.
    UserDefaults::standard().addObserver(this, UseAppleRemote, [this](const QVariant &) { updateRemoteControlListening(); });
}

void TLApplication::applicationDidFinishLaunching()
{
    Menu *menu = nullptr;
    int index = TLMenu::indexOfItemWithTarget(nullptr, TLAction::openDocument, menu);
    if (index >= 0) {
        // The test depends on position: only the item directly after the Open item is considered,
        // and it goes only if it has a submenu and a tag other than -1. When Open is the last
        // item, next is null and nothing is removed.
        MenuItem *next = menu->itemAtIndex(index + 1);
        if (next && next->submenu() && next->tag() != -1)
            menu->removeItem(next);
    }
    // The lookup before this one may have left its own menu in the variable, so it is cleared
    // before each new search.
    menu = nullptr;
    index = TLMenu::indexOfItemWithTarget(nullptr, TLAction::duplicateDocument, menu);
    if (index >= 0)
        menu->removeItemAtIndex(index);

    menu = nullptr;
    index = TLMenu::indexOfItemWithAction(TLAction::toggleRestoreWindowStates, 0, menu);
    if (index >= 0) {
        const QIcon ribbon(QStringLiteral(":/RibbonTemplate.svg"));
        const QSize natural = ribbon.actualSize(QSize(256, 256));
        const double side = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
        const platform::Rect fitted = ScaleRect(platform::Rect(0, 0, natural.width(), natural.height()),
                                                platform::Rect(0, 0, side, side), false);
        // Rounding can give 0, and pointSizeF is -1 for a font sized in pixels. The lower bound of
        // 1 keeps the pixmap from being empty in such cases.
        const QSize size(qMax(1, qRound(fitted.size.width)), qMax(1, qRound(fitted.size.height)));
        menu->itemAtIndex(index)->setIcon(QIcon(ribbon.pixmap(size)));
    }

    // The timer is made once and started again on each call. After ten seconds without input it
    // runs idle(), which clears short-lived state and performs the registered tasks.
    if (!m_idleTimer)
        m_idleTimer = new platform::IdleTimer(std::chrono::seconds(10), [this] { idle(); }, this);
    m_idleTimer->start();
    TLPanelService &panels = TLService<TLPanelService>::shared();
    // UniqueConnection keeps a repeated call from connecting twice. Qt can recognise the duplicate
    // only because the receiver is a member function; a lambda here would be connected each time.
    if (platform::SessionMonitor *session = platform::SessionMonitor::shared())
        connect(session, &platform::SessionMonitor::sessionDidResignActive, this, &TLApplication::sessionWillSwitchOut,
                Qt::UniqueConnection);
    if (platform::UserNotificationCenter *notifications = platform::UserNotificationCenter::defaultCenter())
        connect(notifications, &platform::UserNotificationCenter::activated, this,
                &TLApplication::userNotificationActivated, Qt::UniqueConnection);
    if (!m_optionKeyStateMonitor)
        m_optionKeyStateMonitor = platform::EventMonitor::addLocalMonitor(
            platform::EventMaskFlagsChanged, [this](const platform::Event &event) {
                optionKeyMonitor(event.modifierFlags);
                return true;
            });
    // These three preferences are written by applicationWillTerminate, so the panels that were
    // open at the last quit open again.
    if (TLPreferences::boolForKey(ImageAdjustmentPanelOpen))
        panels.showPanel(Panel::ImageAdjustmentPanel);
    if (TLPreferences::boolForKey(KeywordsPanelOpen))
        panels.showPanel(Panel::KeywordsPanel);
    if (TLPreferences::boolForKey(DestinationFoldersPanelOpen))
        panels.showPanel(Panel::DestinationFoldersPanel);
}

void TLApplication::applicationDidBecomeActive()
{
    // Minimised windows are included, as they can hold sound and file information too. With
    // PlaySoundInBackground on, sound is left alone, since resigning did not mute it either.
    const QList<Window *> windows = sortedWindowsIncludingMinimized(true);
    if (!TLPreferences::boolForKey(PlaySoundInBackground))
        setMuted(windows, false);
    for (Window *window : windows) {
        if (auto *syncing = dynamic_cast<TLFileInfoSyncing *>(controllerOf(window)))
            syncing->syncFileInfo();
    }
    if (TLPreferences::boolForKey(UseAppleRemote) && m_remoteControl)
        m_remoteControl->startListening();
}

void TLApplication::applicationDidResignActive()
{
    if (!TLPreferences::boolForKey(PlaySoundInBackground))
        setMuted(sortedWindowsIncludingMinimized(true), true);
    // The release of the Option key may go to another program and never be seen here. The state is
    // therefore put back to "up" now, or observers would go on as if the key were held.
    if (m_optionKeyState) {
        platform::NotificationCenter::defaultCenter()->post(TLOptionKeyStateChanged, this,
                                                            {{QStringLiteral("state"), false}});
        m_optionKeyState = false;
    }
    if (TLPreferences::boolForKey(UseAppleRemote) && m_remoteControl)
        m_remoteControl->stopListening();
}

void TLApplication::applicationDidUnhide()
{
    suspendConstrainingToScreen(appWindows(), false);
}

platform::ApplicationDelegate::TerminateReply TLApplication::applicationShouldTerminate()
{
    TLPanelService &panels = TLService<TLPanelService>::shared();
    if (!panels.hasActiveTasks())
        return TerminateNow;
    panels.showTasksPanel();
    platform::Alert alert;
    alert.alertStyle = platform::Alert::Critical;
    alert.messageText = tr("Are you sure you want to quit?");
    alert.informativeText = tr("Some tasks are still in progress. Quitting now will cancel them.");
    // The answer is told by position: the first button added means staying, and any other result
    // quits. Changing the order of the two buttons would turn the meaning of the return line
    // round.
    alert.addButton(tr("Don't Quit"));
    alert.addButton(tr("Quit"));
    return alert.runModal() == platform::Alert::FirstButtonReturn ? TerminateCancel : TerminateNow;
}

void TLApplication::applicationWillTerminate()
{
    const TLPanelService &panels = TLService<TLPanelService>::shared();
    // Read by applicationDidFinishLaunching at the next start. The states are taken first, while
    // the panels are still as the person left them.
    TLPreferences::setBool(panels.isPanelVisible(Panel::DestinationFoldersPanel), DestinationFoldersPanelOpen);
    TLPreferences::setBool(panels.isPanelVisible(Panel::ImageAdjustmentPanel), ImageAdjustmentPanelOpen);
    TLPreferences::setBool(panels.isPanelVisible(Panel::KeywordsPanel), KeywordsPanelOpen);
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    // Windows that lose main status while the program shuts down would otherwise still update
    // folder titles and the bezel.
    center->removeObserver(this, platform::WindowDidResignMainNotification);
    UserDefaults::standard().removeObserver(this, UseAppleRemote);
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    // The count is cleared before updates are switched off; the other way round, this last change
    // could be ignored.
    documents->updateDockIcon(0);
    documents->setDockIconUpdates(false);
    if (m_idleTimer)
        m_idleTimer->stop();
    // The display-sleep hold ends with the process.
    if (m_delaySleepTimer) {
        m_delaySleepTimer->stop();
        m_delaySleepTimer->deleteLater();
        m_delaySleepTimer = nullptr;
    }
    platform::EventMonitor::removeMonitor(m_optionKeyStateMonitor);
    m_optionKeyStateMonitor = 0;
    // A failure is said in the log; the program ends either way.
    static_cast<void>(UserDefaults::standard().synchronize());
}

bool TLApplication::restoreWindowWithIdentifier(const QString &identifier, const QVariantMap &state,
                                                const RestorationCompletion &completion)
{
    // Set at each window asked for, also when the next test turns the request down, and cleared
    // once in applicationDidFinishRestoringWindows.
    m_restoringWindows = true;
    if (m_launchedAsService)
        return false;
    return platform::Application::restoreWindowWithIdentifier(identifier, state, completion);
}

void TLApplication::restoreWindowWithIdentifierShared(const QString &identifier, const QVariantMap &,
                                                      const RestorationCompletion &completion)
{
    static const QHash<QString, Panel> panels{{AboutPanelIdentifier, Panel::AboutPanel},
                                              {FindPanelIdentifier, Panel::FindPanel},
                                              {KeyboardShortcutsPanelIdentifier, Panel::KeyboardShortcutsPanel},
                                              {PreferencesPanelIdentifier, Panel::PreferencesPanel}};
    const auto it = panels.constFind(identifier);
    // An identifier that is not in the table gives a null window. The completion is still called,
    // so that the caller can finish with this window and go on.
    Window *window = it != panels.constEnd() ? TLService<TLPanelService>::shared().panelWindow(it.value()) : nullptr;
    if (completion)
        completion(window, nullptr);
}

void TLApplication::applicationDidFinishRestoringWindows()
{
    m_restoringWindows = false;
    platform::DelayedPerform::perform(this, std::chrono::milliseconds(100),
                                      [] { TLService<TLRecentItemsService>::shared().removeOpenDocumentsFromRecentItems(); });
}

void TLApplication::addWindowsItem(Window *window, const QString &, bool)
{
    // A window is listed once, however often it is added. The list keeps the order of adding,
    // which is the order of the window commands when sorting by title is off.
    if (window && !m_appWindows.contains(window))
        m_appWindows.append(window);
}

// Nothing to do: the list holds the windows themselves, and sorting compares them afresh on each
// call, so a changed title needs no entry here.
void TLApplication::changeWindowsItem(Window *, const QString &, bool)
{
}

void TLApplication::removeWindowsItem(Window *window)
{
    // The menu is rebuilt only when the window was really on the list; removing an unknown one
    // costs nothing.
    if (m_appWindows.removeAll(window) > 0)
        TLWindowMenuDelegate::sharedInstance()->recache();
}

void TLApplication::updateWindowsItem(Window *)
{
}

qint32 TLApplication::windowCount() const
{
    return qint32(appWindows().size());
}

QList<Window *> TLApplication::sortedWindowsIncludingMinimized(bool includingMinimized) const
{
    QList<Window *> windows;
    for (Window *window : appWindows()) {
        if (includingMinimized || !window->isMiniaturized())
            windows.append(window);
    }
    if (TLPreferences::boolForKey(SortWindowMenuAlphabetically))
        sortByTitle(windows);
    return windows;
}

QList<Window *> TLApplication::documentWindowsSortedAlphabetically(bool alphabetically) const
{
    QList<Window *> windows;
    for (Window *window : appWindows()) {
        // Slideshow windows are left out even when they have a document, since this list stands
        // for the windows the person opened as documents.
        if (hasDocument(window) && !TLService<TLSlideshowService>::shared().isSlideshowWindow(window))
            windows.append(window);
    }
    if (alphabetically)
        sortByTitle(windows);
    return windows;
}

Window *TLApplication::frontDocumentWindow() const
{
    // The first match is the answer, so this relies on orderedWindows naming the front window
    // first.
    for (Window *window : orderedWindows()) {
        if (hasDocument(window) && window->isVisible() && window->isOnActiveSpace())
            return window;
    }
    return nullptr;
}

bool TLApplication::fullscreen() const
{
    const QList<Window *> windows = orderedWindows();
    return std::any_of(windows.begin(), windows.end(), [](const Window *window) { return window->isInFullScreen(); });
}

bool TLApplication::moviePlaying() const
{
    for (Window *window : appWindows()) {
        if (auto *sound = dynamic_cast<TLMutable *>(controllerOf(window)); sound && sound->isPlaying())
            return true;
    }
    return false;
}

QString TLApplication::supportFolderPath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset, empty or relative value falls back to the folder in the home directory. With
    // "/data" the result is "/data/tessellaray"; with "data" it is ".local/share/tessellaray"
    // under the home folder. A null string means that a folder could not be made, so callers must
    // test for it before building paths.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    if (!QDir().mkpath(base))
        return QString();
    const QString path = base + QStringLiteral("/tessellaray");
    // mkdir makes just the last level, which is enough because the base exists by now.
    if (!QFileInfo::exists(path) && !QDir().mkdir(path))
        return QString();
    return path;
}

void TLApplication::selectAdjacentWindow(int step)
{
    const QList<Window *> windows = sortedWindowsIncludingMinimized(false);
    Window *main = mainWindow();
    // Minimised windows are not in the list, so nothing happens when there is no main window or it
    // is minimised.
    const qsizetype index = main ? windows.indexOf(main) : -1;
    if (index < 0)
        return;
    const qsizetype count = windows.size();
    // Adding the count keeps the index from going below 0 before the remainder is taken. From the
    // first of three windows a step of -1 gives (0 - 1 + 3) % 3 = 2, the last one; from the last,
    // +1 gives (2 + 1 + 3) % 3 = 0, the first.
    windows.at((index + step + count) % count)->makeKeyAndOrderFront();
}

void TLApplication::selectNextWindow(QObject *)
{
    selectAdjacentWindow(1);
}

void TLApplication::selectPreviousWindow(QObject *)
{
    selectAdjacentWindow(-1);
}

namespace {

// Shift turns the cycling round only when held beyond the keys of the command's own shortcut:
// the backwards key, Command-Shift-~, holds it already.
bool shiftReversesCycling(QObject *sender)
{
    if (!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier))
        return false;
    const auto *item = qobject_cast<const MenuItem *>(sender);
    // A sender that is not a menu item has no shortcut to compare with, so a held Shift then
    // counts as turning the direction round.
    return !(item && (item->keyEquivalentModifierMask() & platform::ModifierShift));
}

} // namespace

void TLApplication::cycleWindows(QObject *sender)
{
    if (!TLPreferences::boolForKey(UseSystemWindowCyclingHotKey))
        return;
    if (shiftReversesCycling(sender))
        selectPreviousWindow(sender);
    else
        selectNextWindow(sender);
}

// The mirror of cycleWindows: an extra Shift leads forward here, so on either command it goes
// against the command's own direction.
void TLApplication::cycleWindowsReversed(QObject *sender)
{
    if (!TLPreferences::boolForKey(UseSystemWindowCyclingHotKey))
        return;
    if (shiftReversesCycling(sender))
        selectNextWindow(sender);
    else
        selectPreviousWindow(sender);
}

void TLApplication::closeWindowsForCloseAll(Window *except, bool requireCloseButton)
{
    // The flag covers the whole loop and is cleared at the end of the method. A return added in
    // between would leave it on.
    m_closingAll = true;
    // Closing a window changes the list being walked and may destroy windows further along. The
    // loop therefore works on a copy of guarded pointers and passes over those that have become
    // null.
    QList<QPointer<Window>> windows;
    for (Window *window : orderedWindows())
        windows.append(window);
    for (const QPointer<Window> &window : std::as_const(windows)) {
        // The main-menu window stands for the menu bar: closing it would ask to quit.
        if (!window || window == except || window == mainMenuWindow() || window->isClosed())
            continue;
        // Panels and other windows above the normal level stay open, and so do minimised windows.
        if (window->level() != Window::NormalLevel || window->isMiniaturized())
            continue;
        if (requireCloseButton && !window->hasCloseButton())
            continue;
        // The delegate is asked first; without one, the window's own answer counts. Only when
        // neither has a say does the document decide: an edited one goes through performClose,
        // anything else is closed directly.
        if (platform::WindowDelegate *delegate = window->delegate()) {
            if (delegate->windowShouldClose(window))
                window->close();
        } else if (const std::optional<bool> answer = window->windowShouldClose()) {
            if (*answer)
                window->close();
        } else {
            const platform::WindowController *controller = controllerOf(window);
            if (controller && controller->document() && controller->document()->isDocumentEdited())
                window->performClose(this);
            else
                window->close();
        }
    }
    m_closingAll = false;
}

void TLApplication::performCloseAll(QObject *)
{
    closeWindowsForCloseAll(nullptr, true);
}

void TLApplication::performCloseAllExcept(Window *window)
{
    // Unlike performCloseAll, this also closes windows that have no close button. A null window
    // would spare none.
    closeWindowsForCloseAll(window, false);
}

void TLApplication::switchToMainSpace()
{
    // Every window is on the current desktop space here: there is nothing to switch to.
}

void TLApplication::activeSpaceDidChange()
{
    TLService<TLPanelService>::shared().hideBezel();
}

void TLApplication::windowDidResignMain()
{
    TLService<TLDestinationFoldersService>::shared().updateDestinationFolderTitles();
    TLService<TLPanelService>::shared().hideBezel();
}

void TLApplication::orderFrontStandardAboutPanel(QObject *)
{
    TLService<TLPanelService>::shared().showPanel(Panel::AboutPanel);
}

void TLApplication::runStartSlideshowPanel(QObject *)
{
    TLSlideshowService &slideshows = TLService<TLSlideshowService>::shared();
    // Without folders: the panel lists the stored ones.
    if (!slideshows.isSlideshowRunning())
        slideshows.runStartSlideshowPanelWithFolders({});
}

void TLApplication::showKeyboardShortcutsPanel(QObject *)
{
    TLService<TLPanelService>::shared().showPanel(Panel::KeyboardShortcutsPanel);
}

void TLApplication::showPreferencesPanel(QObject *)
{
    TLService<TLPanelService>::shared().showPanel(Panel::PreferencesPanel);
}

void TLApplication::takeSnapshot(QObject *)
{
    TLService<TLSnapshotService>::shared().takeSnapshot();
}

void TLApplication::toggleImageAdjustmentPanel(QObject *)
{
    TLPanelService &panels = TLService<TLPanelService>::shared();
    if (panels.isPanelVisible(Panel::ImageAdjustmentPanel))
        panels.closePanel(Panel::ImageAdjustmentPanel);
    else
        panels.showPanel(Panel::ImageAdjustmentPanel);
}

void TLApplication::toggleLightbox(QObject *)
{
    TLSlideshowService &lightbox = TLService<TLSlideshowService>::shared();
    if (lightbox.isLightboxVisible())
        lightbox.closeLightbox();
    else
        lightbox.showLightbox();
}

bool TLApplication::validateMenuItem(MenuItem *item)
{
    const QString action = item->actionName();
    const TLSlideshowService &slideshows = TLService<TLSlideshowService>::shared();
    // Actions that belong to the document controller are settled there first, so the tests below
    // see only the application's own.
    if (TLDocumentController::actionNames().contains(action))
        return TLDocumentController::sharedDocumentController()->validateMenuItem(item);
    // Two or more windows always enable the command. A single one does so only outside a
    // slideshow, as it may then be the show's own window.
    if (action == TLAction::performCloseAll) {
        const qint32 count = windowCount();
        return count >= 2 || (count == 1 && !slideshows.isSlideshowRunning());
    }
    if (action == TLAction::runStartSlideshowPanel)
        return !slideshows.isSlideshowRunning();
    if (action == TLAction::selectNextWindow || action == TLAction::selectPreviousWindow)
        return windowCount() > 0;
    if (action == TLAction::takeSnapshot)
        return TLService<TLSnapshotService>::shared().canTakeSnapshot();
    if (action == TLAction::toggleLightbox) {
        // Validation also sets the title, so the item says what choosing it would do now. It is
        // enabled only while a document is open, whichever title it shows.
        item->setTitle(slideshows.isLightboxVisible() ? tr("Hide Lightbox") : tr("Show Lightbox"));
        return TLDocumentController::sharedDocumentController()->documentCount() > 0;
    }
    if (action == TLAction::toggleImageAdjustmentPanel) {
        item->setTitle(TLService<TLPanelService>::shared().isPanelVisible(Panel::ImageAdjustmentPanel) ? tr("Hide Adjustments & Effects")
                                                                           : tr("Show Adjustments & Effects"));
        return true;
    }
    return platform::Application::Responder::validateMenuItem(item);
}

// Idle tasks, sleep prevention, modifier keys, the remote control and notifications.

struct TLApplication::IdleTask
{
    // The bare method name, as invokeMethod takes it, without the parentheses that the check in
    // addIdleTaskWithSelector adds.
    QByteArray selector;
    // Compared by address only; the pointer says whether it is still there.
    const QObject *identity;
    QPointer<QObject> target;
    // Set when the task is taken off the list. A walk in idle() that already holds the task sees
    // it and leaves the task out.
    bool removed = false;
};

void TLApplication::addIdleTaskWithSelector(const char *selector, QObject *target)
{
    if (!selector || !target)
        return;
    // The lookup needs the full signature of a method without arguments: "refresh" is searched for
    // as "refresh()". The method must be known to Qt's meta-object system, as a slot or an
    // invokable one, or the task is refused here and not at some later tick.
    const QByteArray signature = QByteArray(selector) + "()";
    if (target->metaObject()->indexOfMethod(signature.constData()) < 0) {
        platform::Precondition::fail(lcApplication(), QStringLiteral("addIdleTaskWithSelector: %1 has no method %2")
                                                          .arg(QLatin1String(target->metaObject()->className()),
                                                               QLatin1String(signature)));
        return;
    }
    // Duplicates are not filtered: a task added twice runs twice per tick, and needs two removals.
    m_idleTasks.append(std::make_shared<IdleTask>(IdleTask{selector, target, target}));
}

void TLApplication::removeIdleTaskWithSelector(const char *selector, QObject *target)
{
    for (qsizetype i = 0; i < m_idleTasks.size(); ++i) {
        const std::shared_ptr<IdleTask> &task = m_idleTasks.at(i);
        // The address is compared, not the guarded pointer, so a task can still be found after its
        // target has gone and that pointer is null.
        if (task->identity == target && task->selector == selector) {
            task->removed = true;
            m_idleTasks.removeAt(i);
            return;
        }
    }
}

void TLApplication::idle()
{
    // With no document left, the full-screen state no longer applies to anything and is dropped.
    if (TLDocumentController::sharedDocumentController()->documentCount() == 0)
        m_takingWindowsFullScreen = false;
    // The search text handed over with an opened file lasts until the first idle tick at the
    // latest.
    if (!m_searchString.isNull())
        m_searchString = QString();
    // The walk goes over the list as it was when the tick began.
    const QList<std::shared_ptr<IdleTask>> tasks = m_idleTasks;
    for (const std::shared_ptr<IdleTask> &task : tasks) {
        if (task->removed || !task->target)
            continue;
        // A direct call runs the method before the loop goes on. A task may therefore add or
        // remove tasks: additions wait for the next tick, and removals take effect at once through
        // the removed flag.
        QMetaObject::invokeMethod(task->target, task->selector.constData(), Qt::DirectConnection);
    }
}

void TLApplication::delaySleep()
{
    // Each call restarts the 60 seconds, so calling at least once a minute keeps one and the same
    // hold alive. A call at 0 s and another at 40 s end the hold at 100 s.
    if (m_delaySleepTimer) {
        m_delaySleepTimer->start();
        return;
    }
    const std::optional<quint32> cookie =
        platform::ScreenSaverInhibitor::shared().inhibit(QStringLiteral("Delaying sleep"));
    // No timer is made when the hold is refused. A timer that exists therefore always means that
    // m_sleepCookie is valid and must be given back.
    if (!cookie)
        return;
    m_sleepCookie = *cookie;
    m_delaySleepTimer = new QTimer(this);
    m_delaySleepTimer->setSingleShot(true);
    m_delaySleepTimer->setInterval(std::chrono::seconds(60));
    connect(m_delaySleepTimer, &QTimer::timeout, this, &TLApplication::endDelaySleep);
    m_delaySleepTimer->start();
}

void TLApplication::endDelaySleep()
{
    if (!m_delaySleepTimer)
        return;
    platform::ScreenSaverInhibitor::shared().uninhibit(m_sleepCookie);
    m_delaySleepTimer->stop();
    // This method is the timer's own timeout handler, and an object must not be deleted while its
    // signal is still running; deleteLater waits for the event loop. The member is cleared at
    // once, so the next delaySleep starts afresh.
    m_delaySleepTimer->deleteLater();
    m_delaySleepTimer = nullptr;
}

void TLApplication::sleepComputer()
{
    platform::SessionMonitor::suspendComputer();
}

void TLApplication::sessionWillSwitchOut()
{
    TLSlideshowService &slideshows = TLService<TLSlideshowService>::shared();
    // A running slideshow is paused as a whole; movies in other windows are paused only when there
    // is none.
    if (slideshows.isSlideshowRunning())
        slideshows.pauseSlideshow();
    else if (moviePlaying())
        TLService<TLMoviePlaybackService>::shared().pauseAllMovies();
}

void TLApplication::optionKeyMonitor(quint32 modifierFlags)
{
    using namespace platform;
    // True only for Option without Control, Command or Shift. Flags outside these four, such as
    // Caps Lock, are not looked at and do not prevent it.
    const bool state = (modifierFlags & (ModifierControl | ModifierOption | ModifierCommand)) == ModifierOption
                       && !(modifierFlags & ModifierShift);
    if (state == m_optionKeyState)
        return;
    // Observers must take the new state from the notification: the member still holds the old one
    // while they run.
    platform::NotificationCenter::defaultCenter()->post(TLOptionKeyStateChanged, this,
                                                        {{QStringLiteral("state"), state}});
    m_optionKeyState = state;
}

void TLApplication::updateRemoteControlListening()
{
    if (!m_remoteControl)
        return;
    // Listens only while the preference is on and this program is in front, so that the remote
    // stays free for other programs otherwise.
    if (TLPreferences::boolForKey(UseAppleRemote) && applicationState() == Qt::ApplicationActive)
        m_remoteControl->startListening();
    else
        m_remoteControl->stopListening();
}

void TLApplication::remoteButton(int button, bool pressed)
{
    static const QHash<int, QString> actions{
        {platform::RemoteControl::Plus, TLAction::remoteButtonPlusDown},
        {platform::RemoteControl::Minus, TLAction::remoteButtonMinusDown},
        {platform::RemoteControl::Menu, TLAction::remoteButtonMenuDown},
        {platform::RemoteControl::Play, TLAction::remoteButtonPlayDown},
        {platform::RemoteControl::Right, TLAction::remoteButtonRightDown},
        {platform::RemoteControl::Left, TLAction::remoteButtonLeftDown},
    };
    if (!pressed)
        return;
    // A button that is not in the table gives an empty name and is ignored. The action has no
    // target, so the responder chain decides who handles it.
    const QString action = actions.value(button);
    if (!action.isEmpty())
        sendAction(action, nullptr, m_remoteControl);
}

void TLApplication::userNotificationActivated(const QVariantMap &userInfo)
{
    // The file may have been moved or deleted since the notification was shown, so it is looked
    // for again before it is opened.
    const QString path = userInfo.value(QStringLiteral("path")).toString();
    if (!path.isEmpty() && QFileInfo::exists(path))
        openFiles({path});
    else
        beep();
}

void TLApplication::openFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    for (const QString &path : paths)
        qCInfo(lcApplication, "Asked to open %s", qUtf8Printable(path));
    // Without an opener the request is only logged.
    if (m_opener)
        m_opener(paths);
}

// Opening requests.

void TLApplication::applicationOpenFiles(const QStringList &paths, const QString &searchText)
{
    // The search text belongs to one document, so with several paths it is not taken over, and
    // m_searchString keeps the value it had.
    if (paths.size() == 1)
        m_searchString = searchText;
    openFilesAtPaths(paths);
}

void TLApplication::openFilesAtPaths(const QStringList &paths)
{
    // The documents' classes get the wait to prepare in. Where none prepares (a picture) the
    // wait would only hold back the first paint: the files open on the next turn of the event
    // loop instead.
    const bool preparing = TLDocumentController::sharedDocumentController()->prepareToOpen(paths);
    const std::chrono::milliseconds wait(preparing ? 100 : 0);
    // The paths are copied into the closure, since the caller's list may be gone when it runs.
    platform::DelayedPerform::perform(this, wait, [paths] {
        TLDocumentController::sharedDocumentController()->openFiles(paths);
    });
}

bool TLApplication::canOpenFilesAtPaths(const QStringList &paths) const
{
    const TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    // One path of a known type is enough; an empty list gives false.
    return std::any_of(paths.begin(), paths.end(), [documents](const QString &path) {
        return !documents->typeForContentsOfURL(QUrl::fromLocalFile(path), nullptr).isEmpty();
    });
}

namespace {

// Whether a path handed over as a file is no readable file at all (a pipe, a socket, a device,
// a link to nothing): its name alone would make it a picture to browse or show. The person is
// told why, as when it is opened.
bool refusedAsFile(const QString &path)
{
    // Each call for a refused path adds a log entry, so callers ask once per path. They sort
    // folders out first, and those do not get here.
    const platform::Error refused = platform::RegularFile::check(path);
    if (!refused.isNull())
        TLLogPanelController::sharedInstance()->addEntry(refused.localizedDescription(), true);
    return !refused.isNull();
}

QVariantList variantList(const QStringList &paths)
{
    QVariantList list;
    for (const QString &path : paths)
        list.append(path);
    return list;
}

} // namespace

void TLApplication::browseFilesAtPaths(const QStringList &paths)
{
    const TLOpenTypes types = TLOpenTypes::openTypesWithTypes(1);
    QStringList folders;
    QStringList files;
    for (const QString &path : paths) {
        if (TLString::isFolderPath(path))
            folders.append(path);
        else if (!refusedAsFile(path) && types.isCandidateAtPath(path))
            files.append(path);
    }
    TLBrowserService &browsers = TLService<TLBrowserService>::shared();
    // One folder is enough to hand everything to the panel, chosen files included, and no browser
    // is made here. A folder together with two pictures thus goes there as one folder and two
    // files.
    if (!folders.isEmpty()) {
        browsers.runBrowseFoldersPanel(folders, files);
        return;
    }
    if (files.isEmpty()) {
        beep();
        return;
    }
    browsers.prepareBrowserThumbnails();
    platform::Document *browser = browsers.browserDocumentWithFiles(variantList(files), QString(), false);
    if (!browser) {
        qCWarning(lcApplication, "browseFilesAtPaths: there is no browser to hold the files");
        return;
    }
    TLDocumentController::sharedDocumentController()->addDocument(browser);
    browser->makeWindowControllers();
    const QList<platform::WindowController *> controllers = browser->windowControllers();
    if (!controllers.isEmpty()) {
        // Called for its effect, not its result: the window should be there before the sorting is
        // set on its controller.
        controllers.last()->window();
        browsers.setBrowserSorting(controllers.last(), 2, true);
    }
    // The browser can be closed during the wait; the guarded pointer then turns null and nothing
    // is shown.
    platform::DelayedPerform::perform(this, std::chrono::milliseconds(100),
                                      [browser = QPointer<platform::Document>(browser)] {
                                          if (browser)
                                              browser->showWindows();
                                      });
}

void TLApplication::displayFilesAtPathsInSlideshow(const QStringList &paths)
{
    TLSlideshowService &slideshows = TLService<TLSlideshowService>::shared();
    if (slideshows.isSlideshowRunning())
        return;
    const TLOpenTypes types = TLOpenTypes::openTypesWithTypes(6);
    QStringList folders;
    QStringList browserFiles;
    QStringList mediaFiles;
    for (const QString &path : paths) {
        // The order of the tests matters: folders are taken out before the file check, refused
        // files before the suffix is looked at, and browser files before the general type test.
        // What fits none of them is dropped without a word.
        if (TLString::isFolderPath(path))
            folders.append(path);
        else if (refusedAsFile(path))
            continue;
        else if (QFileInfo(path).suffix() == QLatin1String("brsr"))
            browserFiles.append(path);
        else if (types.isCandidateAtPath(path))
            mediaFiles.append(path);
    }
    // With folders alone the panel asks how to go on. As soon as one usable file is among the
    // paths, the show starts without it.
    if (!folders.isEmpty() && mediaFiles.isEmpty() && browserFiles.isEmpty()) {
        slideshows.runStartSlideshowPanelWithFolders(folders);
        return;
    }
    if (folders.isEmpty() && mediaFiles.isEmpty() && browserFiles.isEmpty()) {
        beep();
        return;
    }
    // The browsers belong to the slideshow, not to the document controller.
    QList<QPointer<platform::Document>> browsers;
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    for (const QString &path : std::as_const(browserFiles)) {
        platform::Error error;
        // A browser file that cannot be read is logged and left out; the others still take part.
        if (platform::Document *browser = documents->makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), &error))
            browsers.append(browser);
        else if (!error.isNull())
            TLLogPanelController::sharedInstance()->addEntry(error.localizedDescription(), true);
    }
    platform::Document *browser = nullptr;
    // Folders call for a browser even without media files. A folder given with one browser file
    // makes two: the one read from the file, and an empty one that the folder's files go into.
    if (!mediaFiles.isEmpty() || !folders.isEmpty()) {
        browser = TLService<TLBrowserService>::shared().browserDocumentWithFiles(variantList(mediaFiles),
                                                                                 QString(), false);
        if (browser)
            browsers.append(browser);
    }
    // Made once every browser is, so that the show gets them all.
    const auto runSlideshow = [this, browsers] {
        platform::DelayedPerform::perform(this, std::chrono::milliseconds(100), [browsers] {
            // Browsers that went away during the wait are left out, and with none left no show
            // starts.
            QList<platform::Document *> held;
            for (const QPointer<platform::Document> &made : browsers) {
                if (made)
                    held.append(made);
            }
            if (!held.isEmpty())
                TLService<TLSlideshowService>::shared().runSlideshowWithBrowsers(held);
        });
    };
    // Without folders there is nothing to walk, and without a browser nowhere to put the files, so
    // the show starts with what it has.
    if (!browser || folders.isEmpty()) {
        runSlideshow();
        return;
    }
    // The folders' files follow the chosen ones once the walk, on a worker, has reported back.
    TLFileIterator::iteratorForDirectories(folders, types, true, true)
        ->collectFiles(
            3, {}, true, this,
            [runSlideshow,
             browser = QPointer<platform::Document>(browser)](const TLFileIterator::Collection &walked) {
                // The walk takes time and the browser may have gone meanwhile. The files are then
                // dropped, but the show still starts with the remaining browsers.
                if (browser) {
                    const auto *conforming = dynamic_cast<const DocumentConforming *>(browser.data());
                    // The current count is the position to insert at, so the found files go to the
                    // end: after three chosen files they start at index 3. A document that gives
                    // no count has them put at the front.
                    const qint32 count = conforming ? conforming->itemCount().value_or(0) : 0;
                    TLService<TLBrowserService>::shared().insertFileItems(browser, walked.files, count);
                }
                runSlideshow();
            });
}
