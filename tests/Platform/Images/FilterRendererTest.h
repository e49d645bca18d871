/*
 * Qt Test finds these tests as private slots. A slot ending in _data fills the table for its
 * namesake, which then runs once per row.
 */
#pragma once

#include <QObject>

class FilterRendererTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colourFiltersMapFlatColours_data();
    void colourFiltersMapFlatColours();
    void spatialFiltersChangeTheRightSide_data();
    void spatialFiltersChangeTheRightSide();
    void bordersAreExtendedNotDarkened();
    void longBlursSeeTheBorderThroughABoundedBorder();
    void directionalBlursFollowTheirDirection();
    void pixellateAndCrystallizeCopyInputColours();
    void valuesAreCheckedAndClamped();
    void alphaGreyAndCMYKInputs();
};
