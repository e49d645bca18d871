#include "Platform/Application/Application.h"

#include "Platform/Application/ApplicationDelegate.h"
#include "Platform/Application/ModalSession.h"
#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/DocumentController.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuDelegate.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Windows/Window.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/FrameExtents.h"
#include "Platform/Windows/MainMenuWindow.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowNotifications.h"

#include <algorithm>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

Q_LOGGING_CATEGORY(lcPlatformApplication, "tl.platform.application")

namespace platform {

namespace {

// The modal runs under way, outermost first. The application keeps the innermost one's window
// and loop as its own.
struct ModalRun
{
    QPointer<Window> window;
    QPointer<QEventLoop> loop;
    // Given its answer already: a close that follows changes it no more.
    bool answered = false;
};

QList<ModalRun> &modalRuns()
{
    static QList<ModalRun> runs;
    return runs;
}

bool isRunningModally(const Window *window)
{
    const QList<ModalRun> &runs = modalRuns();
    return std::any_of(runs.cbegin(), runs.cend(), [window](const ModalRun &run) { return run.window == window; });
}

// Ends the run with the code unless it has its answer already.
void answerModalRun(ModalRun &run, int code)
{
    if (run.answered || !run.loop)
        return;
    run.answered = true;
    run.loop->exit(code);
}

QHash<QString, Application::RestorationHandler> &restorationClasses()
{
    static QHash<QString, Application::RestorationHandler> classes;
    return classes;
}

// Menus that build their items on the fly, depth first.
void collectDelegatedMenus(Menu *menu, QList<Menu *> &result)
{
    if (!menu)
        return;
    if (menu->delegate())
        result.append(menu);
    for (MenuItem *item : menu->items())
        collectDelegatedMenus(item->submenu(), result);
}

// An item of the main menu that is not visible holds commands with no place in the menu bar,
// reached by their keys alone (the full-screen key, window cycling). Qt matches no shortcut
// reached only through a hidden menu, so each window that shows the main menu carries those
// commands itself.
void attachHiddenCommands(Menu *mainMenu, Window *window)
{
    const QList<QAction *> carried = window->actions();
    for (MenuItem *holder : mainMenu->items()) {
        if (holder->isVisible() || !holder->submenu())
            continue;
        for (MenuItem *item : holder->submenu()->items()) {
            if (!item->isSeparator() && !item->submenu() && !carried.contains(item))
                window->addAction(item);
        }
    }
}

} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // Closing the last window does not quit: the main-menu window takes over, and quitting
    // goes through the delegate.
    setQuitOnLastWindowClosed(false);
    installEventFilter(this);
    // The window manager's answer comes while the program starts, before windows are placed.
    FrameExtents::askAhead();
    // Bring All to Front: the windows keep their order among themselves.
    addActionHandler(QStringLiteral("arrangeInFront:"), [this](QObject *) {
        QList<Window *> ordered = orderedWindows();
        std::reverse(ordered.begin(), ordered.end());
        for (Window *window : std::as_const(ordered)) {
            if (!window->isMiniaturized())
                window->raise();
        }
    });
    connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (!m_delegate || !m_launched)
            return;
        if (state == Qt::ApplicationActive) {
            m_delegate->applicationDidBecomeActive();
            NotificationCenter::defaultCenter()->post(ApplicationDidBecomeActiveNotification, this);
        } else {
            m_delegate->applicationDidResignActive();
        }
    });
    addActionHandler(QStringLiteral("terminate:"), [this](QObject *sender) { terminate(sender); });
    // Log out and shut down: the session manager asks every program before the session ends.
    connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        const bool mayAsk = manager.allowsInteraction();
        // A cancel goes out with the end of the interaction, which Qt sends itself then; a
        // release first would end the interaction without it.
        if (!sessionShouldEnd(mayAsk))
            manager.cancel();
        else if (mayAsk)
            manager.release();
    });
}

Application::~Application()
{
    deleteChildWindows();
    delete m_mainMenuWindow.data();
    delete m_mainMenu.data();
}

