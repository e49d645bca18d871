#pragma once

#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"

#include <memory>

namespace tl::test {

// Hangs the menu into the first menu of the main menu, where menus get automatic shortcuts;
// the item holding it must go before the menu does.
inline std::unique_ptr<platform::MenuItem> placeInMainMenu(platform::Menu *menu)
{
    auto holder = std::make_unique<platform::MenuItem>(QStringLiteral("holder"));
    holder->setSubmenu(menu);
    platform::Application::shared()->mainMenu()->itemAtIndex(0)->submenu()->addAction(holder.get());
    return holder;
}

} // namespace tl::test
