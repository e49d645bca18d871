#pragma once

#include <QProcess>
#include <QString>

// A session bus of the test's own, so fake desktop services can be put on it without
// touching the user's bus. Stopped when destroyed.
class PrivateBus
{
public:
    ~PrivateBus();

    // False when dbus-daemon is not installed or gave no address.
    bool start();
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};
