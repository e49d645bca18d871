/*
 * Turns mouse presses and a periodic timer into named actions, and draws the button's picture or
 * title. A left press takes one of three ways: the menu if there is one, tracking if the cell has
 * a click or end-tracking action, or else the base class's plain click. While tracking, the button
 * follows the mouse and the timer itself; at the end the cell decides which action goes out and
 * hands it back through the sender set in the constructor. The look follows the cell's background
 * style, which turns dark when the button joins a borderless or heads-up window.
 */
#include "Tessellaray/Source/Core/TLBorderlessButton.h"

#include "Platform/Application/Application.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLSystemInfo.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

const char *const TLBorderlessButton::HeadsUpWindowProperty = "tlHeadsUpWindow";

TLBorderlessButton::TLBorderlessButton(QWidget *parent) : QAbstractButton(parent)
{
    m_cell.setActionSender([this](const QString &action) { sendAction(action); });
    connect(&m_periodicTimer, &QTimer::timeout, this, &TLBorderlessButton::periodicEvent);
    // A button that does not tell clicks from long presses is an ordinary one: a click sends
    // its action.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!tracksPresses())
            sendAction(m_action);
    });
}

TLBorderlessButton::~TLBorderlessButton() = default;

void TLBorderlessButton::setClickAction(const QString &clickAction, const QString &trackingAction,
                                        const QString &endTrackingAction)
{
    // The tracking action is kept as the button's own action. The other two go to the cell, and
    // either of them being non-empty is what switches the button to tracking presses.
    m_action = trackingAction;
    m_cell.setClickAction(clickAction);
    m_cell.setEndTrackingAction(endTrackingAction);
}

void TLBorderlessButton::setImage(const TLScalableImage &image)
{
    m_image = image;
    m_cell.setImages(TLImageExtensions::buttonImagesForTemplate(image));
    updateGeometry();
    update();
}

void TLBorderlessButton::viewDidMoveToWindow()
{
    QWidget *top = window();
    if (!top || top == this || IsMojave())
        return;
    const bool borderless = top->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (!borderless && !top->property(HeadsUpWindowProperty).toBool())
        return;
    m_cell.setBackgroundStyle(TLBorderlessButtonCell::BackgroundStyle::Dark);
    // A bound picture may change before the next paint, so paintEvent makes its images then.
    if (!m_imageBound)
        m_cell.setImages(TLImageExtensions::buttonImagesForTemplate(m_image));
    update();
}

QSize TLBorderlessButton::sizeHint() const
{
    if (!m_image.isNull())
        return m_image.size.toSize();
    if (text().isEmpty())
        return QSize(16, 16);
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()), metrics.height()).expandedTo(QSize(16, 16));
}

bool TLBorderlessButton::event(QEvent *event)
{
    const bool handled = QAbstractButton::event(event);
    if (event->type() == QEvent::ParentChange)
        viewDidMoveToWindow();
    return handled;
}

void TLBorderlessButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TLScalableImage picture = m_image;
    if (m_cell.backgroundStyle() == TLBorderlessButtonCell::BackgroundStyle::Dark) {
        const QString name = TLBorderlessButtonCell::imageNameForState(isChecked(), isCheckable(), m_imageBound,
                                                                       isDown());
        const QMap<QString, TLScalableImage> images =
            m_imageBound ? TLImageExtensions::buttonImagesForTemplate(m_image) : m_cell.images();
        if (images.contains(name))
            picture = images.value(name);
    }
    if (picture.isNull()) {
        paintText(painter);
        return;
    }
    const platform::Rect frame(0, 0, width(), height());
    const platform::Rect destination =
        ScaleRect(platform::Rect(0, 0, picture.size.width(), picture.size.height()), frame, true);
    const QImage bitmap = picture.bitmapForScale(devicePixelRatioF());
    platform::GraphicsContext context(painter, height());
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    context.drawImage(destination, bitmap, platform::Rect(0, 0, picture.size.width(), picture.size.height()));
}

void TLBorderlessButton::paintText(QPainter &painter)
{
    // A button without a picture shows its title (a disclosure triangle, a short word) in the
    // colour its pictures would have: light on a dark panel, the window's text otherwise.
    if (text().isEmpty())
        return;
    const bool dark = m_cell.backgroundStyle() == TLBorderlessButtonCell::BackgroundStyle::Dark;
    QColor colour = dark ? QColor(Qt::white) : palette().color(QPalette::ButtonText);
    if (isDown())
        colour = dark ? QColor(Qt::lightGray) : palette().color(QPalette::Mid);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    painter.setPen(colour);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

bool TLBorderlessButton::tracksPresses() const
{
    return !m_cell.clickAction().isEmpty() || !m_cell.endTrackingAction().isEmpty();
}

void TLBorderlessButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    if (m_menu) {
        popUpMenu();
        event->accept();
        return;
    }
    if (!tracksPresses()) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    // The base class does not see this press, so it emits no clicked signal for it and the down
    // state is set by hand.
    m_tracking = m_cell.startTracking();
    setDown(true);
    // The first tick comes after 200 ms; periodicEvent then stretches the interval.
    m_periodicTimer.start(int(TLBorderlessButtonCell::periodicDelay * 1000));
    event->accept();
}

void TLBorderlessButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking) {
        QAbstractButton::mouseMoveEvent(event);
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    // Without an end-tracking action a press that leaves the button is given up.
    if (!inside && !m_cell.continueTracking(false)) {
        // Reached only with an empty end-tracking action, so the cell sends nothing. Tracking is
        // then off, and the later release goes to the base class.
        endTracking(false, false);
        return;
    }
    // A followed press goes on outside the button, which merely looks released until the mouse
    // comes back.
    setDown(inside);
}

void TLBorderlessButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    endTracking(rect().contains(event->position().toPoint()), true);
    event->accept();
}

void TLBorderlessButton::endTracking(bool inside, bool mouseIsUp)
{
    // Tracking and the timer end before the cell is told, because the action it sends may run code
    // that must not meet another tick or a press still in progress.
    m_tracking = false;
    m_periodicTimer.stop();
    setDown(false);
    m_cell.stopTracking(inside, mouseIsUp);
}

void TLBorderlessButton::periodicEvent()
{
    // Restarting comes before sending: an action that ends the press stops the timer, and a start
    // after it would set the timer going again. The interval grows from 0.2 s to 60 s, so a hold
    // of 3 seconds sends the action once.
    m_periodicTimer.start(int(TLBorderlessButtonCell::periodicInterval * 1000));
    sendAction(m_action);
}

void TLBorderlessButton::sendAction(const QString &action)
{
    if (action.isEmpty())
        return;
    if (auto *app = platform::Application::shared())
        app->sendAction(action, m_target, this);
}

void TLBorderlessButton::popUpMenu()
{
    setDown(true);
    // The small menu font: 11 where menus use 13.
    QFont font = QApplication::font("QMenu");
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    m_menu->setFont(font);
    // popup() returns at once, so the down state is lifted when the menu hides. The connection
    // serves one opening; lasting ones would pile up with each press.
    connect(m_menu, &QMenu::aboutToHide, this, [this] { setDown(false); }, Qt::SingleShotConnection);
    // The menu's top-left corner at the button's top-right corner.
    m_menu->popup(mapToGlobal(QPoint(width(), 0)));
}
