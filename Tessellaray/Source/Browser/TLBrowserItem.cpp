/*
 * Computes what a catalogued file answers beyond its plain stored attributes: names and paths,
 * pixel size, metadata summaries, the thumbnail and the file's present place on disk. Stored
 * attributes are read with value() and written with setValue(), while a few per-run members are
 * set again whenever an object is fetched or inserted. Derived values are worked out afresh at
 * each call, mostly from other getters; the thumbnail is the exception, built once and kept.
 * valueForKey() puts per-run, derived and stored values behind one lookup by name, so a new
 * derived getter can be reached by key only once it has an entry in that table.
 */
#include "Tessellaray/Source/Browser/TLBrowserItem.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Store/ObjectStore.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLFileItemTexts.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>

const QString TLBrowserItem::entityName = QStringLiteral("BrowserItem");
// Shared by the items of all browsers in the process. The first item gets 1, which leaves 0 for an
// item not yet numbered. The plain increment relies on items being made on the main thread.
quint32 TLBrowserItem::s_lastID = 0;

TLBrowserItem::TLBrowserItem() = default;
TLBrowserItem::~TLBrowserItem() = default;

void TLBrowserItem::setBookmark(const QByteArray &bookmark)
{
    // A null bookmark clears the attribute, while an empty but non-null one is stored. The getters
    // here test isEmpty(), so both count as having no bookmark.
    setValue(QStringLiteral("bookmark"), bookmark.isNull() ? QVariant() : QVariant(bookmark));
}

void TLBrowserItem::setStoredPath(const QString &path)
{
    setValue(QStringLiteral("storedPath"), path.isNull() ? QVariant() : QVariant(path));
}

void TLBrowserItem::setIndex(qint32 index)
{
    setValue(QStringLiteral("index"), index);
}

// Gives the item a number and the values it has until its file is checked: it counts as available,
// on volume 0, until a status result says otherwise. Each call takes a new number, so a result
// carrying an earlier one no longer finds the item.
void TLBrowserItem::takeNextID()
{
    m_ID = ++s_lastID;
    m_available = true;
    m_volume = 0;
}

void TLBrowserItem::awakeFromFetch()
{
    takeNextID();
}

void TLBrowserItem::awakeFromInsert()
{
    takeNextID();
    m_thumbnailNeedsUpdate = true;
    setValue(QStringLiteral("archiveDate"), QDateTime::currentDateTimeUtc());
    setValue(QStringLiteral("durationString"), QString(""));
}

void TLBrowserItem::awakeFromSnapshotEvents()
{
    // Without stored thumbnail data the item has to ask for a thumbnail again. The queued mark is
    // cleared along with it, so that an earlier request does not make the item look as if it were
    // already waiting.
    if (!object(QStringLiteral("thumbnailData"))) {
        m_thumbnailNeedsUpdate = true;
        m_thumbnailQueued = false;
    }
}

// --- Names and paths ---------------------------------------------------------------------

QString TLBrowserItem::name() const
{
    const QByteArray mark = bookmark();
    // The stored path is read only when there is no bookmark, since nameFor() would ignore it
    // otherwise.
    return nameFor(mark, mark.isEmpty() ? storedPath() : QString());
}

