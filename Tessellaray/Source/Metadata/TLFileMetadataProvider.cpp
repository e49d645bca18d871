/*
 * Gathers the facts about a window's document into ready-made display texts. Each constructor
 * first fills what documents have in common through populateWithDocument, then adds what its kind
 * of window knows: sizes and colour for an image, sizes for a movie, an item count for a browser.
 * Facts that do not apply stay null strings, which the code here tells apart by isNull. The static
 * text helpers hold no state and can be used without a provider.
 */
#include "Tessellaray/Source/Metadata/TLFileMetadataProvider.h"

#include "Platform/Documents/Document.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Shared/TLDate.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLDocumentMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLMetadataSummaries.h"
#include "Tessellaray/Source/Metadata/TLPropertyDictionary.h"
#include "Tessellaray/Source/Metadata/TLPropertyFormatter.h"

#include <QFileInfo>

const QString TLFileMetadataProvider::kindName = QStringLiteral("File");

TLFileMetadataProvider::TLFileMetadataProvider(const TLImageMetadataSource &controller)
{
    populateWithDocument(controller.document());
    populateWithImage(controller);
}

TLFileMetadataProvider::TLFileMetadataProvider(const TLMovieMetadataSource &controller)
{
    populateWithDocument(controller.document());
    // Without a movie that has a picture, both size texts stay null.
    if (controller.hasMovie() && controller.hasVideo())
        populateSizes(controller.contentSize(), controller.currentSize());
}

TLFileMetadataProvider::TLFileMetadataProvider(const TLBrowserMetadataSource &browser)
{
    populateWithDocument(browser.document());
    // A browser has no picture size, so its count takes that place: "1 item", but "0 items" and "2
    // items".
    const qint64 count = browser.itemCount();
    m_dimensions = QString::number(count) + u' '
        + TLPropertyFormatter::localized(count == 1 ? "item" : "items");
}

void TLFileMetadataProvider::populateWithDocument(const platform::Document *document)
{
    // The cast gives null both for a null document and for one without a file record. Either way a
    // default TLFileInfo supplies the values, so the dates, labels and rating below are set even
    // when there is no document.
    const auto *conforming = dynamic_cast<const DocumentConforming *>(document);
    const TLFileInfo info = conforming ? conforming->fileInfo() : TLFileInfo();
    const QString created = dateText(info.creationDate());
    const QString modified = dateText(info.modificationDate());
    // The modification date wins; the creation date stands in only when the other is unknown.
    m_date = modified.isNull() ? created : modified;
    m_dates = datesText(created, modified);
    m_labels = info.tags().labels();
    m_rating = info.rating();
    if (!document)
        return;
    const QString filePath = document->filePath();
    // A document never saved has no file, so no size to show ("Zero KB" would be untrue).
    if (!filePath.isEmpty())
        m_size = platform::ByteCountFormatter::stringFromByteCount(info.fileSize());
    if (filePath.isEmpty()) {
        m_path = u'[' + TLPropertyFormatter::localized("Unsaved") + u']';
        m_title = document->displayName();
    } else {
        // Only the last suffix is cut from the title: "trip.tar.gz" becomes "trip.tar".
        const QFileInfo file(filePath);
        m_path = TLString::displayStringForPath(file.path());
        m_title = file.completeBaseName();
        m_url = document->fileURL();
    }
    m_type = typeText(document->fileType());
}

void TLFileMetadataProvider::populateWithImage(const TLImageMetadataSource &controller)
{
    populateSizes(controller.contentSize(), controller.currentSize());
    m_subtype = TLPropertyDictionary::stringForCustomRenderedType(controller.customRenderedType());
    if (controller.hasAlpha())
        m_trait = QStringLiteral("Alpha");
    m_visualCharacteristics = TLMetadataSummaries::colorStringFromProperties(controller.documentProperties());
}

void TLFileMetadataProvider::populateSizes(platform::Size content, platform::Size current)
{
    m_dimensions = naturalSizeText(content);
    // The current size is given only when it differs. A picture of 800 by 600 shown at 400 by 300
    // gets both texts; shown at full size it gets the first alone.
    if (!(content == current))
        m_currentDimensions = currentSizeText(current);
}

TLScalableImage TLFileMetadataProvider::currentLabelsImage() const
{
    return TLLabel::imageForLabels(m_labels, 0.8);
}

TLScalableImage TLFileMetadataProvider::currentRatingImage() const
{
    return TLRating::smallImageForRating(m_rating);
}

QString TLFileMetadataProvider::dateText(const QDateTime &date)
{
    // The result is a null string, not just an empty one, because callers choose their fallback by
    // isNull.
    if (!date.isValid() || date == TLFileInfo::unknownDate())
        return {};
    return TLDate::descriptionWithMediumFormat(date);
}

QString TLFileMetadataProvider::datesText(const QDateTime &creation, const QDateTime &modification)
{
    return datesText(dateText(creation), dateText(modification));
}

// Taking finished texts lets populateWithDocument format each date once and use it for both the
// single date and this pair.
QString TLFileMetadataProvider::datesText(const QString &created, const QString &modified)
{
    const QString none = QStringLiteral("\u2014");
    return TLPropertyFormatter::localized("Created") + u' ' + (created.isNull() ? none : created) + u'\n'
        + TLPropertyFormatter::localized("Modified") + u' ' + (modified.isNull() ? none : modified);
}

QString TLFileMetadataProvider::typeText(const QString &type)
{
    // Upper case comes before the comparisons, so "jpg" and "JPG" both end as "JPEG". Extensions
    // without a special case are returned in capitals.
    const QString extension = TLString::fileTypeExtension(type).toUpper();
    if (extension == QLatin1String("JPG"))
        return QStringLiteral("JPEG");
    if (extension == QLatin1String("MPG"))
        return QStringLiteral("MPEG");
    if (extension == QLatin1String("BRSR"))
        return QStringLiteral("Browser");
    return extension;
}

QString TLFileMetadataProvider::naturalSizeText(platform::Size size)
{
    return TLPropertyFormatter::g(size.width) + QStringLiteral(" \u00D7 ") + TLPropertyFormatter::g(size.height);
}

// The angle marks tell the size shown now from the natural size, which has the same form.
QString TLFileMetadataProvider::currentSizeText(platform::Size size)
{
    return QStringLiteral("\u2039 ") + naturalSizeText(size) + QStringLiteral(" \u203A");
}
