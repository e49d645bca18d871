/*
 * Turns a nested property-list description into a Menu tree. The build method creates a menu,
 * registers it if it carries a name, then adds its entries in list order, calling itself for
 * submenus. The top menu gets no parent, so the caller owns it; items and submenus belong to the
 * menu around them.
 */
#include "Platform/Menus/MenuBuilder.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"

namespace platform {

namespace {

// Combines the names by OR, so duplicates are harmless and unknown names add nothing: "command"
// and "shift" give ModifierCommand | ModifierShift.
quint32 maskFromNames(const QVariantList &names)
{
    quint32 mask = 0;
    for (const QVariant &name : names) {
        const QString text = name.toString();
        if (text == QLatin1String("command"))
            mask |= ModifierCommand;
        else if (text == QLatin1String("option"))
            mask |= ModifierOption;
        else if (text == QLatin1String("control"))
            mask |= ModifierControl;
        else if (text == QLatin1String("shift"))
            mask |= ModifierShift;
    }
    return mask;
}

} // namespace

Menu *MenuBuilder::build(const QVariantMap &description)
{
    auto *menu = new Menu(description.value(QStringLiteral("title")).toString());
    const QString name = description.value(QStringLiteral("name")).toString();
    // A later menu with the same name replaces the earlier one in the lookup.
    if (!name.isEmpty())
        m_named.insert(name, menu);

    for (const QVariant &entry : description.value(QStringLiteral("items")).toList()) {
        const QVariantMap item = entry.toMap();
        if (item.value(QStringLiteral("separator")).toBool()) {
            menu->addItem(MenuItem::separatorItem(menu));
            continue;
        }
        auto *menuItem = new MenuItem(item.value(QStringLiteral("title")).toString(),
                                      item.value(QStringLiteral("action")).toString(), menu);
        menuItem->setTag(item.value(QStringLiteral("tag")).toInt());
        menuItem->setAlternate(item.value(QStringLiteral("alternate")).toBool());
        menuItem->setKeyEquivalentModifierMask(maskFromNames(item.value(QStringLiteral("modifiers")).toList()));
        menuItem->setKeyEquivalent(item.value(QStringLiteral("key")).toString());
        const QVariant submenu = item.value(QStringLiteral("submenu"));
        if (submenu.typeId() == QMetaType::QVariantMap) {
            Menu *child = build(submenu.toMap());
            // Passing the flags again keeps the submenu a popup, because the one-argument
            // setParent of QWidget resets them.
            child->setParent(menu, child->windowFlags());
            menuItem->setSubmenu(child);
        }
        menu->addItem(menuItem);
    }
    return menu;
}

} // namespace platform
