#include "Platform/Windows/Window.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/WindowDelegate.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>

namespace platform {

Window::Window(QWidget *parent) : QMainWindow(parent, Qt::Window)
{
    addActionHandler(QStringLiteral("performClose:"), [this](QObject *sender) { performClose(sender); });
    addActionHandler(QStringLiteral("performMiniaturize:"), [this](QObject *) { miniaturize(); });
    addActionHandler(QStringLiteral("makeKeyAndOrderFront:"), [this](QObject *) { makeKeyAndOrderFront(); });
    if (auto *app = Application::shared())
        app->windowWasCreated(this);
}

Window::~Window()
{
    if (auto *app = Application::shared())
        app->windowWasDestroyed(this);
}

Rect Window::frame() const
{
    // pos() is the frame's top-left also for a hidden window that was moved, where Qt's
    // frameGeometry() still offsets it by the decorations until the window shows again.
    return Screen::fromQtGlobal(QRect(pos(), frameGeometry().size()));
}

Rect Window::contentRectForFrameRect(const Rect &frameRect) const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    // Decorations: left and right borders, the bottom border, and the title bar on top.
    const double left = inner.left() - outer.left();
    const double right = outer.right() - inner.right();
    const double top = inner.top() - outer.top();
    const double bottom = outer.bottom() - inner.bottom();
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
    const Rect content = contentRectForFrameRect(frameRect);
    const QRect qtFrame = Screen::toQtGlobal(frameRect);
    const QRect qtContent = Screen::toQtGlobal(content);
    // move() places the frame; resize() sizes the content.
    move(qtFrame.topLeft());
    resize(qtContent.size());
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
    const QList<Screen> all = Screen::screens();
    if (all.isEmpty())
        return std::nullopt;
    const Rect mine = frame();
    const Screen *best = &all.first();
    double bestArea = 0;
    for (const Screen &candidate : all) {
        const Rect common = candidate.frame().intersection(mine);
        const double area = common.size.width * common.size.height;
        if (area > bestArea) {
            bestArea = area;
            best = &candidate;
        }
    }
    return *best;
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

void Window::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        // The window manager's close button: ask first, as Close does.
        event->ignore();
        performClose(this);
        return;
    }
    m_closed = true;
    Q_EMIT windowWillClose();
    event->accept();
    QMainWindow::closeEvent(event);
    if (auto *app = Application::shared())
        app->windowDidClose(this);
    if (WindowController *controller = windowController())
        controller->windowDidClose();
}

void Window::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (auto *app = Application::shared())
            app->windowDidBecomeKey(this);
    }
}

void Window::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_closed = false;
    if (auto *app = Application::shared())
        app->windowDidOrderIn(this);
}

void Window::beginSheet(Window *sheet, std::function<void(int)> completion)
{
    if (!sheet || m_sheet)
        return;
    m_sheet = sheet;
    m_sheetCompletion = std::move(completion);
    sheet->setParent(this, Qt::Sheet | Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setExcludedFromWindowsMenu(true);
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
