/*
 * Keeps one recent item, with its lasting values in the underlying StoredObject and its per-run
 * state in members. Names, paths and descriptions are worked out anew on each call from the stored
 * values and from the folder that the last status check reported. The thumbnail is built on first
 * use and cached until refresh() or setThumbnail() replaces it. statusRequest() and
 * applyStatusResult() are the two ends of a file check, and valueForKey() offers derived, per-run
 * and stored values under one set of key names.
 */
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Store/ObjectStore.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLImageExtensions.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLFileItemTexts.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QCoreApplication>
#include <QDir>

#include <functional>

const QString TLRecentItem::entityName = QStringLiteral("RecentItem");
// Incremented before use, so the first item gets 1, and 0 is the number of an object that has not
// been awakened yet.
quint32 TLRecentItem::s_lastID = 0;

TLRecentItem::TLRecentItem() = default;
TLRecentItem::~TLRecentItem() = default;

void TLRecentItem::setBookmark(const QByteArray &bookmark)
{
    // A null array clears the attribute, while an empty but non-null one is stored as it is.
    setValue(QStringLiteral("bookmark"), bookmark.isNull() ? QVariant() : QVariant(bookmark));
}

void TLRecentItem::setStoredPath(const QString &path)
{
    setValue(QStringLiteral("storedPath"), path.isNull() ? QVariant() : QVariant(path));
}

void TLRecentItem::setHost(const QString &host)
{
    // Unlike the bookmark and the path, an empty host clears the attribute just as a null one
    // does.
    setValue(QStringLiteral("host"), host.isEmpty() ? QVariant() : QVariant(host));
}

void TLRecentItem::takeNextID()
{
    // The counter is shared by all items and has no lock, which relies on items being used on the
    // main thread.
    m_ID = ++s_lastID;
}

void TLRecentItem::awakeFromFetch()
{
    // The number is not stored, so a fetched item needs a new one.
    takeNextID();
}

void TLRecentItem::awakeFromInsert()
{
    takeNextID();
    m_available = true;
    // Items recorded within the same millisecond (all open documents at quit) still follow
    // one another, so that the newest is always the one recorded last.
    static QDateTime lastDate;
    QDateTime now = QDateTime::currentDateTimeUtc();
    // With a last date of 12:00:00.500 and a clock still at .500, this item gets .501 and the next
    // .502. A clock that was set back is handled the same way, since the comparison is with the
    // last date given out.
    if (lastDate.isValid() && now <= lastDate)
        now = lastDate.addMSecs(1);
    lastDate = now;
    setValue(QStringLiteral("archiveDate"), now);
    // QString("") is empty but not null, so a new item holds a string rather than no value.
    setValue(QStringLiteral("durationString"), QString(""));
}

void TLRecentItem::refresh()
{
    // The next thumbnail() call rebuilds from the stored data and window state. The item no longer
    // keeps alive a pointer that thumbnail() gave out earlier.
    m_thumbnail.reset();
    takeNextID();
}

QString TLRecentItem::name() const
{
    const QByteArray mark = bookmark();
    return mark.isEmpty() ? QString() : TLBookmark::bookmarkDisplayName(mark);
}

QString TLRecentItem::path() const
{
    return TLFileItemTexts::path(storedPath(), bookmark());
}

QString TLRecentItem::pathForDisplay() const
{
    // Until a status check has reported a folder, the full path stands in. With the folder
    // "/data/pictures" and the name "a.png" the answer is "/data/pictures/a.png".
    if (m_parentPathForDisplay.isEmpty())
        return path();
    return QDir(m_parentPathForDisplay).filePath(name());
}

QString TLRecentItem::supertype() const
{
    return TLOpenTypes::supertypeForType(type());
}

QString TLRecentItem::volumeName() const
{
    return TLFileItemTexts::volumeName(storedPath(), bookmark(), host());
}

double TLRecentItem::overallDimensions() const
{
    // The area as one number to sort by: a width of 1920 and a height of 1080 give 2073600, and a
    // size with a zero side gives 0.
    const platform::Size size = platform::sizeFromString(dimensions());
    return size.width * size.height;
}

bool TLRecentItem::hasRestorableState() const
{
    // A browser item counts as restorable even when no window state was kept for it.
    return !windowState().isEmpty() || supertype() == QStringLiteral("Browser");
}

TLScalableImage TLRecentItem::icon() const
{
    // The icon is found through the type and not the path, so the file itself need not exist.
    return TLImageExtensions::iconForFileType(TLString::fileTypeTag(type()));
}

QString TLRecentItem::infoString() const
{
    const platform::Size size = platform::sizeFromString(dimensions());
    QStringList parts = TLFileItemTexts::detailParts(modificationDate(), fileSize(), size.width, size.height);
    // A count of 0 adds no part, 1 takes the singular and other counts the plural.
    if (const qint32 count = itemCount(); count != 0)
        parts.append(QStringLiteral("%1 %2").arg(count).arg(
            count == 1 ? QCoreApplication::translate("TLRecentItem", "item")
                       : QCoreApplication::translate("TLRecentItem", "items")));
    return parts.join(TLFileItemTexts::separator());
}

QString TLRecentItem::toolTipString() const
{
    return TLFileItemTexts::toolTipString(name(), m_parentPathForDisplay, pathForDisplay(), archiveDate());
}

