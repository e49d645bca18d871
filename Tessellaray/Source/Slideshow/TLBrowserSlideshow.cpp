/*
 * Gathers the items of the given browsers into slides and opens the document behind a slide when
 * asked. cacheItems() takes a window's arranged items or, without one, the result of
 * itemsInStoredOrder(), and copies what the browser holds for each into a fresh slide item.
 * documentAtIndex() later reads those values from the base class's items() and passes filter, crop
 * and image index on to the opening. Browsers are held by QPointer, so one that is deleted during
 * the show drops out of browsers().
 */
#include "Tessellaray/Source/Slideshow/TLBrowserSlideshow.h"

#include "Platform/Documents/DocumentController.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Predicates/SortDescriptor.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserWindowState.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QFileInfo>

using platform::SortDescriptor;

namespace {

using Comparator = SortDescriptor::Comparator;

// The stored sort criteria a windowless browser is shown in, each with the item number as the
// tie-break in the same direction; any other criterion gives the item numbers ascending.
QList<SortDescriptor> storedOrderDescriptors(int criterion, bool ascending)
{
    // With criterion 7 descending, two files of 400 bytes numbered 3 and 9 come out as 9, 3,
    // because the tie-break follows the same direction. Names and paths go through the FileName
    // comparator, the other keys through the plain one.
    const auto pair = [ascending](const char *key, Comparator comparator = Comparator::Plain) {
        return QList<SortDescriptor>{SortDescriptor(QString::fromLatin1(key), ascending, comparator),
                                     SortDescriptor(QStringLiteral("index"), ascending)};
    };
    switch (criterion) {
    case 1:
        return pair("name", Comparator::FileName);
    case 2:
        return pair("path", Comparator::FileName);
    case 5:
        return pair("modificationDate");
    case 7:
        return pair("fileSize");
    case 11:
        return pair("label");
    case 12:
        return pair("rating");
    default:
        return {SortDescriptor(QStringLiteral("index"), true)};
    }
}

} // namespace

TLBrowserSlideshow::TLBrowserSlideshow(const QList<platform::Document *> &browsers,
                                       const std::optional<platform::Screen> &screen)
    : TLSlideshow(screen)
{
    for (platform::Document *browser : browsers)
        m_browsers.append(browser);
}

TLBrowserSlideshow::~TLBrowserSlideshow()
{
    // Browsers made for the show (outside the document controller's list) go with it.
    const platform::DocumentController *documents = platform::DocumentController::shared();
    // Documents already gone are left out by browsers(), so none is deleted twice. deleteLater()
    // waits for the event loop, so code still running further up the call can finish with the
    // document.
    for (platform::Document *browser : browsers()) {
        if (!documents || !documents->documents().contains(browser))
            browser->deleteLater();
    }
}

QList<platform::Document *> TLBrowserSlideshow::browsers() const
{
    // Entries whose document has been deleted are skipped, so the result can be shorter than
    // m_browsers.
    QList<platform::Document *> result;
    for (const QPointer<platform::Document> &browser : m_browsers) {
        if (browser)
            result.append(browser);
    }
    return result;
}

bool TLBrowserSlideshow::isSingleUnsavedBrowser() const
{
    // The size counts the entries given at construction, even those whose document has since gone:
    // of two browsers with one deleted, it is still 2 and the answer is false. The null test has
    // to come before the calls on the document.
    return m_browsers.size() == 1 && m_browsers.first() && m_browsers.first()->windowControllers().isEmpty()
           && m_browsers.first()->fileURL().isEmpty();
}

QVariantMap TLBrowserSlideshow::defaultOptions() const
{
    return TLSlideshowOptions::defaultBrowserOptions(isSingleUnsavedBrowser());
}

void TLBrowserSlideshow::slideshowWindowDidLoad()
{
    // For any other set of browsers the options and the sorting menu stay as they were.
    if (!isSingleUnsavedBrowser())
        return;
    removeFirstSortingMenuCodes();
    options().setValue(TLSlideshowOptions::playModeKey, TLSlideshowOptions::playOnce);
    setOneShot(true);
}

