#pragma once

#include <QMenu>

namespace platform {

class MenuDelegate;
class MenuItem;

// A menu of MenuItems. The main menu is a Menu whose items carry the top-level menus as
// submenus; every window's menu bar shows those same submenus. Items are validated through the
// application's responder chain each time the menu opens.
class Menu : public QMenu
{
    Q_OBJECT

public:
    explicit Menu(const QString &title = QString(), QWidget *parent = nullptr);

    QList<MenuItem *> items() const;
    int numberOfItems() const;
    MenuItem *itemAtIndex(int index) const;
    int indexOfItem(const MenuItem *item) const;

    void addItem(MenuItem *item);
    void insertItem(MenuItem *item, int index);
    // The item leaves the menu; it is deleted when the menu owned it and no other menu holds it.
    void removeItem(MenuItem *item);
    void removeItemAtIndex(int index);

    // The menu whose item has this menu as submenu, or nullptr.
    Menu *supermenu() const;

    MenuDelegate *delegate() const { return m_delegate; }
    void setDelegate(MenuDelegate *delegate) { m_delegate = delegate; }

    // What opening the menu does: the delegate's update, then validation of every item.
    void update();

private:
    void menuWillOpen();
    void menuDidClose();

    MenuDelegate *m_delegate = nullptr;
};

} // namespace platform
