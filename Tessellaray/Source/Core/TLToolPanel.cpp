/*
 * Builds a frameless panel with its own title area and turns mouse events into moves. A press in
 * the title area stores where the panel was grabbed, each move sets a new frame from that point,
 * and the release clears it. Every resulting move event reaches windowDidMove(), which may correct
 * the frame once more under a guard flag. Closing and Escape are intercepted too, for the
 * application's close-all and for a running slideshow.
 */
#include "Tessellaray/Source/Core/TLToolPanel.h"

#include "Platform/Application/Application.h"
#include "Platform/Screens/Screen.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>

using platform::Point;
using platform::Rect;

TLToolPanel::TLToolPanel(QWidget *parent)
    : platform::Panel(parent)
{
    // The window manager must not move the panel: it moves itself, so every move snaps.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);

    m_titleArea = new QWidget;
    m_titleArea->setObjectName(QStringLiteral("titleArea"));
    m_titleArea->setAutoFillBackground(true);
    m_titleArea->setBackgroundRole(QPalette::Mid);
    auto *layout = new QHBoxLayout(m_titleArea);
    layout->setContentsMargins(6, 2, 6, 2);
    m_closeButton = new QToolButton;
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setText(QStringLiteral("\u00d7"));
    m_closeButton->setAutoRaise(true);
    // A click on the button must not take the keyboard focus from the panel's content.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setToolTip(tr("Close"));
    connect(m_closeButton, &QToolButton::clicked, this, [this] { performClose(m_closeButton); });
    layout->addWidget(m_closeButton);
    m_titleLabel = new QLabel;
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont small = m_titleLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_titleLabel->setFont(small);
    layout->addWidget(m_titleLabel, 1);
    // Room on the right for the accessories a panel adds to its title area; it keeps the
    // title centred.
    layout->addSpacing(m_closeButton->sizeHint().width());
    // QMainWindow lays the menu widget out above the central widget and takes ownership of it.
    setMenuWidget(m_titleArea);
}

TLToolPanel::~TLToolPanel() = default;

QWidget *TLToolPanel::titleArea() const
{
    return m_titleArea;
}

void TLToolPanel::addTitleAccessory(QWidget *view)
{
    m_titleArea->layout()->addWidget(view);
}

QToolButton *TLToolPanel::closeButton() const
{
    return m_closeButton;
}

Rect TLToolPanel::contentRectInWindow() const
{
    // With y pointing up the title area is at the top, so the content starts at 0 and only its
    // height shrinks: 200 with a title of 24 leaves 176. isHidden() is false before the panel is
    // first shown, so the title already counts then.
    const double titleHeight = m_titleArea->isHidden() ? 0 : m_titleArea->height();
    return Rect(0, 0, width(), std::max(0.0, height() - titleHeight));
}

// Works from the global position and the current frame, so the result stays right while the panel
// moves under the pointer.
Point TLToolPanel::windowLocation(const QPointF &globalPosition) const
{
    const Point screen = platform::Screen::fromQtGlobalPoint(globalPosition.toPoint());
    const Rect f = frame();
    return Point{screen.x - f.minX(), screen.y - f.minY()};
}

// The zero point stands for "no drag". mouseDown() cannot store it by accident, as it accepts only
// points inside the resize margin.
bool TLToolPanel::dragging() const
{
    return m_dragStartLocation != Point{};
}

void TLToolPanel::makeKey()
{
    makeKeyAndOrderFront();
    raise();
    activateWindow();
}

void TLToolPanel::mouseDown(Point location, Point mouse)
{
    if (!m_becomesKeyOnlyIfNeeded)
        makeKey();
    if (contentRectInWindow().contains(location))
        return;
    // Buttons of the title area take their own clicks.
    const QPoint local(int(std::floor(location.x)), int(std::floor(height() - location.y)));
    // childAt() gives the deepest widget, which may be a part of a button, so the parents are
    // checked up to the panel.
    for (QWidget *hit = childAt(local); hit && hit != this; hit = hit->parentWidget()) {
        if (qobject_cast<QAbstractButton *>(hit))
            return;
    }
    const Rect inner = Rect(0, 0, width(), height()).insetBy(ResizeMargin, ResizeMargin);
    if (!inner.contains(location))
        return;
    m_dragStartLocation = location;
    m_mouseDownLocation = mouse;
}

void TLToolPanel::mouseDragged(Point location)
{
    if (!dragging())
        return;
    Rect f = frame();
    // Frame origin plus location is the pointer on screen; taking off the grab point gives the new
    // origin: 300 + 55 - 40 = 315. As the pointer decides, not the distance since the last event,
    // a snap does not add up into an offset, and dragging on pulls the panel free again.
    f.origin = Point{location.x + f.minX() - m_dragStartLocation.x, location.y + f.minY() - m_dragStartLocation.y};
    setFrame(f, true);
}

