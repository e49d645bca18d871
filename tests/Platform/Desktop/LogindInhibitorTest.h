#pragma once

#include <QObject>
#include <QProcess>

class LogindInhibitorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void lockHeldUntilDropped();
    void noLockWithoutLogind();

private:
    QProcess m_bus;
    QString m_address;
};
