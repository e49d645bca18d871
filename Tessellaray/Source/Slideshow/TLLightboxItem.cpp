/*
 * Presents one open document as a lightbox item by answering the grid's questions straight from
 * that document. Each value is read on request through the weak m_document pointer, so nothing is
 * cached here. conformingDocument and firstWindowController do the shared null checks, and the
 * getters built on them fall back to null, 0 or an empty value.
 */
#include "Tessellaray/Source/Slideshow/TLLightboxItem.h"

#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLWindowControllerRoles.h"
#include "Tessellaray/Source/Movie/TLMovieChapterItem.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"

std::shared_ptr<TLLightboxItem> TLLightboxItem::lightboxItemWithDocument(platform::Document *document)
{
    return std::make_shared<TLLightboxItem>(document);
}

TLLightboxItem::TLLightboxItem(platform::Document *document) : m_document(document) {}

TLLightboxItem::~TLLightboxItem() = default;

DocumentConforming *TLLightboxItem::conformingDocument() const
{
    // A null document and one that does not implement DocumentConforming both come out of the cast
    // as null, so callers need one check.
    return dynamic_cast<DocumentConforming *>(m_document.data());
}

platform::WindowController *TLLightboxItem::firstWindowController() const
{
    // The emptiness test must come before first(), which may not be called on an empty list.
    if (!m_document || m_document->windowControllers().isEmpty())
        return nullptr;
    return m_document->windowControllers().first();
}

platform::Window *TLLightboxItem::window() const
{
    platform::WindowController *controller = firstWindowController();
    // A controller whose window has not been loaded counts as having no window.
    return controller && controller->isWindowLoaded() ? controller->window() : nullptr;
}

QVariant TLLightboxItem::valueForKey(const QString &key) const
{
    if (!m_document)
        return {};
    if (key == QLatin1String("displayName"))
        return m_document->displayName();
    if (key == QLatin1String("path"))
        return m_document->filePath();
    // An unknown key gives an invalid QVariant, the same answer as a document that is gone.
    return {};
}

QString TLLightboxItem::durationString() const
{
    const auto *movie = qobject_cast<const TLMovieDocument *>(m_document.data());
    return movie ? TLString::stringWithAbbreviatedMovieTime(movie->duration(), 0) : QString();
}

TLScalableImage TLLightboxItem::icon() const
{
    return m_document ? TLImageExtensions::iconForFileType(TLString::fileTypeTag(m_document->fileType()))
                      : TLScalableImage();
}

int TLLightboxItem::label() const
{
    const DocumentConforming *conforming = conformingDocument();
    // Without file information the label is 0, and rating falls back the same way.
    return conforming ? conforming->fileInfo().tags().lastLabel() : 0;
}

TLScalableImage TLLightboxItem::overlayImage() const
{
    // Playing is asked of the window controller, not the document; a controller that is no
    // TLMutable gets no overlay.
    const auto *sound = dynamic_cast<const TLMutable *>(firstWindowController());
    // The same white triangle that marks the current chapter of a movie.
    return sound && sound->isPlaying() ? TLMovieChapterItem::currentChapterMarker() : TLScalableImage();
}

int TLLightboxItem::rating() const
{
    const DocumentConforming *conforming = conformingDocument();
    return conforming ? conforming->fileInfo().rating() : 0;
}

TLThumbnail *TLLightboxItem::thumbnail() const
{
    const DocumentConforming *conforming = conformingDocument();
    return conforming ? conforming->thumbnail() : nullptr;
}

QString TLLightboxItem::toolTipString() const
{
    // A document without a file path has no tooltip.
    if (!m_document || m_document->filePath().isEmpty())
        return {};
    return TLString::displayStringForPath(m_document->filePath());
}
