#include "Tessellaray/Source/Core/TLDefaultButtonKeys.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

void TLDefaultButtonKeys::install(QWidget *window, QDialogButtonBox *buttons)
{
    new TLDefaultButtonKeys(window, buttons);
    if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel))
        cancel->setShortcut(Qt::Key_Escape);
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
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    for (QAbstractButton *button : m_buttons->buttons()) {
        auto *push = qobject_cast<QPushButton *>(button);
        if (push && push->isDefault() && push->isVisible()) {
            // A disabled default button swallows the key, as a dialog's does.
            push->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
