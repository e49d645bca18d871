/*
 * Declares a Qt Test fixture in which displayTexts runs once per row prepared by
 * displayTexts_data.
 */
#pragma once

#include <QObject>

class TLPropertyDictionaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayTexts_data();
    void displayTexts();
    void groupsNestAndKeepTheirEmptyLevelsOut();
    void tracksBecomeNumberedRows();
    void copyText();
    void customRenderedBadges();
};