QList<platform::KeyValueObject> TLBrowserSlideshow::itemsInStoredOrder(platform::Document *browser)
{
    auto *document = qobject_cast<TLBrowserDocument *>(browser);
    QList<platform::KeyValueObject> objects;
    if (!document)
        return objects;
    for (const TLBrowserItemPtr &item : document->items())
        objects.append(item);
    // These values hold for a browser without a file path or without a readable state: item
    // numbers, ascending.
    int criterion = 0;
    bool ascending = true;
    const QString path = document->filePath();
    if (const std::optional<TLBrowserWindowState> stored =
            path.isEmpty() ? std::nullopt : TLBrowserWindowState::readFromFile(path)) {
        // A state without a criterion gives 0 and so item numbers ascending, whatever its
        // direction says. A state with a criterion but no direction sorts descending, unlike the
        // start value above, which counts only when there is no state.
        criterion = stored->sortCriterion.value_or(0);
        ascending = stored->sortAscending.value_or(false);
    }
    return SortDescriptor::sorted(objects, storedOrderDescriptors(criterion, ascending));
}

TLSlideshowItems TLBrowserSlideshow::cacheItems()
{
    TLSlideshowItems found;
    for (platform::Document *browser : browsers()) {
        QList<platform::KeyValueObject> ordered;
        const QList<platform::WindowController *> controllers = browser->windowControllers();
        // The last window controller stands for the browser. When it is not a TLBrowserController
        // the cast gives null, and the stored order is used just as for a browser without a
        // window.
        if (auto *window = controllers.isEmpty() ? nullptr : qobject_cast<TLBrowserController *>(controllers.last())) {
            for (const TLBrowserItemPtr &item : window->arrangedItems())
                ordered.append(item);
        } else {
            ordered = itemsInStoredOrder(browser);
        }
        for (const platform::KeyValueObject &object : std::as_const(ordered)) {
            const auto browserItem = std::dynamic_pointer_cast<TLBrowserItem>(object);
            if (!browserItem)
                continue;
            const QString path = browserItem->resolvedPathWithUI(false);
            // Items that resolve to no path, or that the options' types do not accept, are passed
            // over silently, so there can be fewer slides than browser items.
            if (path.isEmpty() || !options().openTypes().isCandidateAtPath(path))
                continue;
            auto item = std::make_shared<TLSlideshowItem>();
            item->values.insert(QStringLiteral("path"), path);
            item->setFlagged(false);
            const QFileInfo info(path);
            // Kept in UTC, and left out when the file has no valid time, so the key may be
            // missing.
            if (info.lastModified().isValid())
                item->values.insert(QStringLiteral("mdate"), info.lastModified().toUTC());
            const QVariantMap state = browserItem->windowState();
            // Turn, crop, index and filter are set only when the state has something to give, so
            // later code must allow for each being absent.
            const TLTransform transform = TLWindowState::transformForWindowState(state);
            if (transform.transformed())
                item->transform = transform;
            if (state.contains(QStringLiteral("crpr")))
                item->values.insert(QStringLiteral("crop"), state.value(QStringLiteral("crpr")));
            if (state.contains(QStringLiteral("iidx")))
                item->values.insert(QStringLiteral("index"), state.value(QStringLiteral("iidx")));
            if (state.contains(QStringLiteral("fltp"))) {
                item->filter = std::make_shared<TLImageFilter>(
                    TLImageFilter::imageFilterWithSerializedData(state.value(QStringLiteral("fltp")).toByteArray()));
            }
            // The slide owns a copy, so it does not depend on how long the browser keeps its own
            // thumbnail.
            if (TLThumbnail *thumbnail = browserItem->thumbnail(); thumbnail && thumbnail->hasImage())
                item->thumbnail = std::shared_ptr<TLThumbnail>(thumbnail->copy());
            found.append(item);
        }
    }
    setUnsortedItems(found);
    return found;
}

platform::Document *TLBrowserSlideshow::documentAtIndex(qint32 index)
{
    // Null comes back for an index outside the list as well as for a file that does not open; in
    // the second case the slide is also given to dropItem().
    if (index < 0 || index >= items().size())
        return nullptr;
    const TLSlideshowItemPtr item = items().at(index);
    const qint32 imageIndex = TLNumberValue::intValue(item->values.value(QStringLiteral("index")));
    const QVariant crop = item->values.value(QStringLiteral("crop"));
    // A slide without a crop passes an empty rectangle.
    const platform::Rect cropRect = crop.isValid() ? platform::rectFromString(crop.toString()) : platform::Rect();
    platform::Document *document = openDocumentAtPath(item->path(), item->filter, cropRect, imageIndex);
    if (!document)
        dropItem(item);
    return document;
}
