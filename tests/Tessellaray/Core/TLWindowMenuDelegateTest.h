/*
 * Qt Test runs these private slots by name and calls cleanup() after each test function and data
 * row.
 */
#pragma once

#include <QObject>

class TLWindowMenuDelegateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void listsEveryWindowWithNumberShortcuts();
    void marksMainAndEditedWindows();
    void closingADocumentDropsItsItemAtOnce();
    void numberKeysBeforeTheMenuOpens_data();
    void numberKeysBeforeTheMenuOpens();
};
