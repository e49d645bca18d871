/*
 * Declares the Qt Test slots for the criteria editor; each slot ending in _data supplies the rows
 * for the slot of the same name.
 */
#pragma once

#include <QObject>

class TLCriteriaViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void predicateForEntry_data();
    void predicateForEntry();
    void inputLimits_data();
    void inputLimits();
    void typingIsJudgedByTheField();
    void storedFormRoundTrip();
    void badStoredCriteriaAreBounded();
    void rowsFollowTheAllowedCriteria();
    void conjunctionCombinesTheRows();
    void ratingChoicesAreReadable();
    void labelChoicesFollowTheLabelMenu();
};
