#include "Platform/Windows/Window.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Platform/Windows/CancelButton.h"
#include "Platform/Windows/FrameExtents.h"
#include "Platform/Windows/WindowDelegate.h"
#include "Platform/Windows/WindowNotifications.h"
#include "Platform/Windows/WindowPlacement.h"
#include "Platform/Windows/X11Connection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace platform {

Window::Window(QWidget *parent) : QMainWindow(parent, Qt::Window)
{
    addActionHandler(QStringLiteral("performClose:"), [this](QObject *sender) { performClose(sender); });
    addActionHandler(QStringLiteral("performMiniaturize:"), [this](QObject *) { miniaturize(); });
    addActionHandler(QStringLiteral("performZoom:"), [this](QObject *) {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    addActionHandler(QStringLiteral("makeKeyAndOrderFront:"), [this](QObject *) { makeKeyAndOrderFront(); });
    if (auto *app = Application::shared())
        app->windowWasCreated(this);
    // Often enough that the bars come as the pointer reaches the edge, seldom enough to cost
    // nothing; it runs only in full screen.
    m_pointerTimer.setInterval(100);
    connect(&m_pointerTimer, &QTimer::timeout, this, [this] { trackPointerForFullScreenBars(QCursor::pos()); });
    m_liveResizeQuiet.setSingleShot(true);
    m_liveResizeQuiet.setInterval(liveResizeQuietMilliseconds);
    connect(&m_liveResizeQuiet, &QTimer::timeout, this, &Window::endLiveResize);
    m_fullScreenExitWatch.setInterval(20);
}

Window::~Window()
{
    if (auto *app = Application::shared())
        app->windowWasDestroyed(this);
}

namespace {

// Set on a window placed by its content while Qt had no measure of its frame: its geometry()
// is then the content's, where otherwise pos() is the frame's.
const char *const placedByContent = "tlPlacedByContent";

// X11 window managers keep a window above the window it is transient for, and one transient
// for the root window above every window of its program (its group): a floating window stays
// above the program's windows and no others. A window with a parent widget is transient for
// its parent's window already. The level is taken up as the window is shown.
void applyLevel(Window *window)
{
    QWindow *handle = window->windowHandle();
    QWindow *group = X11Connection::rootWindowHandle();
    if (!handle || !group || window->parentWidget())
        return;
    const bool floating = window->level() >= Window::FloatingLevel;
    if (floating && !handle->transientParent())
        handle->setTransientParent(group);
    else if (!floating && handle->transientParent() == group)
        handle->setTransientParent(nullptr);
}

} // namespace

Rect Window::frame() const
{
    // pos() is the frame's top-left also for a hidden window that was moved, where Qt's
    // frameGeometry() still offsets it by the decorations until the window shows again. A
    // window not framed yet is measured with the frame the window manager will give it, around
    // its content when it was placed by its content.
    const QMargins decorations = FrameExtents::ofWindow(this);
    QPoint topLeft = pos();
    if (property(placedByContent).toBool() && frameGeometry() == geometry())
        topLeft = geometry().topLeft() - QPoint(decorations.left(), decorations.top());
    return Screen::fromQtGlobal(QRect(topLeft, size().grownBy(decorations)));
}

Rect Window::contentRectForFrameRect(const Rect &frameRect) const
{
    // Decorations: left and right borders, the bottom border, and the title bar on top.
    const QMargins decorations = FrameExtents::ofWindow(this);
    const double left = decorations.left();
    const double right = decorations.right();
    const double top = decorations.top();
    const double bottom = decorations.bottom();
    return Rect(frameRect.minX() + left, frameRect.minY() + bottom, frameRect.size.width - left - right,
                frameRect.size.height - top - bottom);
}

Rect Window::frameRectForContentRect(const Rect &content) const
{
    const Rect probe = contentRectForFrameRect(Rect(0, 0, 0, 0));
    // probe holds minus the decorations: its origin is (left, bottom), its size -(sum of both).
    return Rect(content.minX() - probe.minX(), content.minY() - probe.minY(),
                content.size.width - probe.size.width, content.size.height - probe.size.height);
}

void Window::setFrame(const Rect &frameRect, bool display)
{
    const QRect qtFrame = Screen::toQtGlobal(frameRect);
    const QRect qtContent = Screen::toQtGlobal(contentRectForFrameRect(frameRect));
    // Qt moves a window it has made by its content, offset by the frame it has measured: none
    // until the window manager has framed the window, so a window just shown would put its
    // content where its frame belongs, a title bar higher than asked (and higher again on
    // every launch that restores it). Such a window is placed by its content, inside the
    // frame it is getting. Before Qt makes the window, a move places the frame.
    const bool byContent = testAttribute(Qt::WA_WState_Created) && frameGeometry() == geometry();
    setProperty(placedByContent, byContent);
    if (byContent) {
        setGeometry(qtContent);
    } else {
        move(qtFrame.topLeft());
        resize(qtContent.size());
    }
    // Given its frame by a stand-in for the one it is getting: given it again by the one it gets.
    if (FrameExtents::isGuessed(this))
        WindowPlacement::placeAgainWhenFramed(this, WindowPlacement::Framing::Once,
                                              [this, frameRect] { setFrame(frameRect, false); });
    if (display)
        QWidget::update();
}

void Window::setFrameTopLeftPoint(Point topLeft)
{
    Rect moved = frame();
    moved.origin = Point{topLeft.x, topLeft.y - moved.size.height};
    setFrame(moved, true);
}

std::optional<Screen> Window::screen() const
{
    return WindowPlacement::screenHolding(frame());
}

namespace {

// Qt marks a modified window where its title holds this placeholder.
const QString modifiedPlaceholder = QStringLiteral("[*]");

} // namespace

QString Window::title() const
{
    QString shown = windowTitle();
    if (m_documentEdited && shown.endsWith(modifiedPlaceholder))
        shown.chop(modifiedPlaceholder.size());
    return shown;
}

void Window::setTitle(const QString &newTitle)
{
    setWindowTitle(m_documentEdited ? newTitle + modifiedPlaceholder : newTitle);
}

void Window::setDocumentEdited(bool edited)
{
    if (edited == m_documentEdited)
        return;
    const QString plain = title();
    m_documentEdited = edited;
    setTitle(plain);
    setWindowModified(edited);
}

WindowController *Window::windowController() const
{
    return qobject_cast<WindowController *>(m_controller.data());
}

void Window::setWindowController(WindowController *controller)
{
    m_controller = controller;
}

std::optional<bool> Window::windowShouldClose()
{
    return std::nullopt;
}

void Window::miniaturize()
{
    showMinimized();
}

void Window::setHasCloseButton(bool closable)
{
    m_hasCloseButton = closable;
    setWindowFlag(Qt::WindowCloseButtonHint, closable);
}

bool Window::isKeyWindow() const
{
    auto *app = Application::shared();
    return app && app->keyWindow() == this;
}

bool Window::isMainWindow() const
{
    auto *app = Application::shared();
    return app && app->mainWindow() == this;
}

void Window::makeKeyAndOrderFront()
{
    if (isMinimized())
        showNormal();
    else
        show();
    // The headless platform of the tests cannot raise windows; the order is ours anyway.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    activateWindow();
    if (auto *app = Application::shared())
        app->windowDidBecomeKey(this);
}

void Window::orderOut()
{
    hide();
    if (auto *app = Application::shared())
        app->windowDidOrderOut(this);
}

void Window::setModality(Qt::WindowModality modality)
{
    if (windowModality() == modality)
        return;
    const bool shown = isVisible();
    if (shown)
        hide();
    setWindowModality(modality);
    if (shown)
        show();
}

void Window::performClose(QObject *)
{
    if (m_delegate) {
        if (!m_delegate->windowShouldClose(this))
            return;
    } else if (const std::optional<bool> answer = windowShouldClose(); answer && !*answer) {
        return;
    }
    WindowController *controller = windowController();
    Document *document = controller ? controller->document() : nullptr;
    if (document && document->isDocumentEdited() && document->windowControllers().size() <= 1) {
        if (!document->canCloseDocument())
            return;
    }
    close();
}

void Window::close()
{
    if (m_closed)
        return;
    m_closing = true;
    QWidget::close();
    m_closing = false;
}

namespace {

// The action a window answers when its close button means more than closing (modifier keys).
const QString closeButtonClickedAction = QStringLiteral("closeButtonClicked:");

// The window manager's close button (or any WM_DELETE_WINDOW), once its close event is over:
// the window's own answer to the button when it has one; else its Cancel button, so a panel
// closes exactly as Cancel closes it; else Close, which asks the delegate and the document.
void closeButtonClicked(Window *window)
{
    if (window->respondsToAction(closeButtonClickedAction)) {
        window->performAction(closeButtonClickedAction, window);
        return;
    }
    if (QAbstractButton *cancel = CancelButton::of(window); cancel && cancel->isVisible()) {
        // A disabled Cancel keeps the panel open, as its button would.
        if (cancel->isEnabled())
            cancel->click();
        return;
    }
    window->performClose(window);
}

} // namespace

void Window::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        // The window manager's close button: ask first, as Close does. After this event, not
        // inside it: Qt ignores a close asked for while it delivers one, so the window would
        // leave the screen without closing (its controller and document never told, a modal
        // run never ended, a shared panel never shown again).
        event->ignore();
        QTimer::singleShot(0, this, [self = QPointer<Window>(this)] {
            if (self && !self->isClosed())
                closeButtonClicked(self);
        });
        return;
    }
    // A window closed on its way out of full screen is out of it before it goes.
    finishLeavingFullScreen();
    m_closed = true;
    Q_EMIT windowWillClose();
    NotificationCenter::defaultCenter()->post(WindowWillCloseNotification, this);
    event->accept();
    QMainWindow::closeEvent(event);
    if (auto *app = Application::shared())
        app->windowDidClose(this);
    if (WindowController *controller = windowController())
        controller->windowDidClose();
}

