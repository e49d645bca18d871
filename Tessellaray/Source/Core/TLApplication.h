#pragma once

#include "Platform/Application/Application.h"
#include "Platform/Application/ApplicationDelegate.h"
#include "Platform/Screens/Screen.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

class QTimer;

namespace platform {
class IdleTimer;
class Menu;
class MenuItem;
class RemoteControl;
class Window;
} // namespace platform

// The application object, its own delegate. It starts the program in a fixed order: class
// initialisation (value transformers, error texts, factory defaults), construction (the main
// menu, the window lists), then the launch steps of finishLaunching(): will-finish-launching
// (with the preference migration), window restoration and did-finish-launching. Quitting asks
// should-terminate, then runs will-terminate.
//
// It keeps its own list of windows (appWindows, in the order they were first shown) for the
// Window menu, window cycling and the window queries of the other parts of the program.
class TLApplication : public platform::Application, public platform::ApplicationDelegate
{
    Q_OBJECT

public:
    TLApplication(int &argc, char **argv);
    ~TLApplication() override;

    static TLApplication *sharedApplication();

    // Class initialisation: loads the factory defaults, registers them and completes the
    // user's dictionary-valued preferences from them. Runs before anything reads a preference.
    static void initializeClass();
    // The factory defaults as registered at class initialisation.
    static QVariantMap factoryDefaults();
    // The "Defaults" resource, with the thumbnail size raised on high-resolution screens.
    static QVariantMap loadFactoryDefaults();
    // Migrates the preferences of older builds; runs once per launch.
    void checkBuild();
    // The migration from the build of the last launch to the given build.
    static void migratePreferencesToBuild(int build);

    // State other parts of the program read.
    platform::Menu *hiddenCommandsMenu() const;
    QList<platform::Window *> appWindows() const;
    platform::Window *mainSpaceWindow() const;
    bool closingAll() const { return m_closingAll; }
    bool restoringWindows() const { return m_restoringWindows; }
    bool takingWindowsFullScreen() const { return m_takingWindowsFullScreen; }
    void setTakingWindowsFullScreen(bool taking) { m_takingWindowsFullScreen = taking; }
    bool trackingMenu() const { return m_trackingMenu; }
    bool launchedAsService() const { return m_launchedAsService; }
    void setLaunchedAsService(bool service) { m_launchedAsService = service; }
    qint32 openingInPlace() const { return m_openingInPlace; }
    void setOpeningInPlace(qint32 opening) { m_openingInPlace = opening; }
    QString searchString() const { return m_searchString; }
    void setSearchString(const QString &text) { m_searchString = text; }
    // Started with files to open: the document windows of the last run are not reopened.
    bool launchedWithPaths() const { return m_launchedWithPaths; }
    void setLaunchedWithPaths(bool launched) { m_launchedWithPaths = launched; }
    bool optionKeyState() const { return m_optionKeyState; }
    void setOptionKeyState(bool down) { m_optionKeyState = down; }

    // The launch and quit steps.
    void applicationWillFinishLaunching() override;
    void applicationDidFinishLaunching() override;
    bool applicationShouldOpenUntitledFile() override { return false; }
    void applicationDidBecomeActive() override;
    void applicationDidResignActive() override;
    void applicationDidUnhide();
    TerminateReply applicationShouldTerminate() override;
    void applicationWillTerminate() override;

    // Window restoration: the application's own step, and the restoration class of the shared
    // panels.
    bool restoreWindowWithIdentifier(const QString &identifier, const QVariantMap &state,
                                     const RestorationCompletion &completion) override;
    static void restoreWindowWithIdentifierShared(const QString &identifier, const QVariantMap &state,
                                                  const RestorationCompletion &completion);
    void applicationDidFinishRestoringWindows();

    // The windows-menu hooks.
    void addWindowsItem(platform::Window *window, const QString &title, bool isFilename) override;
    void changeWindowsItem(platform::Window *window, const QString &title, bool isFilename) override;
    void removeWindowsItem(platform::Window *window) override;
    void updateWindowsItem(platform::Window *window) override;

    // Window queries.
    qint32 windowCount() const;
    QList<platform::Window *> sortedWindowsIncludingMinimized(bool includingMinimized) const;
    QList<platform::Window *> documentWindowsSortedAlphabetically(bool alphabetically) const;
    platform::Window *frontDocumentWindow() const;
    bool fullscreen() const;
    bool moviePlaying() const;
    // $XDG_DATA_HOME/tessellaray, made when missing; empty when it cannot be made.
    static QString supportFolderPath();

    // Window commands.
    void selectNextWindow(QObject *sender);
    void selectPreviousWindow(QObject *sender);
    // The window-cycling key (Command-` and Command-Shift-`), when the preference gives it to
    // the program.
    void cycleWindows(QObject *sender);
    void cycleWindowsReversed(QObject *sender);
    void performCloseAll(QObject *sender);
    void performCloseAllExcept(platform::Window *window);
    void switchToMainSpace();
    void activeSpaceDidChange();
    void windowDidResignMain();

