#pragma once

#include "Platform/Actions/Responder.h"
#include "Platform/Geometry/Rect.h"

#include <QApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <functional>

class QEventLoop;
class QKeyEvent;

namespace platform {

class ApplicationDelegate;
class Error;
class MainMenuWindow;
class Menu;
class MenuItem;
class Window;

// Notifications the application posts on the default notification centre.
inline const QString WindowDidBecomeMainNotification = QStringLiteral("WindowDidBecomeMainNotification");
inline const QString WindowDidResignMainNotification = QStringLiteral("WindowDidResignMainNotification");
inline const QString ApplicationDidBecomeActiveNotification = QStringLiteral("ApplicationDidBecomeActiveNotification");
inline const QString MenuDidBeginTrackingNotification = QStringLiteral("MenuDidBeginTrackingNotification");
inline const QString MenuDidEndTrackingNotification = QStringLiteral("MenuDidEndTrackingNotification");
inline const QString ApplicationDidFinishRestoringWindowsNotification =
    QStringLiteral("ApplicationDidFinishRestoringWindowsNotification");
inline const QString ApplicationWillTerminateNotification = QStringLiteral("ApplicationWillTerminateNotification");

// The application object: the launch and quit steps of its delegate, the main menu, the list
// of windows in front-to-back order, dispatch of named actions through the responder chain,
// modal sessions and window restoration.
//
// The launch: the constructor, then finishLaunching() runs will-finish-launching, restores the
// windows of the last run, runs did-finish-launching and shows the main-menu window when no
// document window is open. run() does that and enters the event loop.
class Application : public QApplication, public Responder
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    ~Application() override;

    static Application *shared();

    ApplicationDelegate *delegate() const { return m_delegate; }
    void setDelegate(ApplicationDelegate *delegate) { m_delegate = delegate; }

    void finishLaunching();
    int run();

    // The main menu: its items carry the top-level menus. Every window but panels and sheets
    // shows them in its menu bar.
    Menu *mainMenu() const;
    // Gives the window's menu bar the main menu's menus, as ordering it in does. Windows that
    // size themselves around their menu bar call it before they first show.
    void attachMainMenu(Window *window);
    void setMainMenu(Menu *menu);

    // Windows, front to back: those shown (minimised ones included), then those ordered out.
    QList<Window *> windows() const;
    QList<Window *> orderedWindows() const;
    Window *keyWindow() const;
    Window *mainWindow() const;

    // The windows-menu hooks: called as windows are shown, retitled and closed.
    virtual void addWindowsItem(Window *window, const QString &title, bool isFilename);
    virtual void changeWindowsItem(Window *window, const QString &title, bool isFilename);
    virtual void removeWindowsItem(Window *window);
    virtual void updateWindowsItem(Window *window);

    // Sends the action to the target, or without one to the first responder of the chain that
    // answers it. False when nobody answered.
    bool sendAction(const QString &action, QObject *target, QObject *sender);
    Responder *targetForAction(const QString &action, QObject *target = nullptr) const;
    // The chain of the key window (its focused views, its controller, itself, the controller's
    // document), then that of the main window when it is another, then the application.
    QList<Responder *> responderChain() const;
    // Enabled when a responder answers the item's action and its validation agrees.
    bool validateItem(MenuItem *item) const;
    // Brings the toolbars of the windows on show up to date with what their items may do now.
    // The application asks for it itself, once the events of a click, a key or an activation
    // have been handled, so items follow the commands those events ran.
    void updateWindows();
    void setWindowsNeedUpdate();

    // Quit: asks (askToTerminate()), and when the answer is to quit runs will-terminate, saves
    // the windows to restore and leaves the event loop with 0.
    void terminate(QObject *sender);
    bool isTerminating() const { return m_terminated; }
    // The questions before quitting, in order: the delegate's should-terminate, then the
    // review of the documents with unsaved changes (DocumentController::reviewUnsavedDocuments).
    // True when the program may quit; nothing is asked while an earlier asking still runs.
    bool askToTerminate();
    // The desktop session is about to end (log out, shut down): the same questions when the
    // session manager lets the program ask (mayAsk). False when the user chose to stay; the
    // session manager is then asked to cancel. A session that ends goes on with a quit event,
    // which runs the quit steps without asking again.
    bool sessionShouldEnd(bool mayAsk);

    // An application-modal session: runs until stopModalWithCode(); answers that code. The
    // window is ordered out as the session ends, and blocks no window from then on.
    // stopModalWithCode() stops the innermost ModalSession when one is running.
    int runModalForWindow(Window *window);
    // runModalForWindow() on the shared application; 0, with a warning in the log, when there is
    // none or a modal session runs already.
    static int runModalPanel(Window *window);
    void stopModalWithCode(int code);
    Window *modalWindow() const;

    // Window restoration. Handlers by restoration class name recreate a window from its
    // identifier and stored state and hand it to the completion.
    using RestorationCompletion = std::function<void(Window *window, const Error *error)>;
    using RestorationHandler =
        std::function<void(const QString &identifier, const QVariantMap &state, const RestorationCompletion &)>;
    static void registerRestorationClass(const QString &className, RestorationHandler handler);
    virtual bool restoreWindowWithIdentifier(const QString &identifier, const QVariantMap &state,
                                             const RestorationCompletion &completion);
    // $XDG_STATE_HOME/tessellaray (or ~/.local/state/tessellaray), and the file in it.
    static QString stateFolderPath();
    static QString restorationFilePath();
    void saveRestorableState() const;
    void restoreWindows();

    // Files handed to the program (drops on the main-menu window, later the command line).
    virtual void openFiles(const QStringList &paths);

    // Menu tracking, from the menus themselves.
    void menuDidBeginTracking();
    void menuDidEndTracking();

    // The main-menu window, shown whenever no window that belongs to a document is open.
    MainMenuWindow *mainMenuWindow() const;
    void updateMainMenuWindow();

    // Book-keeping from the windows.
    void windowWasCreated(Window *window);
    void windowWasDestroyed(Window *window);
    void windowDidOrderIn(Window *window);
    void windowDidOrderOut(Window *window);
    void windowDidBecomeKey(Window *window);
    void windowDidClose(Window *window);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Deletes the window controllers (and the children alsoDelete picks) that are children of
    // the application: windows made on first use and kept for the whole run. They must go while
    // the widget machinery still runs, before QApplication's own clean-up.
    void deleteChildWindows(const std::function<bool(QObject *)> &alsoDelete = {});

private:
    // will-terminate, the windows to restore, and out of the event loop.
    void terminateNow();
    void noteMainWindowChange(Window *previousMain);
    bool performKeyEquivalent(const QKeyEvent &event);

    ApplicationDelegate *m_delegate = nullptr;
    QPointer<Menu> m_mainMenu;
    QList<Window *> m_windows;
    QPointer<Window> m_lastMain;
    QPointer<Window> m_modalWindow;
    QPointer<QEventLoop> m_modalLoop;
    QPointer<MainMenuWindow> m_mainMenuWindow;
    int m_trackingDepth = 0;
    bool m_launched = false;
    bool m_terminated = false;
    bool m_askingToTerminate = false;
    bool m_mainMenuUpdateQueued = false;
    bool m_windowsUpdateQueued = false;
};

} // namespace platform