// The bookmark wins over the path. In "/a/b.jpg" the last slash is at 2, so the name starts at 3.
// Without a slash lastIndexOf() gives -1, and adding 1 makes the whole string the name.
QString TLBrowserItem::nameFor(const QByteArray &bookmark, const QString &storedPath)
{
    if (!bookmark.isEmpty())
        return TLBookmark::bookmarkDisplayName(bookmark);
    // The last path component, as QFileInfo gives it, without the file-system object that
    // sorting a large catalog by name would make for every item.
    return storedPath.isEmpty() ? QString() : storedPath.mid(storedPath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString TLBrowserItem::path() const
{
    return TLFileItemTexts::path(storedPath(), bookmark());
}

QString TLBrowserItem::parentPath() const
{
    // Here the stored path comes first and the bookmark is only the fallback, the reverse of
    // name(). QFileInfo::path() works on the text alone and does not need the file to exist.
    const QString stored = storedPath();
    if (!stored.isEmpty())
        return QFileInfo(stored).path();
    const QByteArray mark = bookmark();
    return mark.isEmpty() ? QString() : TLBookmark::bookmarkParentPath(mark);
}

QString TLBrowserItem::parentFolder() const
{
    const QString full = path();
    if (full.isEmpty())
        return {};
    // Path components as the platform splits them: a leading "/" is a component of its own.
    QStringList components;
    if (full.startsWith(QLatin1Char('/')))
        components.append(QStringLiteral("/"));
    components.append(full.split(QLatin1Char('/'), Qt::SkipEmptyParts));
    // "/Photos/Rome/a.jpg" gives "Rome", and "/a.jpg" gives "/" because the root counts as a
    // component. A path of one component has no parent and is returned whole.
    if (components.size() >= 2)
        return components.at(components.size() - 2);
    return full;
}

QString TLBrowserItem::pathForDisplay() const
{
    // The display folder comes from a status result, so until one arrives the full path is shown.
    // Joining the folder and the name does not touch the disk.
    if (m_parentPathForDisplay.isEmpty())
        return path();
    return QDir(m_parentPathForDisplay).filePath(name());
}

QString TLBrowserItem::volumeName() const
{
    return TLFileItemTexts::volumeName(storedPath(), bookmark(), host());
}

QString TLBrowserItem::supertype() const
{
    return TLOpenTypes::supertypeForType(type());
}

TLScalableImage TLBrowserItem::icon() const
{
    return TLImageExtensions::iconForFileType(TLString::fileTypeTag(type()));
}

TLMetadataProviders TLBrowserItem::metadataProviders() const
{
    return TLMetadataProviderSets::forBrowserItem(*this);
}

// --- Pixel size and metadata ---------------------------------------------------------------

float TLBrowserItem::width() const
{
    return float(platform::sizeFromString(dimensions()).width);
}

float TLBrowserItem::height() const
{
    return float(platform::sizeFromString(dimensions()).height);
}

bool TLBrowserItem::sideways() const
{
    // The thumbnail, once made, has the turn it shows; until then the window state has it.
    return m_thumbnail ? m_thumbnail->sideways() : TLWindowState::transformForWindowState(windowState()).sideways();
}

double TLBrowserItem::overallDimensions() const
{
    // Parsed once for both factors, where width() and height() would each parse the string. The
    // product is taken in double because a float holds whole numbers exactly only up to 16777216:
    // 6001 x 4001 is 24010001 and would be rounded.
    const platform::Size size = platform::sizeFromString(dimensions());
    return double(float(size.width)) * double(float(size.height));
}

// Not const, because thumbnail() may have to build the thumbnail whose turn decides the answer. A
// width of 0 is never portrait, and a square picture always is. A picture of 4000 x 3000 is
// portrait only when turned sideways, as 4000 >= 3000 then holds.
bool TLBrowserItem::isPortrait()
{
    const float w = width();
    const float h = height();
    if (w == 0)
        return false;
    if (thumbnail()->sideways())
        return w >= h;
    return h >= w;
}

QString TLBrowserItem::camera() const
{
    const QVariantMap tiff = metadata().value(platform::ImageProperties::tiffDictionary).toMap();
    const QVariant make = tiff.value(QStringLiteral("Make"));
    const QVariant model = tiff.value(QStringLiteral("Model"));
    // Null rather than a lone space when the metadata gives neither value.
    if (!make.isValid() && !model.isValid())
        return {};
    return make.toString() + QLatin1Char(' ') + model.toString();
}

bool TLBrowserItem::hasGPSData() const
{
    // A missing dictionary turns into an empty map, so missing and empty GPS data both answer
    // false.
    return !metadata().value(platform::ImageProperties::gpsDictionary).toMap().isEmpty();
}

bool TLBrowserItem::isTransformed() const
{
    const QVariantMap state = windowState();
    // The presence of a key decides, not its value, so a stored rotation of 0 counts too. A filter
    // alone does not make an item transformed.
    return state.contains(TLWindowStateRotationKey) || state.contains(TLWindowStateFlippedHorizontalKey) ||
           state.contains(TLWindowStateFlippedVerticalKey);
}

QStringList TLBrowserItem::arrangedKeywords() const
{
    QStringList keywords;
    for (const QVariant &keyword : valueForKeyPath(QStringLiteral("keywords.keyword")).toList())
        keywords.append(keyword.toString());
    // Compares code units, so capitals come before small letters: "Zoo" sorts ahead of "apple".
    // Repeated keywords are kept.
    std::sort(keywords.begin(), keywords.end());
    return keywords;
}

QString TLBrowserItem::infoString() const
{
    // The pixel size as the thumbnail shows the picture.
    const bool turned = sideways();
    // Width and height change places for a sideways picture: 4000 x 3000 is listed as 3000 x 4000.
    return TLFileItemTexts::detailParts(modificationDate(), fileSize(), double(turned ? height() : width()),
                                        double(turned ? width() : height()))
        .join(TLFileItemTexts::separator());
}

QString TLBrowserItem::toolTipString() const
{
    return TLFileItemTexts::toolTipString(name(), m_parentPathForDisplay, pathForDisplay(), archiveDate());
}

// --- Thumbnail -------------------------------------------------------------------------------

void TLBrowserItem::applyWindowState(TLThumbnail &thumbnail, bool restore) const
{
    // Taking the window state off means an identity transform and no filter; the stored window
    // state stays, so a later call with restore can bring it back.
    if (!restore) {
        thumbnail.setTransform(TLTransform::transform());
        thumbnail.setFilter(nullptr, 0);
        return;
    }
    const QVariantMap state = windowState();
    const float pixelWidth = width();
    // The thumbnail's size relative to the full picture: 256 over a width of 4000 gives 0.064. A
    // width of 0 would divide by zero, so the scale is 0 then.
    const float scale = pixelWidth == 0 ? 0.0f : float(thumbnail.size().width) / pixelWidth;
    if (state.contains(TLWindowStateFilterKey)) {
        const TLImageFilter filter =
            TLImageFilter::imageFilterWithSerializedData(state.value(TLWindowStateFilterKey).toByteArray());
        thumbnail.setFilter(&filter, scale);
    } else {
        thumbnail.setFilter(nullptr, scale);
    }
    thumbnail.setTransform(TLWindowState::transformForWindowState(state));
}

// Built at the first call and kept until setThumbnail() replaces it. The item shares ownership, so
// the returned pointer is not the caller's to delete and should not be held across a replacement.
TLThumbnail *TLBrowserItem::thumbnail()
{
    if (!m_thumbnail) {
        const platform::StoredObjectPtr data = object(QStringLiteral("thumbnailData"));
        m_thumbnail = std::make_shared<TLThumbnail>(data ? data->value(QStringLiteral("data")).toByteArray()
                                                         : QByteArray());
        // Without a stored filter only the turn and flips are set, which spares working out the
        // filter's scale.
        if (windowState().contains(TLWindowStateFilterKey))
            applyWindowState(*m_thumbnail, true);
        else
            m_thumbnail->setTransform(TLWindowState::transformForWindowState(windowState()));
    }
    return m_thumbnail.get();
}

void TLBrowserItem::setThumbnail(std::shared_ptr<TLThumbnail> thumbnail)
{
    m_thumbnail = std::move(thumbnail);
    // The member is replaced in any case; this only decides whether the store is written. A null
    // thumbnail leaves the stored data alone, and the next thumbnail() call builds from it again.
    // An item outside a store has nowhere to put the data.
    if (!m_thumbnail || m_thumbnail->sourceData().isEmpty() || !store())
        return;
    platform::StoredObjectPtr data = object(QStringLiteral("thumbnailData"));
    // The linked data object is reused when there is one, so replacing a thumbnail again and again
    // does not pile up ThumbnailData objects.
    if (!data) {
        data = store()->insertObject(QStringLiteral("ThumbnailData"));
        setObject(QStringLiteral("thumbnailData"), data);
    }
    data->setValue(QStringLiteral("data"), m_thumbnail->sourceData());
}

void TLBrowserItem::syncThumbnailWithWindowState(bool restore)
{
    // Only the thumbnail in memory changes. If there is none yet, thumbnail() first builds it with
    // the window state, which a call without restore then takes off.
    applyWindowState(*thumbnail(), restore);
}

// --- Resolving -----------------------------------------------------------------------------

QString TLBrowserItem::resolvedPathWithUI(bool withUI) const
{
    const QByteArray mark = bookmark();
    // With a bookmark, its answer is final: when it does not resolve the result is null, and the
    // stored path is not tried.
    if (!mark.isEmpty()) {
        const QUrl url = TLBookmark::resolvedBookmarkWithUI(mark, withUI);
        return url.isEmpty() ? QString() : url.toLocalFile();
    }
    const QString stored = storedPath();
    // The path counts only if something exists there at this moment. withUI has no part in this
    // branch.
    return !stored.isEmpty() && QFileInfo::exists(stored) ? stored : QString();
}

QString TLBrowserItem::resolvedPathRelativeToBasePath(const QString &basePath, const QString &originalBasePath,
                                                      bool withUI) const
{
    return TLBookmark::resolvedPath(bookmark(), storedPath(), basePath, originalBasePath, withUI);
}

std::function<QString()> TLBrowserItem::pathLocator(const QString &basePath, const QString &originalBasePath) const
{
    // What finding the file needs, copied: the locator runs on another thread.
    return [bookmark = bookmark(), stored = storedPath(), basePath, originalBasePath] {
        return TLBookmark::resolvedPath(bookmark, stored, basePath, originalBasePath, false);
    };
}

QHash<quint32, std::shared_ptr<TLBrowserItem>> TLBrowserItem::itemsByID(const QList<std::shared_ptr<TLBrowserItem>> &items)
{
    QHash<quint32, std::shared_ptr<TLBrowserItem>> byID;
    byID.reserve(items.size());
    // Should two items carry the same number, the later one replaces the earlier. The hash shares
    // ownership, so the items live at least as long as it does.
    for (const std::shared_ptr<TLBrowserItem> &item : items)
        byID.insert(item->ID(), item);
    return byID;
}

// --- Values by key ---------------------------------------------------------------------------

QVariant TLBrowserItem::valueForKey(const QString &key) const
{
    using Getter = std::function<QVariant(const TLBrowserItem &)>;
    // Built once, at the first call, and shared by all items, which is why each getter takes the
    // item as an argument and captures nothing. The cast for "isPortrait" is there because that
    // method may build the thumbnail.
    static const QHash<QString, Getter> derived{
        {QStringLiteral("ID"), [](const TLBrowserItem &item) { return QVariant(qint64(item.m_ID)); }},
        {QStringLiteral("available"), [](const TLBrowserItem &item) { return QVariant(item.m_available); }},
        {QStringLiteral("duplicate"), [](const TLBrowserItem &item) { return QVariant(item.m_duplicate); }},
        {QStringLiteral("volume"), [](const TLBrowserItem &item) { return QVariant(qint64(item.m_volume)); }},
        {QStringLiteral("parentPathForDisplay"),
         [](const TLBrowserItem &item) { return QVariant(item.m_parentPathForDisplay); }},
        {QStringLiteral("thumbnailNeedsUpdate"),
         [](const TLBrowserItem &item) { return QVariant(item.m_thumbnailNeedsUpdate); }},
        {QStringLiteral("thumbnailQueued"), [](const TLBrowserItem &item) { return QVariant(item.m_thumbnailQueued); }},
        {QStringLiteral("name"), [](const TLBrowserItem &item) { return QVariant(item.name()); }},
        {QStringLiteral("path"), [](const TLBrowserItem &item) { return QVariant(item.path()); }},
        {QStringLiteral("parentPath"), [](const TLBrowserItem &item) { return QVariant(item.parentPath()); }},
        {QStringLiteral("parentFolder"), [](const TLBrowserItem &item) { return QVariant(item.parentFolder()); }},
        {QStringLiteral("pathForDisplay"), [](const TLBrowserItem &item) { return QVariant(item.pathForDisplay()); }},
        {QStringLiteral("volumeName"), [](const TLBrowserItem &item) { return QVariant(item.volumeName()); }},
        {QStringLiteral("supertype"), [](const TLBrowserItem &item) { return QVariant(item.supertype()); }},
        {QStringLiteral("width"), [](const TLBrowserItem &item) { return QVariant(item.width()); }},
        {QStringLiteral("height"), [](const TLBrowserItem &item) { return QVariant(item.height()); }},
        {QStringLiteral("overallDimensions"),
         [](const TLBrowserItem &item) { return QVariant(item.overallDimensions()); }},
        {QStringLiteral("isPortrait"),
         [](const TLBrowserItem &item) { return QVariant(const_cast<TLBrowserItem &>(item).isPortrait()); }},
        {QStringLiteral("camera"), [](const TLBrowserItem &item) {
             const QString camera = item.camera();
             // An unknown camera answers with an invalid value, not an empty string, so callers
             // can tell it is absent.
             return camera.isNull() ? QVariant() : QVariant(camera);
         }},
        {QStringLiteral("hasGPSData"), [](const TLBrowserItem &item) { return QVariant(item.hasGPSData()); }},
        {QStringLiteral("hasRestorableState"),
         [](const TLBrowserItem &item) { return QVariant(item.hasRestorableState()); }},
        {QStringLiteral("isTransformed"), [](const TLBrowserItem &item) { return QVariant(item.isTransformed()); }},
        {QStringLiteral("arrangedKeywords"),
         [](const TLBrowserItem &item) {
             QVariantList list;
             for (const QString &keyword : item.arrangedKeywords())
                 list.append(keyword);
             return QVariant(list);
         }},
        {QStringLiteral("infoString"), [](const TLBrowserItem &item) { return QVariant(item.infoString()); }},
        {QStringLiteral("toolTipString"), [](const TLBrowserItem &item) { return QVariant(item.toolTipString()); }},
        {QStringLiteral("badgeImage"), [](const TLBrowserItem &) { return QVariant(); }},
        {QStringLiteral("overlayImage"), [](const TLBrowserItem &) { return QVariant(); }},
    };
    // A name in the table wins over a stored attribute of the same name. "badgeImage" and
    // "overlayImage" are listed although they answer with an invalid value, so that they do not
    // fall through to the base class.
    const auto found = derived.constFind(key);
    if (found != derived.constEnd())
        return found.value()(*this);
    return StoredObject::valueForKey(key);
}
