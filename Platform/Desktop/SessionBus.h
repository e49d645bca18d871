#pragma once

#include <QDBusConnection>
#include <QString>

namespace platform {

// The bus the desktop's services are reached on: the user's session bus, or a connection of the
// caller's own to a bus at an address (a private bus in tests). Services keep the connection's
// name; an empty name stands for the session bus.
class SessionBus
{
public:
    SessionBus() = delete;

    // Makes a connection to the bus at the address, named after the prefix and a number of its
    // own, and gives its name; empty (the session bus) when the address is empty.
    static QString connectTo(const QString &address, const QString &prefix);
    // The connection of that name; the session bus for an empty name.
    static QDBusConnection connection(const QString &connectionName);
    // Ends a connection made by connectTo(); nothing for an empty name.
    static void disconnect(const QString &connectionName);
};

} // namespace platform
