#pragma once

#include "Platform/Events/EventMonitor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace tl::test {

// Clicks the widget (at its centre unless given a point) as a person does: through the window
// system, where Qt drops the click when a modal window blocks the widget's window. (Qt Test's
// clicks on widgets are handed to them directly and would get through.)
inline void clickAsAPerson(QWidget *widget, QPoint point = QPoint(-1, -1))
{
    QWidget *top = widget->window();
    const QPoint inside = point == QPoint(-1, -1) ? widget->rect().center() : point;
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, inside));
}

// Closes the window as the window manager's close button (WM_DELETE_WINDOW) does: a close event
// handed to its native window from outside, which Qt passes on to the widget as a spontaneous
// close. (QWindow::close() is Qt's own close, which the widget sees as one it asked for.)
inline void closeAsTheWindowManager(QWidget *window)
{
    QCloseEvent event;
    QCoreApplication::sendEvent(window->windowHandle(), &event);
}

// Whether the shown window takes a click and a typed key through the window system: a probe
// field put on top of it is clicked and typed into.
inline bool windowTakesClicksAndKeys(QWidget *window)
{
    auto probe = std::make_unique<QLineEdit>(window);
    probe->setGeometry(0, 0, 60, 20);
    probe->show();
    probe->raise();
    clickAsAPerson(probe.get());
    QTest::keyClick(window->windowHandle(), Qt::Key_X);
    // The key goes to the field only when the click gave it the window's focus.
    return probe->text() == QLatin1String("x");
}

// The option key as the last user event had it: a mouse move that the window system hands a
// window, with Alt held, and one without it when this goes.
class OptionKey
{
public:
    OptionKey()
    {
        m_monitor = platform::EventMonitor::addLocalMonitor(platform::EventMaskMouseMoved,
                                                            [](const platform::Event &) { return true; });
        move(Qt::AltModifier);
    }
    ~OptionKey()
    {
        move(Qt::NoModifier);
        platform::EventMonitor::removeMonitor(m_monitor);
    }
    OptionKey(const OptionKey &) = delete;
    OptionKey &operator=(const OptionKey &) = delete;

private:
    void move(Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                          modifiers);
        QCoreApplication::sendEvent(&m_window, &event);
    }

    QWindow m_window;
    platform::EventMonitor::Token m_monitor = 0;
};

} // namespace tl::test
