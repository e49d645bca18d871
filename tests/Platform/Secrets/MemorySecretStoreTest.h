/*
 * Declares the tests for the in-memory secret store.
 */
#pragma once

#include <QObject>

class MemorySecretStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsOnePasswordPerServiceAndAccount();
    void replacingKeepsOneItemWithTheNewLabel();
};
