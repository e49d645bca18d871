/*
 * Turns a plain Escape press into the cancelOperation: action, for which the constructor registers
 * a handler that calls performClose; other key presses go to the base class.
 */
#include "Tessellaray/Source/Core/TLCancelableWindow.h"

#include <QKeyEvent>

TLCancelableWindow::TLCancelableWindow(QWidget *parent) : platform::Window(parent)
{
    addActionHandler(QStringLiteral("cancelOperation:"), [this](QObject *) { performClose(this); });
}

void TLCancelableWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        performAction(QStringLiteral("cancelOperation:"), this);
        return;
    }
    platform::Window::keyPressEvent(event);
}
