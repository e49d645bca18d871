/*
 * Declares the preference tests together with init, which Qt Test calls before each of them.
 */
#pragma once

#include <QObject>

class TLPreferencesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void typedSettersAndGetters();
    void nilValueKeepsStoredValue();
    void restoringBringsFactoryValueBack();
    void intIsCutTo32Bits();
};
