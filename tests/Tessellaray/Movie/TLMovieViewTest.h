/*
 * Declares the Qt Test class for the movie view, whose functions share one movie file made by
 * initTestCase. A slot ending in _data supplies the rows for the slot named without that ending.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void layoutFitsTheContentOnWholePixels_data();
    void layoutFitsTheContentOnWholePixels();
    void suspendedLayoutDoesNothing();
    void transformTurnsTheLayerTheOtherWay();
    void settingAMovieFitsItsSize();
    void volumeKeys();
    void markKeysKeepTheSelectionTheRightWayRound_data();
    void markKeysKeepTheSelectionTheRightWayRound();
    void arrowKeysMoveThePartTheSliderSelected_data();
    void arrowKeysMoveThePartTheSliderSelected();
    void steppingAnEdgeStopsAtTheOtherEdge();
    void scrolling_data();
    void scrolling();
    void selectAllAndNone();

private:
    /* Removes the folder and the movie in it when the test object is destroyed. */
    QTemporaryDir m_dir;
    QString m_movie;
};
