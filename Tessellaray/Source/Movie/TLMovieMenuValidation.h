#pragma once

#include <QCoreApplication>
#include <QIcon>
#include <QString>

#include <functional>
#include <optional>

class TLMovieTracks;
class TLMovieTransport;

namespace platform {
class MenuItem;
}

// What a movie window's commands depend on besides its transport and tracks, read from the
// window as an item is validated.
struct TLMovieMenuFacts
{
    bool onActiveSpace = true;
    bool inFullScreen = false;
    // A player holding a movie with a picture; with a length.
    bool hasVideo = false;
    bool hasDuration = false;
    bool hasSelection = false;
    // The document can be saved (its pictures can be made into sheets).
    bool savable = false;
    // The document has a file, of that type.
    bool hasFile = false;
    QString fileType;
    bool barVisible = true;
    int aspectRatioType = 0;
};

// The menu items of one movie window: which of its commands are enabled for what the movie has,
// which track, chapter, shape, loop, controls bar and play-selection-only items are checked,
// the titles and tips that follow the movie, and the play mark of its item in the Window menu.
// The toolbar's groups are validated here too (TLMovieToolbarItem), under their actions.
//
// The transport and the tracks are read as they are; the rest comes from the window each time
// an item is validated. Main thread only.
class TLMovieMenuValidation
{
    Q_DECLARE_TR_FUNCTIONS(TLMovieMenuValidation)

public:
    using FactsSource = std::function<TLMovieMenuFacts()>;

    TLMovieMenuValidation(const TLMovieTransport &transport, const TLMovieTracks &tracks, FactsSource facts);

    // Whether the item is enabled, its check state, title and tip set on it; none where the
    // window controller's own rules decide (after the title or state is set here, where the
    // item has one).
    std::optional<bool> validate(platform::MenuItem *item) const;
    // The play mark of the Window menu while the movie plays; null while it does not.
    QIcon windowMenuImage() const;
    // The tip of Animated GIF… while it waits for a selection.
    static QString animatedGIFHint();

private:
    const TLMovieTransport &m_transport;
    const TLMovieTracks &m_tracks;
    FactsSource m_facts;
};