void Application::deleteChildWindows(const std::function<bool(QObject *)> &alsoDelete)
{
    QList<QPointer<QObject>> windows;
    for (QObject *child : children()) {
        if (qobject_cast<WindowController *>(child) || (alsoDelete && alsoDelete(child)))
            windows.append(child);
    }
    // A controller may take another with it.
    for (const QPointer<QObject> &window : std::as_const(windows))
        delete window.data();
}

Application *Application::shared()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

void Application::finishLaunching()
{
    if (m_delegate)
        m_delegate->applicationWillFinishLaunching();
    restoreWindows();
    if (m_delegate)
        m_delegate->applicationDidFinishLaunching();
    m_launched = true;
    updateMainMenuWindow();
}

int Application::run()
{
    finishLaunching();
    return exec();
}

Menu *Application::mainMenu() const
{
    return m_mainMenu;
}

void Application::setMainMenu(Menu *menu)
{
    m_mainMenu = menu;
    for (Window *window : std::as_const(m_windows)) {
        if (window->isVisible())
            attachMainMenu(window);
    }
}

void Application::attachMainMenu(Window *window)
{
    if (!m_mainMenu || window->canBecomeMainWindow() == false || window->attachedSheet() == window)
        return;
    if (window->windowFlags().testFlag(Qt::Sheet))
        return;
    attachHiddenCommands(m_mainMenu, window);
    QMenuBar *bar = window->menuBar();
    if (!bar->actions().isEmpty())
        return;
    for (MenuItem *item : m_mainMenu->items()) {
        if (item->submenu() && item->isVisible())
            bar->addAction(item);
    }
}

QList<Window *> Application::windows() const
{
    return m_windows;
}

QList<Window *> Application::orderedWindows() const
{
    QList<Window *> result;
    for (Window *window : m_windows) {
        if (window->isVisible() && !window->isClosed())
            result.append(window);
    }
    return result;
}

Window *Application::keyWindow() const
{
    for (Window *window : m_windows) {
        if (window->isVisible() && !window->isClosed() && !window->isMiniaturized())
            return window;
    }
    return nullptr;
}

Window *Application::mainWindow() const
{
    for (Window *window : m_windows) {
        if (window->isVisible() && !window->isClosed() && !window->isMiniaturized() && window->canBecomeMainWindow()
            && window != m_mainMenuWindow)
            return window;
    }
    return nullptr;
}

void Application::addWindowsItem(Window *, const QString &, bool)
{
}

void Application::changeWindowsItem(Window *, const QString &, bool)
{
}

void Application::removeWindowsItem(Window *)
{
}

void Application::updateWindowsItem(Window *)
{
}

QList<Responder *> Application::responderChain() const
{
    QList<Responder *> chain;
    auto appendWindowChain = [&chain](Window *window) {
        for (QWidget *view = window->focusWidget(); view && view != window; view = view->parentWidget()) {
            if (auto *responder = dynamic_cast<Responder *>(view); responder && !chain.contains(responder))
                chain.append(responder);
        }
        WindowController *controller = window->windowController();
        if (controller)
            chain.append(controller);
        chain.append(window);
        if (controller && controller->document())
            chain.append(controller->document());
    };
    Window *key = keyWindow();
    Window *main = mainWindow();
    if (m_modalWindow)
        key = main = m_modalWindow;
    if (key)
        appendWindowChain(key);
    if (main && main != key)
        appendWindowChain(main);
    chain.append(const_cast<Application *>(this));
    return chain;
}

Responder *Application::targetForAction(const QString &action, QObject *target) const
{
    if (target) {
        auto *responder = dynamic_cast<Responder *>(target);
        return responder && responder->respondsToAction(action) ? responder : nullptr;
    }
    for (Responder *responder : responderChain()) {
        if (responder->respondsToAction(action))
            return responder;
    }
    return nullptr;
}

bool Application::sendAction(const QString &action, QObject *target, QObject *sender)
{
    Responder *responder = targetForAction(action, target);
    if (!responder)
        return false;
    // A shortcut may arrive for an item that its menu showed disabled: validate it now.
    if (auto *item = qobject_cast<MenuItem *>(sender); item && !responder->validateMenuItem(item))
        return false;
    const bool performed = responder->performAction(action, sender);
    setWindowsNeedUpdate();
    return performed;
}

