/*
 * Declares the test slots that QTest runs in this order; a slot ending in _data is not a test but
 * fills the table of cases for the slot whose name it extends.
 */
#pragma once

#include <QObject>

class TLMetadataViewControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachViewFillsFromItsProvider();
    void missingFactsHideTheirFields();
    void longTextsStopAtTheirLineLimits_data();
    void longTextsStopAtTheirLineLimits();
    void tablesGrowWithTheirRowsUpToTheirLimit_data();
    void tablesGrowWithTheirRowsUpToTheirLimit();
    void keywordTokensGiveWayFromTheLast();
    void badgesFollowTheAppearance();
    void badgesDrawTheirOwnTextAndStyle();
    void fileMenusSendTheirActionsToTheTarget();
    void aMovieOfSeveralTracksShowsEachTrackAndEachLabelOnce();
    void noValueRepeatsItsCaption();
    void pathSeparatorsDrawInTheFontsAtHand();
};
