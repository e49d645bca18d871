#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace platform {

class MenuItem;

// Something that answers named actions ("selectNextWindow:", "performClose:") and validates the
// menu items that send them. Menus, shortcuts and speech commands name actions, and the
// application hands each to the first responder of its chain that answers it.
class Responder
{
public:
    using Handler = std::function<void(QObject *sender)>;

    virtual ~Responder();

    bool respondsToAction(const QString &action) const { return m_actions.contains(action); }
    // Every action this responder answers now, in no particular order.
    QStringList actionNames() const { return m_actions.keys(); }
    // Runs the action's handler; false when this responder does not answer the action.
    bool performAction(const QString &action, QObject *sender);

    // Whether an item whose action this responder answers is enabled now. May also change the
    // item's title or state. Answers true unless a responder says otherwise.
    virtual bool validateMenuItem(MenuItem *item);

protected:
    void addActionHandler(const QString &action, Handler handler);
    void removeActionHandler(const QString &action);

private:
    QHash<QString, Handler> m_actions;
};

} // namespace platform