bool Application::validateItem(MenuItem *item) const
{
    if (!item || item->actionName().isEmpty())
        return false;
    Responder *responder = targetForAction(item->actionName(), item->target());
    return responder && responder->validateMenuItem(item);
}

void Application::updateWindows()
{
    m_windowsUpdateQueued = false;
    for (Window *window : std::as_const(m_windows)) {
        if (Toolbar *toolbar = window->toolbar(); toolbar && window->isVisible() && !window->isClosed())
            toolbar->validateVisibleItems();
    }
}

void Application::setWindowsNeedUpdate()
{
    if (m_windowsUpdateQueued)
        return;
    m_windowsUpdateQueued = true;
    QTimer::singleShot(0, this, &Application::updateWindows);
}

void Application::terminate(QObject *)
{
    if (m_terminated || !askToTerminate())
        return;
    terminateNow();
}

bool Application::askToTerminate()
{
    // A second Quit while the first one's questions are open would ask them all again.
    if (m_terminated || m_askingToTerminate)
        return false;
    const QScopedValueRollback asking(m_askingToTerminate, true);
    if (m_delegate && m_delegate->applicationShouldTerminate() != ApplicationDelegate::TerminateNow)
        return false;
    DocumentController *documents = DocumentController::shared();
    return !documents || documents->reviewUnsavedDocuments();
}

bool Application::sessionShouldEnd(bool mayAsk)
{
    // Without leave to ask, nothing can be saved: the session ends whatever is open.
    if (m_terminated || !mayAsk)
        return true;
    return askToTerminate();
}

void Application::terminateNow()
{
    if (m_terminated)
        return;
    m_terminated = true;
    if (m_delegate)
        m_delegate->applicationWillTerminate();
    NotificationCenter::defaultCenter()->post(ApplicationWillTerminateNotification, this);
    saveRestorableState();
    // What the notification's observers stored (the Find panel's rows, a browser's state) is
    // written now: the write they scheduled would wait for an event loop that is ending. A
    // failure is said in the log; the program ends either way.
    static_cast<void>(UserDefaults::standard().synchronize());
    for (ModalRun &run : modalRuns())
        answerModalRun(run, 0);
    exit(0);
}

int Application::runModalForWindow(Window *window)
{
    // Runs nest (a panel run from a modal panel blocks that one until it ends); a window runs
    // once at a time.
    if (!window || isRunningModally(window))
        return 0;
    const QPointer<Window> guard(window);
    QEventLoop loop;
    modalRuns().append(ModalRun{window, &loop});
    m_modalLoop = &loop;
    m_modalWindow = window;
    // (It comes up over the window it belongs to as it shows.)
    window->setModality(Qt::ApplicationModal);
    window->makeKeyAndOrderFront();
    // Quitting ends every run, also one that starts on the way out.
    const int code = m_terminated ? 0 : loop.exec();
    modalRuns().removeIf([&loop](const ModalRun &run) { return run.loop == &loop || !run.loop; });
    m_modalLoop = modalRuns().isEmpty() ? nullptr : modalRuns().last().loop.data();
    m_modalWindow = modalRuns().isEmpty() ? nullptr : modalRuns().last().window.data();
    // Out of sight before the modality goes back, so the panel does not show again for it.
    if (guard) {
        guard->orderOut();
        guard->setModality(Qt::NonModal);
    }
    return code;
}

int Application::runModalPanel(Window *window)
{
    Application *app = shared();
    if (!app || !window || isRunningModally(window)) {
        qCWarning(lcPlatformApplication, "A panel cannot run modally now");
        return 0;
    }
    return app->runModalForWindow(window);
}

Window *Application::modalWindow() const
{
    return m_modalWindow;
}

MainMenuWindow *Application::mainMenuWindow() const
{
    return m_mainMenuWindow;
}

void Application::stopModalWithCode(int code)
{
    // A session driven step by step is the inner one: its task runs inside any modal loop.
    if (ModalSession *session = ModalSession::current())
        session->stop(code);
    else if (!modalRuns().isEmpty())
        answerModalRun(modalRuns().last(), code);
}

