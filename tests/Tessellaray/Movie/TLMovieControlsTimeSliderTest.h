/*
 * Declares the Qt Test slots that check a movie time slider's geometry, mouse handling, bubble and
 * appearance; each slot ending in _data supplies the rows for its namesake.
 */
#pragma once

#include <QObject>

class TLMovieControlsTimeSliderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geometryOfTrackMarkersAndPlayhead();
    void mouse_data();
    void mouse();
    void withoutSelectionItIsAPlainPlayheadSlider();
    void selectedPartCyclesAndTellsTheDelegate();
    void chapterTicksShowWithOptionOnly();
    void bubblePlacement_data();
    void bubblePlacement();
    void bubbleWithoutDelegateOrTextStaysHidden();
    void appearance_data();
    void appearance();
    void layoutGivesTheSliderTheRoomBetweenTheTimeFields();
};