Toolbar *Window::toolbar() const
{
    return m_toolbar;
}

void Window::setToolbar(Toolbar *toolbar)
{
    m_toolbar = toolbar;
    if (toolbar) {
        toolbar->attachToWindow(this);
        toolbar->setAutohidden(m_barsHidden && (m_presentationOptions & AutoHideToolbarPresentation));
    }
}

void Window::setFullScreenPresentationOptions(quint64 options)
{
    m_presentationOptions = options;
    if (m_barsHidden)
        setFullScreenBarsHidden(true);
}

void Window::updateFullScreenBars()
{
    const bool fullScreen = isFullScreen() && isVisible();
    if (fullScreen == m_fullScreenPresentation)
        return;
    m_fullScreenPresentation = fullScreen;
    setFullScreenBarsHidden(fullScreen);
    if (fullScreen)
        m_pointerTimer.start();
    else
        m_pointerTimer.stop();
}

void Window::setFullScreenBarsHidden(bool hidden)
{
    m_barsHidden = hidden;
    // The menu bar folds to no height rather than hiding: Qt takes the shortcuts of a menu bar's
    // menus only while the bar is visible, and full screen must still answer every key.
    if (QMenuBar *bar = qobject_cast<QMenuBar *>(menuWidget())) {
        const bool folded = hidden && (m_presentationOptions & AutoHideMenuBarPresentation);
        bar->setMaximumHeight(folded ? 0 : QWIDGETSIZE_MAX);
    }
    if (m_toolbar)
        m_toolbar->setAutohidden(hidden && (m_presentationOptions & AutoHideToolbarPresentation));
}

