/*
 * Gathers the audio and video metadata of a movie controller or a browser item. Both ways begin
 * with populateTracks(), which summarizes property rows into tracks; when that finds nothing, the
 * caller gets a null provider instead of an empty one. Length and frame rate follow, worked out
 * from the open movie or taken from the item's metadata, and stay unset where the source has none.
 */
#include "Tessellaray/Source/Metadata/TLAVMetadataProvider.h"

#include "Shared/TLString.h"
#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLDocumentMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLMetadataKeys.h"
#include "Tessellaray/Source/Metadata/TLMetadataSummaries.h"
#include "Tessellaray/Source/Metadata/TLPropertyFormatter.h"

const QString TLAVMetadataProvider::kindName = QStringLiteral("AV");

std::shared_ptr<TLAVMetadataProvider> TLAVMetadataProvider::withMovieController(const TLMovieMetadataSource &controller)
{
    auto provider = std::make_shared<TLAVMetadataProvider>();
    return provider->populateWithMovieController(controller) ? provider : nullptr;
}

std::shared_ptr<TLAVMetadataProvider> TLAVMetadataProvider::withBrowserItem(const TLBrowserItemMetadataSource &item)
{
    auto provider = std::make_shared<TLAVMetadataProvider>();
    return provider->populateWithBrowserItem(item) ? provider : nullptr;
}

bool TLAVMetadataProvider::populateTracks(const QVariantList &rows)
{
    const QVariantMap av = TLMetadataSummaries::AVMetadataFromProperties(rows);
    if (av.isEmpty())
        return false;
    m_tracks = av.value(QStringLiteral("tracks")).toList();
    return true;
}

bool TLAVMetadataProvider::populateWithMovieController(const TLMovieMetadataSource &controller)
{
    if (!populateTracks(controller.documentProperties()))
        return false;
    // Without a movie the tracks alone are enough, and the provider still counts as populated.
    if (controller.hasMovie()) {
        const platform::MediaTime duration = controller.duration();
        m_abbreviatedLength = TLString::stringWithAbbreviatedMovieTime(duration, 0);
        const double rate = controller.frameRate();
        // A rate of 0 leaves the text unset rather than showing zero frames per second.
        if (rate != 0)
            m_fps = TLPropertyFormatter::g(rate) + QStringLiteral(" FPS");
        m_fullLength = TLString::stringWithMovieTime(duration, controller.frameLength());
    }
    return true;
}

bool TLAVMetadataProvider::populateWithBrowserItem(const TLBrowserItemMetadataSource &item)
{
    const QVariantMap metadata = item.metadata();
    // Turns the item's metadata into property rows first, so that both sources share the same
    // track summary.
    if (!populateTracks(TLDocumentProperties::documentPropertiesFromMetadata(metadata)))
        return false;
    // The service files these under the plain words, whatever the language.
    if (const QVariant length = metadata.value(TLMetadataKeys::length); length.isValid())
        m_abbreviatedLength = TLPropertyFormatter::description(length);
    // Tests only that a value is present, so a stored 0 is shown, unlike a movie's rate of 0.
    if (const QVariant fps = metadata.value(TLMetadataKeys::fps); fps.isValid())
        m_fps = TLPropertyFormatter::description(fps) + u' ' + TLPropertyFormatter::localized("FPS");
    return true;
}
