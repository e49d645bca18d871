#include "Platform/Menus/Menu.h"

#include "Platform/Application/Application.h"
#include "Platform/Menus/MenuDelegate.h"
#include "Platform/Menus/MenuItem.h"

namespace platform {

Menu::Menu(const QString &title, QWidget *parent) : QMenu(title, parent)
{
    // Only items given a tip of their own show one: the hint of a command that waits for
    // something to be chosen first.
    setToolTipsVisible(true);
    connect(this, &QMenu::aboutToShow, this, &Menu::menuWillOpen);
    connect(this, &QMenu::aboutToHide, this, &Menu::menuDidClose);
}

QList<MenuItem *> Menu::items() const
{
    QList<MenuItem *> result;
    for (QAction *action : actions()) {
        if (auto *item = qobject_cast<MenuItem *>(action))
            result.append(item);
    }
    return result;
}

int Menu::numberOfItems() const
{
    return int(items().size());
}

MenuItem *Menu::itemAtIndex(int index) const
{
    const QList<MenuItem *> all = items();
    return index >= 0 && index < all.size() ? all.at(index) : nullptr;
}

int Menu::indexOfItem(const MenuItem *item) const
{
    return int(items().indexOf(item));
}

void Menu::addItem(MenuItem *item)
{
    if (!item->parent())
        item->setParent(this);
    addAction(item);
}

void Menu::insertItem(MenuItem *item, int index)
{
    if (!item->parent())
        item->setParent(this);
    insertAction(itemAtIndex(index), item);
}

void Menu::removeItem(MenuItem *item)
{
    if (!item)
        return;
    removeAction(item);
    if (item->parent() == this && item->associatedObjects().isEmpty())
        delete item;
}

void Menu::removeItemAtIndex(int index)
{
    removeItem(itemAtIndex(index));
}

Menu *Menu::supermenu() const
{
    for (QObject *object : menuAction()->associatedObjects()) {
        if (auto *menu = qobject_cast<Menu *>(object))
            return menu;
    }
    return nullptr;
}

void Menu::update()
{
    if (m_delegate)
        m_delegate->menuNeedsUpdate(this);
    if (auto *app = Application::shared()) {
        for (MenuItem *item : items()) {
            if (!item->isSeparator() && !item->actionName().isEmpty())
                item->setEnabled(app->validateItem(item));
        }
    }
}

void Menu::menuWillOpen()
{
    if (auto *app = Application::shared())
        app->menuDidBeginTracking();
    update();
}

void Menu::menuDidClose()
{
    if (auto *app = Application::shared())
        app->menuDidEndTracking();
    // A closed menu shows nothing, and shortcuts are validated when they are pressed: items
    // stay enabled so that Qt lets their shortcuts through.
    for (MenuItem *item : items()) {
        if (!item->isSeparator() && !item->actionName().isEmpty())
            item->setEnabled(true);
    }
}

} // namespace platform