void Window::trackPointerForFullScreenBars(QPoint pointer)
{
    if (!m_fullScreenPresentation)
        return;
    const QRect area = geometry();
    const bool across = pointer.x() >= area.left() && pointer.x() <= area.right();
    if (m_barsHidden) {
        // The top edge: the pointer cannot go higher on the screen the window fills.
        if (across && pointer.y() <= area.top())
            setFullScreenBarsHidden(false);
        return;
    }
    int barsBottom = area.top();
    if (QWidget *bar = menuWidget(); bar && bar->isVisible())
        barsBottom = std::max(barsBottom, bar->mapToGlobal(QPoint(0, bar->height())).y());
    if (QToolBar *bar = m_toolbar ? m_toolbar->toolBarWidget() : nullptr; bar && bar->isVisible())
        barsBottom = std::max(barsBottom, bar->mapToGlobal(QPoint(0, bar->height())).y());
    // A menu open from the bars keeps them.
    if ((!across || pointer.y() >= barsBottom) && !QApplication::activePopupWidget())
        setFullScreenBarsHidden(true);
}

void Window::enterFullScreen()
{
    finishLeavingFullScreen();
    if (!isFullScreen())
        m_geometryBeforeFullScreen = QRect(pos(), size());
    showFullScreen();
}

void Window::exitFullScreen(std::function<void()> left)
{
    finishLeavingFullScreen();
    const std::optional<QRect> restored = std::exchange(m_geometryBeforeFullScreen, std::nullopt);
    const QRect held = geometry();
    const QScreen *screen = windowHandle() ? windowHandle()->screen() : nullptr;
    m_fullScreenLeft = [this, restored, left = std::move(left)] {
        if (restored && !isFullScreen()) {
            move(restored->topLeft());
            resize(restored->size());
        }
        if (left)
            left();
    };
    if (isFullScreen())
        showNormal();
    // Only a window the window manager holds at the screen's size is given back later.
    if (!screen || held != screen->geometry() || geometry() != held) {
        finishLeavingFullScreen();
        return;
    }
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    m_fullScreenExitWatch.disconnect();
    connect(&m_fullScreenExitWatch, &QTimer::timeout, this, [this, held, started] {
        if (geometry() != held || started->elapsed() >= fullScreenExitMilliseconds)
            finishLeavingFullScreen();
    });
    m_fullScreenExitWatch.start();
}

