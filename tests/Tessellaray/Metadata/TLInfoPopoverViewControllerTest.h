/*
 * Qt Test calls these private slots in declared order; the one _data() slot supplies the rows for
 * the method it is named after.
 */
#pragma once

#include <QObject>

class TLInfoPopoverViewControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placesRowsAndIconsByTheRowTable_data();
    void placesRowsAndIconsByTheRowTable();
    void withoutRowsTheBottomIsTiedToNothing();
    void reloadKeepsTheRowsOfKindsThatStay();
    void menusShowTheFilesLabelsAndRating();
    void labelAndRatingGoToTheSource();
    void closingTellsTheDelegate();
    void followsItsSourceAndLetsGoOfIt();
    void imageWindowPopoverSetsTheFilesLabelAndRating();
};
