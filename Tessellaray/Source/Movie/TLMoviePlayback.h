#pragma once

#include "Tessellaray/Source/Movie/TLMovieControlsDelegate.h"

#include <QObject>

#include <functional>

class TLMovieTracks;
class TLMovieTransport;

namespace platform {
class MovieAsset;
}

// The playback answers of one movie window: what its time sliders ask (the chapters' ticks, the
// time and the selection as fractions and as bubble text), what an Option-click on a slider
// does, and the skip and scan commands of the view and the controls. It is the delegate of the
// window's time sliders, the bar's and the floating controls'.
//
// It plays through the window's transport and steps chapters through its tracks; the movie's
// edit list (for its frame length, its length and its picture) comes from the window each time it
// is needed. Without a player every fraction is 0 and every command does nothing. Main thread
// only.
class TLMoviePlayback : public QObject, public TLMovieControlsDelegate
{
    Q_OBJECT

public:
    using AssetSource = std::function<const platform::MovieAsset *()>;

    TLMoviePlayback(TLMovieTransport &transport, TLMovieTracks &tracks, AssetSource asset,
                    QObject *parent = nullptr);

    // A player holding a movie with a length; with a picture.
    bool hasDuration() const;
    bool hasVideo() const;

    // The time slider's delegate: the chapters with "percent", "name" and "time"; "T: " and "S: "
    // with the time and the selection's length, in frames of the movie's frame length.
    QVariantList chapters() const override;
    double currentTimePercent() const override;
    double selectionStartPercent() const override;
    double selectionEndPercent() const override;
    QString stringForTime() const override;
    QString stringForSelection() const override;
    void movieControlsSelectedPartChanged(int part) override;
    // Goes to the chapter at the fraction; without chapters to the start.
    void movieControlsTimeSliderOptionClicked(double fraction) override;

    // Skips by "MovieSkipTime" seconds; Option-clicking a skip button steps a chapter instead.
    void skipBackward(QObject *sender);
    void skipForward(QObject *sender);
    // Scans at twice the preferred rate until stopScanning(); asking again while scanning
    // changes nothing.
    void scanBackward();
    void scanForward();
    void stopScanning();

Q_SIGNALS:
    // The slider's playhead or an end of its selection (0 to 2) became the part the arrow keys
    // move.
    void arrowKeysPartChosen(int part);

private:
    TLMovieTransport &m_transport;
    TLMovieTracks &m_tracks;
    AssetSource m_asset;
};
