/*
 * Declares the sheet's test suite; m_desktop holds the desktop databases that initTestCase writes,
 * and is removed from disk with the test object.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLOpenTypesSheetControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void groupsFollowDisplayTypes_data();
    void groupsFollowDisplayTypes();
    void fullySuppressedGroupIsOnWithoutCount();
    void groupAndTypeCheckBoxes();
    void viewerColumn();
    void resultsInTreeOrder();
    void completionGetsTheReturnCodeOnce();

private:
    QTemporaryDir m_desktop;
};
