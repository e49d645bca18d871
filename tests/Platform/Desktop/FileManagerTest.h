/*
 * Declares the file manager tests and holds the private bus and its address, which initTestCase()
 * sets for them.
 */
#pragma once

#include "PrivateBus.h"

#include <QObject>

#include <memory>

class FileManagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void showItemsAsksTheFileManager();
    void revealFallsBackToTheFolder();

private:
    std::unique_ptr<PrivateBus> m_bus;
    QString m_address;
};