void TLToolPanel::mouseUp(Point location, Point mouse)
{
    if (!dragging())
        return;
    // A panel that takes key status only when needed was not made key on the press. An unchanged
    // pointer position tells a click from a drag, so dragging leaves the key window alone.
    if (m_becomesKeyOnlyIfNeeded && m_mouseDownLocation == mouse && !contentRectInWindow().contains(location))
        makeKey();
    m_dragStartLocation = Point{};
    m_mouseDownLocation = Point{};
}

void TLToolPanel::windowDidMove()
{
    if (!m_snapsToEdges || m_snapping)
        return;
    const std::optional<platform::Screen> screen = this->screen();
    auto *documents = TLDocumentController::sharedDocumentController();
    if (!screen || !documents)
        return;
    // setFrame() below causes another move event and so another call of this method; the flag ends
    // that call at the top.
    m_snapping = true;
    const Rect a = documents->availableWindowSpaceOnScreen(screen).insetBy(m_snapInset, m_snapInset);
    const Rect v = screen->visibleFrame();
    Rect f = frame();
    // With a left edge at 13, a panel at 16 is 3 away and snaps, while one at 18 is exactly 5 away
    // and stays. The right and top edges are tested later, so they win when both sides are near.
    if (std::abs(f.minX() - a.minX()) < SnapDistance)
        f.origin.x = a.minX();
    if (std::abs(f.minY() - a.minY()) < SnapDistance)
        f.origin.y = a.minY();
    if (std::abs(f.maxX() - a.maxX()) < SnapDistance)
        f.origin.x = a.maxX() - f.size.width;
    if (std::abs(f.maxY() - a.maxY()) < SnapDistance)
        f.origin.y = a.maxY() - f.size.height;
    // Checked after the snaps and therefore stronger: the title area, the panel's only handle,
    // must not slip above the visible frame.
    if (f.maxY() > v.maxY())
        f.origin.y = v.maxY() - f.size.height;
    if (f.maxY() < v.minY())
        f.origin.y = v.minY() - f.size.height;
    if (f != frame())
        setFrame(f, true);
    m_snapping = false;
}

void TLToolPanel::cancelOperation(QObject *sender)
{
    const TLSlideshowService &slideshows = TLService<TLSlideshowService>::shared();
    platform::Window *slideshow = slideshows.isSlideshowRunning() ? slideshows.slideshowWindow() : nullptr;
    // Without a running slideshow on the active space nothing happens; in particular, Escape does
    // not close the panel.
    if (slideshow && slideshow->isOnActiveSpace()) {
        if (auto *app = platform::Application::shared())
            app->sendAction(QStringLiteral("cancelOperation:"), slideshow, sender);
    }
}

void TLToolPanel::moveEvent(QMoveEvent *event)
{
    platform::Panel::moveEvent(event);
    windowDidMove();
}

void TLToolPanel::closeEvent(QCloseEvent *event)
{
    // Closing all windows leaves the tool panels open.
    if (auto *app = TLApplication::sharedApplication(); app && app->closingAll()) {
        // Qt keeps a window open when its close event is ignored.
        event->ignore();
        return;
    }
    platform::Panel::closeEvent(event);
}

void TLToolPanel::changeEvent(QEvent *event)
{
    platform::Panel::changeEvent(event);
    // The label is null until the constructor has made it, and change events can arrive earlier.
    if (event->type() == QEvent::WindowTitleChange && m_titleLabel)
        m_titleLabel->setText(windowTitle());
}

void TLToolPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const Point p = windowLocation(event->globalPosition());
        mouseDown(p, platform::Screen::fromQtGlobalPoint(event->globalPosition().toPoint()));
        event->accept();
        return;
    }
    platform::Panel::mousePressEvent(event);
}

void TLToolPanel::mouseMoveEvent(QMouseEvent *event)
{
    // Requires the button to be held as well, so a drag whose release never arrived does not go on
    // moving the panel.
    if (dragging() && event->buttons().testFlag(Qt::LeftButton)) {
        mouseDragged(windowLocation(event->globalPosition()));
        event->accept();
        return;
    }
    platform::Panel::mouseMoveEvent(event);
}

void TLToolPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && dragging()) {
        mouseUp(windowLocation(event->globalPosition()),
                platform::Screen::fromQtGlobalPoint(event->globalPosition().toPoint()));
        event->accept();
        return;
    }
    platform::Panel::mouseReleaseEvent(event);
}

void TLToolPanel::keyPressEvent(QKeyEvent *event)
{
    // Only Escape without modifiers counts, and it is accepted even when no slideshow takes it, so
    // it goes no further.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelOperation(this);
        event->accept();
        return;
    }
    platform::Panel::keyPressEvent(event);
}
