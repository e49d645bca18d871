#pragma once

#include "Tessellaray/Source/Browser/TLBrowserToolbarItem.h"
#include "Tessellaray/Source/Core/TLToolbar.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace platform {
class Menu;
}

// The toolbar of a browser window: Slideshow, Update, the View group (display modes 1 to 3),
// the Tags and Files groups, whose segments show copies of the context menu's Label, Rating,
// Keywords, Open With and Move To submenus as each item is added, and the search field. Its
// items send their actions to the target and are enabled by the facts the function answers.
class TLBrowserToolbar : public TLToolbar
{
    Q_OBJECT

public:
    using ContextMenuSource = std::function<platform::Menu *()>;

    TLBrowserToolbar(QObject *target, std::function<TLBrowserToolbarItem::Facts()> facts,
                     ContextMenuSource contextMenu, QObject *parent = nullptr);

    QLineEdit *searchField() const { return m_searchField; }

private:
    void prepareAddedItem(platform::ToolbarItem *item);

    ContextMenuSource m_contextMenu;
    QPointer<QLineEdit> m_searchField;
};
