#include "Tessellaray/Source/Core/TLDefaultButtonKeys.h"

#include "Platform/Windows/Window.h"
#include "Platform/Windows/CancelButton.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

void TLDefaultButtonKeys::install(QWidget *window, QDialogButtonBox *buttons)
{
    new TLDefaultButtonKeys(window, buttons);
    if (auto *panel = qobject_cast<platform::Window *>(window))
        platform::CancelButton::set(panel, buttons->button(QDialogButtonBox::Cancel));
}

TLDefaultButtonKeys::TLDefaultButtonKeys(QWidget *window, QDialogButtonBox *buttons)
    : QObject(window), m_buttons(buttons)
{
    window->installEventFilter(this);
}

bool TLDefaultButtonKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    QPushButton *pressed = nullptr;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        for (QAbstractButton *button : m_buttons->buttons()) {
            auto *push = qobject_cast<QPushButton *>(button);
            if (push && push->isDefault())
                pressed = push;
        }
    } else if (key->key() == Qt::Key_Escape) {
        // Escape reaches the Cancel button through its shortcut while the panel is the active
        // window; a key passed on while it is not (a panel shown without taking the focus)
        // presses it here.
        pressed = m_buttons->button(QDialogButtonBox::Cancel);
    }
    if (!pressed || !pressed->isVisible())
        return QObject::eventFilter(watched, event);
    // A disabled button swallows its key all the same, as a dialog's does.
    pressed->click();
    return true;
}