void Window::finishLeavingFullScreen()
{
    m_fullScreenExitWatch.stop();
    if (std::function<void()> left = std::exchange(m_fullScreenLeft, nullptr))
        left();
}

void Window::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Only the window system's resizes are the person's; full screen and maximising are none,
    // nor is the window manager giving a window back its place after full screen.
    if (!event->spontaneous() || isFullScreen() || isMaximized() || !isVisible() || isLeavingFullScreen())
        return;
    if (!m_inLiveResize) {
        m_inLiveResize = true;
        Q_EMIT windowWillStartLiveResize();
    }
    m_liveResizeQuiet.start();
    Q_EMIT windowDidLiveResize();
}

void Window::setContentAspectRatio(Size ratio)
{
    m_contentAspectRatio = ratio;
    applyContentAspectRatio();
}

void Window::applyContentAspectRatio()
{
    // Qt has no call for the proportions: they go into the window's size hints directly, with
    // the bars above the content as the base size that the window manager leaves out.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !testAttribute(Qt::WA_WState_Created))
        return;
    xcb_connection_t *connection = x11->connection();
    const auto id = xcb_window_t(winId());
    // The fields of WM_NORMAL_HINTS, and the flags of those that are set.
    enum : std::size_t { Flags = 0, MinAspectX = 11, MinAspectY, MaxAspectX, MaxAspectY, BaseWidth, BaseHeight };
    constexpr quint32 aspectFlag = 1U << 7;
    constexpr quint32 baseSizeFlag = 1U << 8;
    std::array<quint32, 18> hints{};
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, quint32(hints.size()));
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32) {
            const auto count = std::min<std::size_t>(std::size_t(xcb_get_property_value_length(reply)) / 4, hints.size());
            std::copy_n(static_cast<const quint32 *>(xcb_get_property_value(reply)), count, hints.begin());
        }
        free(reply);
    }
    const Size ratio = m_contentAspectRatio;
    if (ratio.width > 0 && ratio.height > 0) {
        // Whole numbers in the ratio, precise to a thousandth.
        const auto across = quint32(std::lround(ratio.width * 1000));
        const auto down = quint32(std::lround(ratio.height * 1000));
        int bars = 0;
        if (QWidget *bar = menuWidget(); bar && bar->isVisible())
            bars += bar->height();
        if (QToolBar *bar = m_toolbar ? m_toolbar->toolBarWidget() : nullptr; bar && bar->isVisible())
            bars += bar->height();
        const qreal scale = devicePixelRatioF();
        hints[Flags] |= aspectFlag | baseSizeFlag;
        hints[MinAspectX] = hints[MaxAspectX] = across;
        hints[MinAspectY] = hints[MaxAspectY] = down;
        hints[BaseWidth] = 0;
        hints[BaseHeight] = quint32(std::lround(bars * scale));
    } else {
        hints[Flags] &= ~aspectFlag;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        quint32(hints.size()), hints.data());
    xcb_flush(connection);
}

