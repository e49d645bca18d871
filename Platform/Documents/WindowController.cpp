#include "Platform/Documents/WindowController.h"

#include "Platform/Documents/Document.h"
#include "Platform/Windows/Window.h"

namespace platform {

WindowController::WindowController(Window *window, QObject *parent) : QObject(parent)
{
    setWindow(window);
}

WindowController::~WindowController()
{
    if (m_window && m_window->windowController() == this)
        m_window->setWindowController(nullptr);
    delete m_window.data();
}

Window *WindowController::window() const
{
    return m_window;
}

void WindowController::setWindow(Window *window)
{
    m_window = window;
    if (window)
        window->setWindowController(this);
}

Document *WindowController::document() const
{
    return qobject_cast<Document *>(m_document.data());
}

void WindowController::setDocument(Document *document)
{
    m_document = document;
}

void WindowController::showWindow()
{
    if (m_window)
        m_window->makeKeyAndOrderFront();
}

void WindowController::close()
{
    if (m_window)
        m_window->close();
}

void WindowController::windowDidClose()
{
    Document *owner = document();
    if (!owner)
        return;
    for (WindowController *other : owner->windowControllers()) {
        if (other != this && other->window() && !other->window()->isClosed())
            return;
    }
    owner->close();
}

} // namespace platform
