/*
 * Declares the Qt Test slots for error texts, with initTestCase run once before the tests.
 */
#pragma once

#include <QObject>

class TLErrorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void descriptions_data();
    void descriptions();
    void userInfoHoldsOnlyWhatWasGiven();
    void suggestionFollowsPreferenceChanges();
};
