/*
 * Declares the tests for the default secret store, lookups made ahead and changes made in the
 * background.
 */
#pragma once

#include <QObject>

class SecretStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultStoreCanBeReplaced();
    void remembersNothingWithoutASecretService();
    void answerLookedUpAheadIsTakenOnce();
    void answerLookedUpAheadIsDropped();
    void droppingALookupUnderWayDoesNotWaitForIt();
    void changesAndReplacingDoNotWaitForTheKeyring();
};
