#pragma once

#include <QString>

namespace platform {
class Menu;
class MenuItem;
} // namespace platform

// The program's own main menu, read from its resource as the program reads it at launch, and
// the application's main menu for as long as this lives: windows shown meanwhile get it in
// their menu bars, so its shortcuts answer real key presses.
class ProgramMainMenu
{
public:
    ProgramMainMenu();
    ~ProgramMainMenu();
    ProgramMainMenu(const ProgramMainMenu &) = delete;
    ProgramMainMenu &operator=(const ProgramMainMenu &) = delete;

    bool isLoaded() const { return m_menu != nullptr; }
    // The first item, in any submenu, that sends the action.
    platform::MenuItem *itemWithAction(const QString &action) const;

private:
    platform::Menu *m_menu = nullptr;
};
