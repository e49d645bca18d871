#pragma once

#include <QString>
#include <QVariantList>

// What a time slider asks of the controls that own it, and the user actions it reports. The
// slider works in fractions of the movie from 0 to 1 and knows nothing of movies, so the movie
// window, its floating controls and the slideshow's controls can all own one. Every call comes
// on the main thread.
class TLMovieControlsDelegate
{
public:
    virtual ~TLMovieControlsDelegate() = default;

    // The chapters, each a map with "percent" (a number from 0 to 1) for its tick.
    virtual QVariantList chapters() const = 0;
    // Where the bubble is anchored: the playhead for parts 1 to 3, the middle of the
    // selection for part 4.
    virtual double currentTimePercent() const = 0;
    virtual double selectionStartPercent() const = 0;
    virtual double selectionEndPercent() const = 0;
    // The bubble's text for part 1, and for parts 2 to 4; a null text hides the bubble.
    virtual QString stringForTime() const = 0;
    virtual QString stringForSelection() const = 0;
    // Told after every change of the slider's selected part.
    virtual void movieControlsSelectedPartChanged(int part) = 0;
    // An Option-click on the track at the fraction.
    virtual void movieControlsTimeSliderOptionClicked(double fraction) = 0;
};
