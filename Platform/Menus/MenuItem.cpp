#include "Platform/Menus/MenuItem.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"

namespace platform {

namespace {

// Every shortcut that answers to a key equivalent, its own first. "=" is the key that carries
// "+": it also answers to "+", typed with Shift or on the keypad, as the desktop's zoom keys
// do (Qt matches a keypad key's shortcut without the keypad modifier, so one sequence serves
// both).
QList<QKeySequence> keySequencesForKeyEquivalent(const QString &key, quint32 mask)
{
    const QKeySequence primary = keySequenceForKeyEquivalent(key, mask);
    if (primary.isEmpty())
        return {};
    QList<QKeySequence> sequences{primary};
    if (primary[0].key() == Qt::Key_Equal)
        sequences.append(QKeySequence(QKeyCombination(primary[0].keyboardModifiers(), Qt::Key_Plus)));
    return sequences;
}

} // namespace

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
    setShortcuts(keySequencesForKeyEquivalent(m_keyEquivalent, m_modifierMask));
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