void Application::registerRestorationClass(const QString &className, RestorationHandler handler)
{
    restorationClasses().insert(className, std::move(handler));
}

bool Application::restoreWindowWithIdentifier(const QString &identifier, const QVariantMap &state,
                                              const RestorationCompletion &completion)
{
    const QString className = state.value(QStringLiteral("class")).toString();
    const auto handler = restorationClasses().value(className);
    if (!handler)
        return false;
    handler(identifier, state, completion);
    return true;
}

QString Application::stateFolderPath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/tessellaray");
}

QString Application::restorationFilePath()
{
    return stateFolderPath() + QStringLiteral("/Windows.plist");
}

void Application::saveRestorableState() const
{
    QVariantList records;
    // Back to front, so restoring them in order leaves the front window in front.
    QList<Window *> ordered = orderedWindows();
    std::reverse(ordered.begin(), ordered.end());
    for (Window *window : std::as_const(ordered)) {
        if (window->restorationIdentifier().isEmpty() || window->restorationClass().isEmpty())
            continue;
        QVariantMap record{{QStringLiteral("identifier"), window->restorationIdentifier()},
                           {QStringLiteral("class"), window->restorationClass()},
                           {QStringLiteral("frame"), stringFromRect(window->frame())}};
        if (const WindowController *controller = window->windowController())
            controller->encodeRestorableState(record);
        records.append(record);
    }
    if (!QDir().mkpath(stateFolderPath())) {
        qCWarning(lcPlatformApplication, "The state folder %s could not be made", qUtf8Printable(stateFolderPath()));
        return;
    }
    QString error;
    if (!PropertyList::writeFile(QVariantMap{{QStringLiteral("windows"), records}}, restorationFilePath(),
                                 PropertyList::Format::Binary, &error))
        qCWarning(lcPlatformApplication, "The windows could not be saved for the next launch: %s", qUtf8Printable(error));
}

void Application::restoreWindows()
{
    const QVariantMap stored = PropertyList::readFile(restorationFilePath(), nullptr).toMap();
    const QVariantList records = stored.value(QStringLiteral("windows")).toList();
    for (const QVariant &entry : records) {
        const QVariantMap record = entry.toMap();
        const QString identifier = record.value(QStringLiteral("identifier")).toString();
        if (identifier.isEmpty())
            continue;
        const bool handled = restoreWindowWithIdentifier(identifier, record, [record](Window *window, const Error *) {
            if (!window)
                return;
            // Shown first, so the frame is set with the decorations the window system gives.
            window->makeKeyAndOrderFront();
            const Rect frame = rectFromString(record.value(QStringLiteral("frame")).toString());
            if (!frame.isEmpty())
                window->setFrame(frame, true);
            if (WindowController *controller = window->windowController())
                controller->restoreState(record);
        });
        if (!handled)
            break;
    }
    NotificationCenter::defaultCenter()->post(ApplicationDidFinishRestoringWindowsNotification, this);
}

void Application::openFiles(const QStringList &)
{
}

void Application::menuDidBeginTracking()
{
    if (m_trackingDepth++ == 0)
        NotificationCenter::defaultCenter()->post(MenuDidBeginTrackingNotification, this);
}

void Application::menuDidEndTracking()
{
    if (m_trackingDepth > 0 && --m_trackingDepth == 0)
        NotificationCenter::defaultCenter()->post(MenuDidEndTrackingNotification, this);
}

void Application::updateMainMenuWindow()
{
    m_mainMenuUpdateQueued = false;
    if (!m_launched || m_terminated)
        return;
    bool documentWindowOpen = false;
    for (Window *window : std::as_const(m_windows)) {
        WindowController *controller = window->windowController();
        if (window->isVisible() && !window->isClosed() && controller && controller->document())
            documentWindowOpen = true;
    }
    if (documentWindowOpen) {
        if (m_mainMenuWindow && m_mainMenuWindow->isVisible())
            m_mainMenuWindow->orderOut();
        return;
    }
    if (!m_mainMenuWindow) {
        m_mainMenuWindow = new MainMenuWindow;
        m_mainMenuWindow->setTitle(applicationName());
    }
    if (!m_mainMenuWindow->isVisible())
        m_mainMenuWindow->makeKeyAndOrderFront();
}

