/*
 * Declares the logind lock tests and holds the private bus and its address, which initTestCase()
 * sets for them.
 */
#pragma once

#include "PrivateBus.h"

#include <QObject>

#include <memory>

class LogindInhibitorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void lockHeldUntilDropped();
    void noLockWithoutLogind();

private:
    std::unique_ptr<PrivateBus> m_bus;
    QString m_address;
};
