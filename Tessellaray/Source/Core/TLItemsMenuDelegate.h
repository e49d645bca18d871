#pragma once

#include "Platform/Menus/MenuDelegate.h"

#include <QObject>
#include <QPointer>

namespace platform {
class Menu;
class MenuItem;
}

// A menu whose items are all made by its delegate: before the menu opens, it gets exactly
// numberOfItemsInMenu() items, and each is brought up to date by updateItem().
class TLItemsMenuDelegate : public QObject, public platform::MenuDelegate
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The object that receives the items' action (none: the responder chain).
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }

    virtual int numberOfItemsInMenu(platform::Menu *menu) const = 0;
    virtual bool updateItem(platform::Menu *menu, platform::MenuItem *item, int index) = 0;
    void menuNeedsUpdate(platform::Menu *menu) override;

    // Whether the menu is drawn at least at the standard menu font size, which takes the
    // larger images.
    static bool usesStandardFontSize(const platform::Menu *menu);

private:
    QPointer<QObject> m_target;
};
