/*
 * Declares the Qt Test cases of a thumbnail grid. Qt Test runs each private slot as a test of its
 * own, and idealBounds runs once for every row that idealBounds_data adds.
 */
#pragma once

#include <QObject>

class TLThumbnailCollectionViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrowKeysReportToTheDelegate();
    void shiftArrowsAroundTheAnchor();
    void shiftClickSelectsFromTheAnchor();
    void clicksAndDoubleClicksAfterMouseUp();
    void returnEnterAndDeleteGoToTheDelegate();
    void unansweredReturnGoesToTheNextResponder();
    void contextClickSelectsTheItemUnderTheMouse();
    void pageKeysScrollAndHideThePointer();
    void idealBounds_data();
    void idealBounds();
    void settingsPaintTheBackground();
    void emptiedModelWhileSelected();
};
