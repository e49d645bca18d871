/*
 * A Qt Test class whose private slots run in declared order; a slot ending in _data runs before
 * the test of the same name and fills its rows.
 */
#pragma once

#include <QObject>

class ImageDestinationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void alpha();
    void jpegOptions();
    void tiffCompression_data();
    void tiffCompression();
    void cmykStaysWhereTheTypeHasIt();
    void metadata_data();
    void metadata();
    void keywordsSurviveSaving_data();
    void keywordsSurviveSaving();
    void keywordsKeptOnlyInXmp();
    void resolutionSurvives_data();
    void resolutionSurvives();
    void jpeg2000ResolutionBox();
    void writingFiles();
};
