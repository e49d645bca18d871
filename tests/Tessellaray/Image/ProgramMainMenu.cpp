/*
 * Builds the main menu from the MainMenu property list, installs it in the shared application for
 * the lifetime of the object, and finds its items by action name.
 */
#include "tests/Tessellaray/Image/ProgramMainMenu.h"

#include "Platform/Application/Application.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuBuilder.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Values/PropertyList.h"

namespace {

// Searches depth first, each item before its submenu, so the first match in menu order wins when
// an action occurs twice. An item without a submenu ends the recursion through the null check.
platform::MenuItem *findItem(const platform::Menu *menu, const QString &action)
{
    if (!menu)
        return nullptr;
    for (platform::MenuItem *item : menu->items()) {
        if (item->actionName() == action)
            return item;
        if (platform::MenuItem *found = findItem(item->submenu(), action))
            return found;
    }
    return nullptr;
}

} // namespace

ProgramMainMenu::ProgramMainMenu()
{
    const QString path = platform::Bundle::pathForResource(QStringLiteral("MainMenu"), QStringLiteral("plist"));
    const QVariantMap description = platform::PropertyList::readFile(path).toMap();
    platform::Application *app = platform::Application::shared();
    if (description.isEmpty() || !app)
        return;
    platform::MenuBuilder builder;
    m_menu = builder.build(description.value(QStringLiteral("MainMenu")).toMap());
    app->setMainMenu(m_menu);
}

ProgramMainMenu::~ProgramMainMenu()
{
    // Clears the application's pointer before the menu is deleted, but only while it still refers
    // to this menu; one installed since then stays.
    if (platform::Application *app = platform::Application::shared(); app && app->mainMenu() == m_menu)
        app->setMainMenu(nullptr);
    delete m_menu;
}

platform::MenuItem *ProgramMainMenu::itemWithAction(const QString &action) const
{
    return findItem(m_menu, action);
}
