/*
 * Makes a label act as a link that sends a named action through the application. The same
 * rectangle decides where a press counts and where the hand cursor shows, so the two agree. Mouse
 * moves and changes of the enabled state bring the cursor up to date.
 */
#include "Tessellaray/Source/Core/TLActionTextField.h"

#include "Platform/Application/Application.h"

#include <QMouseEvent>

TLActionTextField::TLActionTextField(QWidget *parent) : QLabel(parent)
{
    // Without tracking, Qt reports moves only while a button is held, and the hand would not
    // appear on hovering.
    setMouseTracking(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void TLActionTextField::setAction(const QString &action)
{
    m_action = action;
}

void TLActionTextField::setOnlyTextIsClickable(bool only)
{
    m_onlyTextIsClickable = only;
}

QRect TLActionTextField::clickableRect() const
{
    QRect clickable = rect();
    if (m_onlyTextIsClickable)
        clickable.setWidth(std::min(clickable.width(), fontMetrics().horizontalAdvance(text())));
    if (const QWidget *parent = parentWidget())
        clickable &= QRect(mapFromParent(QPoint(0, 0)), parent->size());
    return clickable;
}

void TLActionTextField::resetCursorRects()
{
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    const bool hand = isEnabled() && clickableRect().contains(pointer);
    if (hand == m_cursorIsHand)
        return;
    m_cursorIsHand = hand;
    if (hand)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TLActionTextField::mousePressEvent(QMouseEvent *event)
{
    // Accepted even when no action follows, so the press does not travel on to the parent.
    event->accept();
    if (m_action.isEmpty() || !isEnabled() || !clickableRect().contains(event->position().toPoint()))
        return;
    if (auto *app = platform::Application::shared())
        app->sendAction(m_action, m_target, this);
}

void TLActionTextField::mouseMoveEvent(QMouseEvent *event)
{
    resetCursorRects();
    QLabel::mouseMoveEvent(event);
}

void TLActionTextField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        resetCursorRects();
    QLabel::changeEvent(event);
}