void Window::endLiveResize()
{
    if (!m_inLiveResize)
        return;
    m_inLiveResize = false;
    Q_EMIT windowDidEndLiveResize();
}

void Window::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        updateFullScreenBars();
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (auto *app = Application::shared())
            app->windowDidBecomeKey(this);
    }
}

void Window::showEvent(QShowEvent *event)
{
    // Before the window is mapped: the window manager reads its place and its place in the
    // stack then. Panels and modal windows come up over the window they belong to; document
    // windows are placed by their controllers.
    if (!canBecomeMainWindow() || windowModality() != Qt::NonModal) {
        const bool centred = !testAttribute(Qt::WA_Moved);
        WindowPlacement::placeForShowing(this);
        // Centred by a stand-in for the frame it is getting: centred again by the frame it gets.
        if (centred && FrameExtents::isGuessed(this))
            WindowPlacement::placeAgainWhenFramed(this, WindowPlacement::Framing::Once, [this] {
                WindowPlacement::centreOver(this, WindowPlacement::ownerOf(this));
            });
    }
    applyLevel(this);
    QMainWindow::showEvent(event);
    updateFullScreenBars();
    m_closed = false;
    if (auto *app = Application::shared())
        app->windowDidOrderIn(this);
}

void Window::beginSheet(Window *sheet, std::function<void(int)> completion)
{
    if (!sheet || m_sheet)
        return;
    NotificationCenter::defaultCenter()->post(WindowWillBeginSheetNotification, this);
    m_sheet = sheet;
    m_sheetCompletion = std::move(completion);
    sheet->setParent(this, Qt::Sheet | Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setExcludedFromWindowsMenu(true);
    // A sheet comes down from the top of its window's content, centred across it: left to the
    // window manager, it would land where that one puts new windows (a corner of the screen).
    const QSize size = sheet->sizeToShow();
    const QRect content = geometry();
    sheet->move(content.x() + (content.width() - size.width()) / 2, content.y());
    sheet->show();
}

void Window::endSheet(Window *sheet, int returnCode)
{
    if (!sheet || sheet != m_sheet)
        return;
    m_sheet = nullptr;
    sheet->hide();
    auto completion = std::move(m_sheetCompletion);
    m_sheetCompletion = nullptr;
    if (completion)
        completion(returnCode);
}

} // namespace platform
