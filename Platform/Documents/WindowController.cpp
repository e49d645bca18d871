/*
 * Holds a window and a document through pointers that turn null when either is destroyed. Setting
 * one of them refreshes the title and the edited mark, which need both. A missing window is loaded
 * on demand, at most once, and a window that has closed may close its document too.
 */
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

bool WindowController::isWindowLoaded() const
{
    return !m_window.isNull();
}

Window *WindowController::window() const
{
    if (!m_window && !m_loadAttempted) {
        // Loading is a one-time step behind a read-only accessor.
        auto *self = const_cast<WindowController *>(this);
        // Set before loading, so that a loadWindow() that calls window() gets null instead of
        // recursing, and one that makes no window is not tried again.
        self->m_loadAttempted = true;
        self->loadWindow();
        if (m_window)
            self->windowDidLoad();
    }
    return m_window;
}

void WindowController::setWindow(Window *window)
{
    m_window = window;
    // A null window leaves m_loadAttempted as it is, so a controller constructed without a window
    // can still load one.
    if (!window)
        return;
    m_loadAttempted = true;
    window->setWindowController(this);
    synchronizeWindowTitleWithDocumentName();
}

Document *WindowController::document() const
{
    return qobject_cast<Document *>(m_document.data());
}

void WindowController::setDocument(Document *document)
{
    m_document = document;
    synchronizeWindowTitleWithDocumentName();
}

QString WindowController::windowTitleForDocumentDisplayName(const QString &displayName) const
{
    return displayName;
}

void WindowController::synchronizeWindowTitleWithDocumentName()
{
    const Document *owner = document();
    if (!owner || !m_window)
        return;
    m_window->setTitle(windowTitleForDocumentDisplayName(owner->displayName()));
    m_window->setDocumentEdited(owner->isDocumentEdited());
}

void WindowController::showWindow()
{
    if (Window *shown = window())
        shown->makeKeyAndOrderFront();
}

void WindowController::close()
{
    if (m_window)
        m_window->close();
}

void WindowController::encodeRestorableState(QVariantMap &) const {}

void WindowController::restoreState(const QVariantMap &) {}

void WindowController::windowDidClose()
{
    Document *owner = document();
    if (!owner)
        return;
    if (!m_shouldCloseDocument) {
        // With two windows open, closing the first finds the other and returns; closing the second
        // ends the loop and closes the document. isWindowLoaded() comes first because window()
        // could load a window just to ask about it.
        for (WindowController *other : owner->windowControllers()) {
            if (other != this && other->isWindowLoaded() && !other->window()->isClosed())
                return;
        }
    }
    owner->close();
}

void WindowController::loadWindow() {}

void WindowController::windowDidLoad() {}

} // namespace platform
