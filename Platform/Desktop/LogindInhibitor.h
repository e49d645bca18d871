#pragma once

#include <QString>

#include <memory>

namespace platform {

// One lock taken from logind. While it lives, logind holds off what it was taken for; dropping
// it releases the lock.
class InhibitorLock
{
public:
    virtual ~InhibitorLock();
};

// Holding off system sleep while the program does long work: logind's inhibitor locks
// (org.freedesktop.login1.Manager.Inhibit in block mode). Main thread only.
class LogindInhibitor
{
public:
    virtual ~LogindInhibitor();

    // what: logind's colon-separated kinds ("sleep:idle"); who and why are shown to the user
    // who asks what holds the machine awake. Null when no lock could be taken: no system bus,
    // no logind, or logind refused. Nothing fails then; the machine may just sleep.
    virtual std::unique_ptr<InhibitorLock> inhibit(const QString &what, const QString &who, const QString &why) = 0;

    // The one in use: logind on the system bus unless another was installed.
    static LogindInhibitor &shared();
    // Installs another, for tests (nullptr: back to logind). The caller keeps it.
    static void setShared(LogindInhibitor *inhibitor);
};

// logind over D-Bus: on the system bus, or on the bus at busAddress (a private bus in tests).
class DBusLogindInhibitor : public LogindInhibitor
{
public:
    explicit DBusLogindInhibitor(const QString &busAddress = QString());
    ~DBusLogindInhibitor() override;

    std::unique_ptr<InhibitorLock> inhibit(const QString &what, const QString &who, const QString &why) override;

private:
    QString m_connectionName;
};

} // namespace platform
