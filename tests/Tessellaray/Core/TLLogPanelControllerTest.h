/*
 * Declares a QtTest class whose private slots are run as tests; a slot ending in _data supplies
 * the rows for the slot of the same name, and init and cleanup run around each row.
 */
#pragma once

#include <QObject>

class TLLogPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void entryShape();
    void demotionAfterQuietInterval_data();
    void demotionAfterQuietInterval();
    void groupIsListedNewestFirstAboveDemotedEntries();
    void groupShowsPanelOnlyWhenAsked_data();
    void groupShowsPanelOnlyWhenAsked();
    void nestedGroupsPublishAtOutermostEnd();
    void unmatchedEndKeepsLaterGroupsWorking();
    void closingDemotesEverything();
    void windowMenuShowsTheClosedPanelAgain();
    void copyTakesSelectedTooltips();
    void firstShowingPlacesTopRight();
    void clearAndValidation();
};
