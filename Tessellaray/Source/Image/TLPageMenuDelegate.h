#pragma once

#include "Platform/Menus/MenuDelegate.h"

#include <QObject>
#include <QPointer>

namespace platform {
class Menu;
}

// Fills the Page menu each time it opens: after its two fixed items, one item per page of the
// picture in the main window, numbered from 1, the first nine with the automatic shortcuts of
// the "AutoShortcutsPages" preference. Windows that are not image windows leave only the fixed
// items. Main thread only.
class TLPageMenuDelegate : public QObject, public platform::MenuDelegate
{
    Q_OBJECT

public:
    // The items in front of the pages, which the menu always keeps.
    static constexpr int fixedItemCount = 2;

    explicit TLPageMenuDelegate(QObject *parent = nullptr);
    ~TLPageMenuDelegate() override;

    // Where the page items send "setPage:"; none sends it through the responder chain, to the
    // key window's controller.
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }

    void menuNeedsUpdate(platform::Menu *menu) override;

    // Gives the main menu's Page menu (the one holding "showNextPage:") a delegate, owned by
    // that menu. Nothing happens without such a menu.
    static void installInMainMenu();

private:
    QPointer<QObject> m_target;
};
