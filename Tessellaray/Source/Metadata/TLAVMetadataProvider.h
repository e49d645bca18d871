#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QString>
#include <QVariantList>

class TLBrowserItemMetadataSource;
class TLMovieMetadataSource;

// The tracks, length and frame rate of a movie: "AV".
class TLAVMetadataProvider : public TLMetadataProvider
{
public:
    static const QString kindName; // "AV"

    // Null when there are no track rows. A movie window (or a slideshow showing a movie)
    // gives the lengths and frame rate of its movie; a browser item those the thumbnail
    // service stored in its metadata ("Length" and "FPS").
    static std::shared_ptr<TLAVMetadataProvider> withMovieController(const TLMovieMetadataSource &controller);
    static std::shared_ptr<TLAVMetadataProvider> withBrowserItem(const TLBrowserItemMetadataSource &item);

    QString kind() const override { return kindName; }
    bool populateWithMovieController(const TLMovieMetadataSource &controller);
    bool populateWithBrowserItem(const TLBrowserItemMetadataSource &item);

    QString abbreviatedLength() const { return m_abbreviatedLength; }
    QString fps() const { return m_fps; }
    QString fullLength() const { return m_fullLength; }
    // {"trackSummary", "trackDescription", "trackType"} per track.
    QVariantList tracks() const { return m_tracks; }

private:
    bool populateTracks(const QVariantList &rows);

    QString m_abbreviatedLength;
    QString m_fps;
    QString m_fullLength;
    QVariantList m_tracks;
};
