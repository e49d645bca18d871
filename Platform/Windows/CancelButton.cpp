#include "Platform/Windows/CancelButton.h"

#include "Platform/Windows/Window.h"

#include <QAbstractButton>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>

namespace platform {

namespace {

QHash<const Window *, QPointer<QAbstractButton>> &buttons()
{
    static QHash<const Window *, QPointer<QAbstractButton>> byWindow;
    return byWindow;
}

// The shortcut presses the button only while its window is the active one; a window shown
// without taking the focus (a progress panel a window manager leaves behind) still gets the
// key when it is sent there, and it reaches the window itself when no control took it.
class EscapePresses : public QObject
{
public:
    EscapePresses(QAbstractButton *button, Window *window) : QObject(button), m_button(button)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
                && m_button->isVisible()) {
                m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton *m_button;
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
    if (!buttons().contains(window))
        QObject::connect(window, &QObject::destroyed, [window] { buttons().remove(window); });
    buttons().insert(window, button);
    button->setShortcut(QKeySequence(Qt::Key_Escape));
    new EscapePresses(button, window);
}

QAbstractButton *CancelButton::of(const Window *window)
{
    return buttons().value(window);
}

} // namespace platform
