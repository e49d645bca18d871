/*
 * Turns Escape, close requests and loss of activation into the closing of the lightbox. Escape
 * runs the cancelOperation action, which goes through performClose, while windowShouldClose hands
 * the work to the lightbox. m_lightbox is a weak pointer, so it is tested before each use.
 */
#include "Tessellaray/Source/Slideshow/TLLightboxWindow.h"

#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Slideshow/TLLightbox.h"

#include <QColor>
#include <QEvent>
#include <QKeyEvent>
#include <QPalette>

TLLightboxWindow::TLLightboxWindow(TLLightbox *lightbox) : m_lightbox(lightbox)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setExcludedFromWindowsMenu(true);
    setObjectName(QStringLiteral("Lightbox"));
    setTitle(tr("Lightbox"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(28, 28, 28));
    setPalette(palette);
    setAutoFillBackground(true);
    addActionHandler(TLAction::cancelOperation, [this](QObject *sender) { cancelOperation(sender); });
}

TLLightboxWindow::~TLLightboxWindow() = default;

std::optional<bool> TLLightboxWindow::windowShouldClose()
{
    if (m_lightbox)
        m_lightbox->dismiss();
    return false;
}

void TLLightboxWindow::cancelOperation(QObject *)
{
    performClose(nullptr);
}

bool TLLightboxWindow::validateMenuItem(platform::MenuItem *item)
{
    // Close stays enabled whatever the base class would answer; a null item goes on to the base
    // class.
    if (item && item->actionName() == TLAction::performClose)
        return true;
    return platform::Window::validateMenuItem(item);
}

void TLLightboxWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier, such as Shift+Escape, is left to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        performAction(TLAction::cancelOperation, this);
        return;
    }
    platform::Window::keyPressEvent(event);
}

void TLLightboxWindow::changeEvent(QEvent *event)
{
    platform::Window::changeEvent(event);
    // Closing also deactivates a window, so the visible and not-closed tests keep that change from
    // asking the lightbox to close again.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !isClosed() && m_lightbox)
        m_lightbox->close();
}
