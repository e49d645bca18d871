/*
 * Resolves the bookmark of each item in turn, searching volumes if need be, and writes the URL
 * found into the operation's own copy of the item. Cancelling or an exception ends the run early,
 * and the items already done keep their URLs.
 */
#include "Tessellaray/Source/Browser/TLRelinkItemsOperation.h"

#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Browser/TLBrowserLogging.h"

#include <QUrl>

#include <exception>

const QString TLRelinkItemsOperation::urlKey = QStringLiteral("url");
const QString TLRelinkItemsOperation::bookmarkKey = QStringLiteral("bookmark");

namespace {

// Keeps a missing option apart from an empty list: the first gives nullopt, the second a list
// without volumes.
std::optional<QStringList> volumesOption(const QVariantMap &options)
{
    const QVariant volumes = options.value(QStringLiteral("volumes"));
    if (!volumes.isValid())
        return std::nullopt;
    return volumes.toStringList();
}

} // namespace

std::shared_ptr<TLRelinkItemsOperation>
TLRelinkItemsOperation::relinkItemsOperationWithItems(const QList<QVariantMap> &items, const QVariantMap &options)
{
    return std::make_shared<TLRelinkItemsOperation>(items, options);
}

TLRelinkItemsOperation::TLRelinkItemsOperation(const QList<QVariantMap> &items, const QVariantMap &options)
    : m_items(items), m_volumes(volumesOption(options))
{
}

void TLRelinkItemsOperation::main()
{
    if (isCancelled())
        return;
    try {
        for (QVariantMap &item : m_items) {
            // The callback ignores its argument and only passes on whether the operation was
            // cancelled, so a long search can stop midway.
            const QUrl url = TLBookmark::resolvedBookmarkBySearchingVolumes(
                item.value(bookmarkKey).toByteArray(), m_volumes, [this](double) { return isCancelled(); });
            // A search cut short by the cancel found nothing that counts.
            if (isCancelled())
                return;
            if (!url.isEmpty()) {
                item.insert(urlKey, url);
                ++m_relinked;
            }
            // Counts items without a match too, so it can exceed m_relinked.
            ++m_completed;
        }
    } catch (const std::exception &exception) {
        qCWarning(lcBrowser, "%s: %s", "TLRelinkItemsOperation", exception.what());
    }
}
