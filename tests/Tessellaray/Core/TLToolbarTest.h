/*
 * Declares the slots Qt Test runs for toolbar items; segmentTitlesFromLabel_data fills the rows
 * that segmentTitlesFromLabel is run with.
 */
#pragma once

#include <QObject>

class TLToolbarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void segmentTitlesFromLabel_data();
    void segmentTitlesFromLabel();
    void segmentMenusAreCopied();
    void singleSegmentIsItsOwnMenuForm();
    void otherViewsGetOneItem();
    void textOnlyToolbarShowsMenuForm();
    void boundsChangeNotifications();
    void pullDownButtonOpensBelow();
};
