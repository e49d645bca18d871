#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

namespace platform {

class Menu;

// Builds menus from their property-list description:
//   menu: {"title": text, "name": optional name to find it by, "items": [item, ...]}
//   item: {"separator": true} or {"title", "action", "tag", "key", "modifiers": ["command",
//         "option", "control", "shift"], "alternate", "submenu": menu}
// Unknown keys are ignored; a wrong type counts as missing.
class MenuBuilder
{
public:
    Menu *build(const QVariantMap &description);
    // The menus built so far that carry a name.
    Menu *menuNamed(const QString &name) const { return m_named.value(name); }

private:
    QHash<QString, Menu *> m_named;
};

} // namespace platform
