/*
 * Passes key presses that reach the tool panel's window on to a slideshow. The constructor makes
 * the controller an event filter of its panel, eventFilter() picks out the key presses, and
 * keyDown() sends a copy on when a slideshow runs in another window on the active space. A key
 * that keyDown() declines goes on to the base class filter.
 */
#include "Tessellaray/Source/Core/TLToolWindowController.h"

#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Core/TLToolPanel.h"

#include <QCoreApplication>
#include <QKeyEvent>

TLToolWindowController::TLToolWindowController(TLToolPanel *panel, QObject *parent)
    : platform::WindowController(panel, parent)
{
    if (panel)
        panel->installEventFilter(this);
}

TLToolWindowController::~TLToolWindowController() = default;

TLToolPanel *TLToolWindowController::toolPanel() const
{
    return qobject_cast<TLToolPanel *>(window());
}

bool TLToolWindowController::keyDown(QKeyEvent *event)
{
    const TLSlideshowService &slideshows = TLService<TLSlideshowService>::shared();
    platform::Window *slideshow = slideshows.isSlideshowRunning() ? slideshows.slideshowWindow() : nullptr;
    if (!slideshow || !slideshow->isOnActiveSpace() || slideshow == window())
        return false;
    // sendEvent() takes no ownership, so a copy on the stack will do. Its result is not looked at:
    // the key counts as handed over even when the slideshow ignores it.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   ushort(event->count()));
    QCoreApplication::sendEvent(slideshow, &copy);
    return true;
}

bool TLToolWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Escape is the panel's own: it hands it to the slideshow as a cancel.
    if (watched == window() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape && keyDown(key))
            return true;
    }
    return platform::WindowController::eventFilter(watched, event);
}
