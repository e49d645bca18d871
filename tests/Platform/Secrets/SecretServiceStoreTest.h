#pragma once

#include <QObject>

// Runs against a real Secret Service, started for it by run-with-secret-service.sh.
class SecretServiceStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsOnePasswordPerServiceAndAccount();
    void passwordsOutliveTheStoreObject();
};
