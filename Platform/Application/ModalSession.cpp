/*
 * Links the live modal sessions in a chain from g_current outwards: construction adds a session,
 * end() takes it out, and in between the caller repeats run() until stop() has stored a code.
 */
#include "Platform/Application/ModalSession.h"

#include "Platform/Windows/Window.h"

#include <QCoreApplication>

namespace platform {

namespace {
ModalSession *g_current = nullptr;
}

ModalSession::ModalSession(Window *window)
    : m_window(window)
    , m_outer(g_current)
{
    g_current = this;
    if (m_window) {
        m_window->setModality(Qt::ApplicationModal);
        m_window->makeKeyAndOrderFront();
    }
}

ModalSession::~ModalSession()
{
    end();
}

int ModalSession::run()
{
    if (m_ended)
        return m_code;
    if (!m_stopped)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Tested again because a handler run by processEvents() may have called stop(); its code is
    // then answered in this same call.
    return m_stopped ? m_code : Continue;
}

void ModalSession::stop(int code)
{
    // The first code wins.
    if (m_stopped || m_ended)
        return;
    m_stopped = true;
    m_code = code;
}

void ModalSession::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // Sessions end innermost first in the normal course; one ended out of order is unlinked
    // wherever it sits.
    if (g_current == this) {
        g_current = m_outer;
    } else {
        // With C inside B inside A, ending B points C at A, so ending C later makes A current.
        for (ModalSession *s = g_current; s; s = s->m_outer) {
            if (s->m_outer == this) {
                s->m_outer = m_outer;
                break;
            }
        }
    }
    if (m_window)
        m_window->setModality(Qt::NonModal);
}

ModalSession *ModalSession::current()
{
    return g_current;
}

} // namespace platform
