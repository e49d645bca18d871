#include "Platform/Menus/MenuItem.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"

namespace platform {

MenuItem::MenuItem(const QString &title, const QString &action, QObject *parent)
    : QAction(parent), m_actionName(action)
{
    setTitle(title);
    // Shortcuts work in every window, panels included; the responder chain decides who answers.
    setShortcutContext(Qt::ApplicationShortcut);
    connect(this, &QAction::triggered, this, &MenuItem::sendAction);
}

MenuItem *MenuItem::separatorItem(QObject *parent)
{
    auto *item = new MenuItem(QString(), QString(), parent);
    item->setSeparator(true);
    return item;
}

QString MenuItem::title() const
{
    QString shown = text();
    return shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void MenuItem::setTitle(const QString &title)
{
    QString escaped = title;
    setText(escaped.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void MenuItem::setKeyEquivalent(const QString &key)
{
    m_keyEquivalent = key;
    updateShortcut();
}

void MenuItem::setKeyEquivalentModifierMask(quint32 mask)
{
    m_modifierMask = mask;
    updateShortcut();
}

void MenuItem::updateShortcut()
{
    setShortcut(keySequenceForKeyEquivalent(m_keyEquivalent, m_modifierMask));
}

Menu *MenuItem::submenu() const
{
    return qobject_cast<Menu *>(menu<QMenu *>());
}

void MenuItem::setSubmenu(Menu *submenu)
{
    setMenu<QMenu *>(submenu);
    if (submenu && text().isEmpty())
        setTitle(submenu->title());
}

Menu *MenuItem::parentMenu() const
{
    for (QObject *object : associatedObjects()) {
        if (auto *menu = qobject_cast<Menu *>(object))
            return menu;
    }
    return nullptr;
}

void MenuItem::setState(State state)
{
    m_state = state;
    setCheckable(state != State::Off);
    setChecked(state == State::On);
}

void MenuItem::sendAction()
{
    if (m_actionName.isEmpty())
        return;
    if (auto *app = Application::shared())
        app->sendAction(m_actionName, m_target, this);
}

} // namespace platform