void Application::windowWasCreated(Window *window)
{
    m_windows.append(window);
}

void Application::windowWasDestroyed(Window *window)
{
    const bool wasMain = m_lastMain == window;
    m_windows.removeAll(window);
    removeWindowsItem(window);
    if (wasMain)
        m_lastMain = nullptr;
}

void Application::windowDidOrderIn(Window *window)
{
    // A window shown where no other could be main is main at once, whether or not it
    // becomes key: without a window manager a new window may never be activated.
    noteMainWindowChange(m_lastMain);
    attachMainMenu(window);
    if (!window->isExcludedFromWindowsMenu())
        addWindowsItem(window, window->title(), false);
    if (!m_mainMenuUpdateQueued) {
        m_mainMenuUpdateQueued = true;
        QTimer::singleShot(0, this, &Application::updateMainMenuWindow);
    }
}

void Application::windowDidOrderOut(Window *window)
{
    Window *previousMain = m_lastMain;
    noteMainWindowChange(previousMain);
    Q_UNUSED(window)
}

void Application::windowDidBecomeKey(Window *window)
{
    Window *previousMain = mainWindow();
    Window *previousKey = keyWindow();
    if (m_windows.removeOne(window))
        m_windows.prepend(window);
    noteMainWindowChange(previousMain);
    // The window system confirms an activation the program asked for a moment later: only a
    // real change is announced.
    Window *key = keyWindow();
    if (key == previousKey)
        return;
    NotificationCenter *center = NotificationCenter::defaultCenter();
    if (previousKey)
        center->post(WindowDidResignKeyNotification, previousKey);
    if (key)
        center->post(WindowDidBecomeKeyNotification, key);
}

void Application::windowDidClose(Window *window)
{
    // A modal run ends with its window (the window manager's close of a panel without Cancel):
    // left running, it would block every window with nothing on the screen to answer it.
    for (ModalRun &run : modalRuns()) {
        if (run.window == window)
            answerModalRun(run, ModalSession::Abort);
    }
    removeWindowsItem(window);
    // A closed window goes to the back of the order.
    if (m_windows.removeOne(window))
        m_windows.append(window);
    noteMainWindowChange(m_lastMain);
    if (!m_mainMenuUpdateQueued) {
        m_mainMenuUpdateQueued = true;
        QTimer::singleShot(0, this, &Application::updateMainMenuWindow);
    }
}

void Application::noteMainWindowChange(Window *previousMain)
{
    Window *main = mainWindow();
    m_lastMain = main;
    if (previousMain && previousMain != main)
        NotificationCenter::defaultCenter()->post(WindowDidResignMainNotification, previousMain);
    if (main && main != previousMain)
        NotificationCenter::defaultCenter()->post(WindowDidBecomeMainNotification, main);
}

bool Application::performKeyEquivalent(const QKeyEvent &event)
{
    QList<Menu *> menus;
    collectDelegatedMenus(m_mainMenu, menus);
    for (Menu *menu : std::as_const(menus)) {
        QObject *target = nullptr;
        QString action;
        if (menu->delegate()->menuHasKeyEquivalent(menu, event, &target, &action))
            return sendAction(action, target, menu);
    }
    return false;
}

bool Application::event(QEvent *event)
{
    // The session manager ends the program after the questions of its session end (or
    // without them, when it gave no leave to ask). Qt would close the windows one by one,
    // asking about each document again; the program quits as Quit does instead.
    if (event->type() == QEvent::Quit) {
        terminateNow();
        event->accept();
        return true;
    }
    return QApplication::event(event);
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::WindowActivate:
    case QEvent::WindowStateChange:
        setWindowsNeedUpdate();
        break;
    default:
        break;
    }
    // Key presses that no shortcut took: the menus that build their items when they open
    // answer their key equivalents here, before they have ever been opened.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        if (performKeyEquivalent(*static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QApplication::eventFilter(watched, event);
}

} // namespace platform
