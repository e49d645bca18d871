#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <memory>

namespace platform {
class Menu;
class MenuDelegate;
class Window;
}

// The context menu of a browser window's grid: the full menu (Open, Show Info, the file
// commands, the Label, Rating, Keywords, Open With, Move To and Transform submenus, Move to
// Trash), whose submenus the toolbar's segments copy, and the copy a click shows, which leaves
// out what the selection's size does not allow.
//
// The items act on the window; the Open With and Move To submenus are filled for the target,
// the Keywords submenu by the delegate it is handed. Main thread only.
class TLBrowserContextMenu
{
    Q_DECLARE_TR_FUNCTIONS(TLBrowserContextMenu)

public:
    TLBrowserContextMenu(platform::Window *window, QObject *target, platform::MenuDelegate *keywords);
    ~TLBrowserContextMenu();

    platform::Menu *menu() const { return m_menu; }
    // A copy for a selection of that many items: with none only Open and Show Info, the
    // single item's commands only for one. It lives until the next copy.
    platform::Menu *shownForSelection(qsizetype selected);

private:
    QPointer<platform::Menu> m_menu;
    std::unique_ptr<platform::Menu> m_shown;
};