void TLRecentItem::prepareThumbnail(TLThumbnail &thumbnail, const QByteArray &windowState, const QString &dimensions)
{
    // A window state that cannot be decoded leaves the thumbnail without filter and turn.
    const std::optional<QVariantMap> state = TLWindowState::windowStateFromSerializedData(windowState);
    if (!state)
        return;
    if (state->contains(TLWindowStateFilterKey)) {
        // A thumbnail 200 wide for a picture 4000 wide gives a scale of 0.05. An unknown width is
        // 0, and the test keeps it from being a divisor.
        const double pixelWidth = platform::sizeFromString(dimensions).width;
        const float scale = pixelWidth == 0 ? 0.0f : float(thumbnail.size().width / pixelWidth);
        const TLImageFilter filter =
            TLImageFilter::imageFilterWithSerializedData(state->value(TLWindowStateFilterKey).toByteArray());
        thumbnail.setFilter(&filter, scale);
    }
    // Set whether or not the state holds a filter.
    thumbnail.setTransform(TLWindowState::transformForWindowState(*state));
}

TLThumbnail *TLRecentItem::thumbnail() const
{
    // The cache member is mutable, so this const getter can fill it. Without a stored picture the
    // thumbnail is made from empty data.
    if (!m_thumbnail) {
        const platform::StoredObjectPtr data = object(QStringLiteral("thumbnailData"));
        m_thumbnail = std::make_shared<TLThumbnail>(data ? data->value(QStringLiteral("data")).toByteArray()
                                                         : QByteArray());
        // Applied only when the thumbnail is built here, so a window state stored later shows
        // after refresh(), and a thumbnail given to setThumbnail() is used as it comes.
        prepareThumbnail(*m_thumbnail, windowState(), dimensions());
    }
    // The item keeps ownership; callers must not hold the pointer beyond refresh(), setThumbnail()
    // or the item's life.
    return m_thumbnail.get();
}

void TLRecentItem::setThumbnail(std::shared_ptr<TLThumbnail> thumbnail)
{
    // A null thumbnail empties the cache but leaves the stored data, from which the next
    // thumbnail() call builds again.
    m_thumbnail = std::move(thumbnail);
    if (m_thumbnail)
        setThumbnailSourceData(m_thumbnail->sourceData());
}

void TLRecentItem::setThumbnailSourceData(const QByteArray &data)
{
    // Empty data leaves an earlier picture in place. An item outside a store has nowhere to insert
    // the data object.
    if (data.isEmpty() || !store())
        return;
    platform::StoredObjectPtr stored = object(QStringLiteral("thumbnailData"));
    // An existing data object is used again, so replacing the picture does not leave the old
    // object behind in the store.
    if (!stored) {
        stored = store()->insertObject(QStringLiteral("ThumbnailData"));
        setObject(QStringLiteral("thumbnailData"), stored);
    }
    stored->setValue(QStringLiteral("data"), data);
}

std::optional<TLItemStatusOperation::Request> TLRecentItem::statusRequest() const
{
    TLItemStatusOperation::Request request;
    request.bookmark = bookmark();
    if (request.bookmark.isEmpty())
        return std::nullopt;
    // The number is copied, so a request made before refresh() still carries the old one.
    request.itemID = m_ID;
    request.host = host();
    return request;
}

void TLRecentItem::applyStatusResult(const TLItemStatusOperation::Result &result)
{
    m_available = result.available;
    // Replaced even when the result's folder is empty; pathForDisplay() then falls back to path().
    m_parentPathForDisplay = result.parentPathForDisplay;
}

QVariant TLRecentItem::valueForKey(const QString &key) const
{
    using Getter = std::function<QVariant(const TLRecentItem &)>;
    // Built once, at the first call. The getters capture nothing and take the item as an argument,
    // so one table serves all items. The keys are what sorting and filters use, so a renamed key
    // must change there too.
    static const QHash<QString, Getter> derived{
        {QStringLiteral("ID"), [](const TLRecentItem &item) { return QVariant(qint64(item.m_ID)); }},
        {QStringLiteral("available"), [](const TLRecentItem &item) { return QVariant(item.m_available); }},
        {QStringLiteral("matched"), [](const TLRecentItem &item) { return QVariant(item.m_matched); }},
        {QStringLiteral("parentPathForDisplay"),
         [](const TLRecentItem &item) { return QVariant(item.m_parentPathForDisplay); }},
        {QStringLiteral("name"), [](const TLRecentItem &item) { return QVariant(item.name()); }},
        {QStringLiteral("path"), [](const TLRecentItem &item) { return QVariant(item.path()); }},
        {QStringLiteral("pathForDisplay"), [](const TLRecentItem &item) { return QVariant(item.pathForDisplay()); }},
        {QStringLiteral("supertype"), [](const TLRecentItem &item) { return QVariant(item.supertype()); }},
        {QStringLiteral("volumeName"), [](const TLRecentItem &item) { return QVariant(item.volumeName()); }},
        {QStringLiteral("overallDimensions"),
         [](const TLRecentItem &item) { return QVariant(item.overallDimensions()); }},
        {QStringLiteral("hasRestorableState"),
         [](const TLRecentItem &item) { return QVariant(item.hasRestorableState()); }},
        {QStringLiteral("infoString"), [](const TLRecentItem &item) { return QVariant(item.infoString()); }},
        {QStringLiteral("toolTipString"), [](const TLRecentItem &item) { return QVariant(item.toolTipString()); }},
    };
    // The table comes first, so a name in it wins over a stored attribute of the same name.
    // Others, such as "label" or "archiveDate", are answered by the base class.
    const auto found = derived.constFind(key);
    if (found != derived.constEnd())
        return found.value()(*this);
    return StoredObject::valueForKey(key);
}