    // Application commands.
    void orderFrontStandardAboutPanel(QObject *sender);
    void runStartSlideshowPanel(QObject *sender);
    void showKeyboardShortcutsPanel(QObject *sender);
    void showPreferencesPanel(QObject *sender);
    void takeSnapshot(QObject *sender);
    void toggleImageAdjustmentPanel(QObject *sender);
    void toggleLightbox(QObject *sender);

    bool validateMenuItem(platform::MenuItem *item) override;

    // Idle tasks, run by the idle tick: 10 seconds after the last user event, then every 10
    // seconds while none comes. The selector names an invokable method of the target that takes
    // no arguments. The target is not owned; a task whose target has gone is skipped. Tasks may
    // add and remove tasks while they run: a task removed during a tick does not run in it, one
    // added runs from the next tick.
    void addIdleTaskWithSelector(const char *selector, QObject *target);
    void removeIdleTaskWithSelector(const char *selector, QObject *target);
    void idle();
    platform::IdleTimer *idleTimer() const { return m_idleTimer; }

    // Keeps the display awake until 60 seconds after the last call.
    void delaySleep();
    void endDelaySleep();
    QTimer *delaySleepTimer() const { return m_delaySleepTimer; }
    void sleepComputer();
    // Another user's session took the screen: a slideshow pauses, playing movies pause.
    void sessionWillSwitchOut();

    // A button of the remote control: a press goes to the first responder that answers its
    // action; releases and unknown buttons do nothing.
    void remoteButton(int button, bool pressed);
    platform::RemoteControl *remoteControl() const { return m_remoteControl; }
    // A click on a notification whose user info names an existing "path" opens that file.
    void userNotificationActivated(const QVariantMap &userInfo);

    // Opening requests. A request for one file brings its search text along (null when it has
    // none) and sets searchString to it; a request for several leaves searchString alone.
    void applicationOpenFiles(const QStringList &paths, const QString &searchText = QString());
    // Hands the paths to the document controller 0.1 seconds later, while the documents' classes
    // prepare, or on the next turn of the event loop when none prepares; returns at once.
    void openFilesAtPaths(const QStringList &paths);
    // Whether the document controller names a type for at least one of the paths.
    bool canOpenFilesAtPaths(const QStringList &paths) const;
    // Folders (with the images and movies among the paths) go to the browse-folders panel;
    // without folders, the images and movies become a new browser. Beeps with nothing usable.
    void browseFilesAtPaths(const QStringList &paths);
    // Plays the browser files, and one browser of the images and videos followed by the
    // folders' own files, unless a slideshow runs. Folders alone open the start-slideshow
    // panel. Beeps with nothing usable.
    void displayFilesAtPathsInSlideshow(const QStringList &paths);

    // Files handed to the program: on the command line, by a later launch, by a notification.
    // They are logged, then handed to the opener that whoever opens documents installs.
    using Opener = std::function<void(const QStringList &paths)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    void openFiles(const QStringList &paths) override;

    // The identifiers of the shared panels' windows, restored by the application.
    static const QString AboutPanelIdentifier;
    static const QString FindPanelIdentifier;
    static const QString KeyboardShortcutsPanelIdentifier;
    static const QString PreferencesPanelIdentifier;

private:
    void loadMainMenu();
    void selectAdjacentWindow(int step);
    void closeWindowsForCloseAll(platform::Window *except, bool requireCloseButton);
    void moveItemToHiddenCommands(const QString &action, platform::Menu **fromMenu);
    void optionKeyMonitor(quint32 modifierFlags);
    void updateRemoteControlListening();

    struct IdleTask;

    QPointer<platform::Menu> m_hiddenCommandsMenu;
    QList<QPointer<platform::Window>> m_appWindows;
    platform::Window *m_mainSpaceWindow = nullptr;
    bool m_closingAll = false;
    bool m_restoringWindows = false;
    bool m_takingWindowsFullScreen = false;
    bool m_trackingMenu = false;
    bool m_launchedAsService = false;
    bool m_launchedWithPaths = false;
    bool m_optionKeyState = false;
    qint32 m_openingInPlace = 0;
    QString m_searchString;
    QList<std::shared_ptr<IdleTask>> m_idleTasks;
    platform::IdleTimer *m_idleTimer = nullptr;
    QTimer *m_delaySleepTimer = nullptr;
    quint32 m_sleepCookie = 0;
    quint64 m_optionKeyStateMonitor = 0;
    quint64 m_modifierRecorder = 0;
    platform::RemoteControl *m_remoteControl = nullptr;
    Opener m_opener;
};

// Posted when the Option key alone goes down or up, with {"state": bool}.
inline const QString TLOptionKeyStateChanged = QStringLiteral("TLOptionKeyStateChanged");
