/*
 * Supplies do-nothing defaults, so a delegate overrides only the hooks it needs.
 */
#include "Platform/Menus/MenuDelegate.h"

namespace platform {

MenuDelegate::~MenuDelegate() = default;

void MenuDelegate::menuNeedsUpdate(Menu *)
{
}

bool MenuDelegate::menuHasKeyEquivalent(Menu *, const QKeyEvent &, QObject **, QString *)
{
    return false;
}

} // namespace platform
