#pragma once

#include <QString>

class QKeyEvent;
class QObject;

namespace platform {

class Menu;
class MenuItem;

// Builds a menu's items on the fly and answers key equivalents for items it has not built yet.
class MenuDelegate
{
public:
    virtual ~MenuDelegate();
    // Called before the menu opens.
    virtual void menuNeedsUpdate(Menu *menu);
    // Whether the key event belongs to the menu; then target and action say what it sends.
    virtual bool menuHasKeyEquivalent(Menu *menu, const QKeyEvent &event, QObject **target, QString *action);
};

} // namespace platform
