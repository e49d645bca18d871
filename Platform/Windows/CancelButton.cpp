#include "Platform/Windows/CancelButton.h"

#include "Platform/Windows/Window.h"

#include <QAbstractButton>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QSet>

namespace platform {

namespace {

QHash<const Window *, QPointer<QAbstractButton>> &buttons()
{
    static QHash<const Window *, QPointer<QAbstractButton>> byWindow;
    return byWindow;
}

// The windows that have their Escape filter; it stays for the window's life.
QSet<const Window *> &filtered()
{
    static QSet<const Window *> windows;
    return windows;
}

// The shortcut presses the button only while its window is the active one; a window shown
// without taking the focus (a progress panel a window manager leaves behind) still gets the
// key when it is sent there, and it reaches the window itself when no control took it. One
// filter per window, asking at each key which button is the Cancel one now: a button
// replaced, cleared or gone is never pressed.
class EscapePresses : public QObject
{
public:
    explicit EscapePresses(Window *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            QAbstractButton *button = CancelButton::of(m_window);
            if (button && key->key() == Qt::Key_Escape
                && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button->isVisible()) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Window *m_window;
};

} // namespace

void CancelButton::set(Window *window, QAbstractButton *button)
{
    if (!window)
        return;
    if (QAbstractButton *previous = of(window); previous && previous != button)
        previous->setShortcut(QKeySequence());
    if (!button) {
        buttons().remove(window);
        return;
    }
    if (!filtered().contains(window)) {
        filtered().insert(window);
        new EscapePresses(window);
        QObject::connect(window, &QObject::destroyed, [window] {
            buttons().remove(window);
            filtered().remove(window);
        });
    }
    buttons().insert(window, button);
    button->setShortcut(QKeySequence(Qt::Key_Escape));
}

QAbstractButton *CancelButton::of(const Window *window)
{
    return buttons().value(window);
}

} // namespace platform
