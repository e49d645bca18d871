#include "Platform/Windows/CancelButton.h"

#include "Platform/Windows/Window.h"

#include <QAbstractButton>
#include <QHash>
#include <QKeySequence>
#include <QPointer>

namespace platform {

namespace {

QHash<const Window *, QPointer<QAbstractButton>> &buttons()
{
    static QHash<const Window *, QPointer<QAbstractButton>> byWindow;
    return byWindow;
}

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
}

QAbstractButton *CancelButton::of(const Window *window)
{
    return buttons().value(window);
}

} // namespace platform
