#include "Tessellaray/Source/Core/TLItemStatusOperation.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/DelayedPerform.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcItemStatus, "tl.core.itemstatus")

const QString TLItemStatusOperation::resultsKey = QStringLiteral("results");

namespace {

const QString bookmarkKey = QStringLiteral("bookmark");
const QString storedPathKey = QStringLiteral("storedPath");
const QString hostKey = QStringLiteral("host");
const QString availableKey = QStringLiteral("available");
const QString volumeKey = QStringLiteral("volume");
const QString parentPathForDisplayKey = QStringLiteral("parentPathForDisplay");

} // namespace

std::shared_ptr<TLItemStatusOperation>
TLItemStatusOperation::itemStatusOperationWithItems(const QVariantList &items, const QVariantMap &options)
{
    return std::make_shared<TLItemStatusOperation>(items, options);
}

TLItemStatusOperation::TLItemStatusOperation(const QVariantList &items, const QVariantMap &options)
    : m_items(items), m_basePath(options.value(QStringLiteral("basePath")).toString()),
      m_originalBasePath(options.value(QStringLiteral("originalBasePath")).toString()),
      m_notificationName(options.value(QStringLiteral("notificationName")).toString()),
      m_wantsDisplayPaths(options.value(QStringLiteral("wantsDisplayPaths")).toBool()),
      m_wantsVolumes(options.value(QStringLiteral("wantsVolumes")).toBool())
{
}

QVariantMap TLItemStatusOperation::statusOfItem(const QVariantMap &item) const
{
    QVariantMap result = item;
    const QByteArray bookmark = item.value(bookmarkKey).toByteArray();
    // Without user interaction: nothing is asked, nothing is mounted.
    const QString path = TLBookmark::resolvedPath(bookmark, item.value(storedPathKey).toString(),
                                                     m_basePath, m_originalBasePath, false);
    const bool found = !path.isEmpty();
    result.insert(availableKey, found);
    if (m_wantsVolumes)
        result.insert(volumeKey, found ? TLString::volumeOfPath(path) : qint16(0));
    if (m_wantsDisplayPaths) {
        QString folder;
        if (found)
            folder = QFileInfo(path).path();
        else if (!bookmark.isEmpty())
            folder = TLBookmark::bookmarkParentPath(bookmark);
        if (folder.isEmpty())
            result.remove(parentPathForDisplayKey);
        else
            result.insert(parentPathForDisplayKey,
                          TLString::displayStringForPathWithHost(folder, item.value(hostKey).toString()));
    }
    return result;
}

void TLItemStatusOperation::main()
{
    if (isCancelled())
        return;
    try {
        // The results are our own copies: the caller's dictionaries are never written from here.
        QVariantList results;
        results.reserve(m_items.size());
        for (const QVariant &item : m_items) {
            results.append(statusOfItem(item.toMap()));
            if (isCancelled())
                return;
        }
        const QString name = m_notificationName;
        platform::DelayedPerform::performOnMainThread(
            platform::NotificationCenter::defaultCenter(), [name, results] {
                platform::NotificationCenter::defaultCenter()->post(name, nullptr, {{resultsKey, results}});
            });
    } catch (const std::exception &exception) {
        qCWarning(lcItemStatus, "%s: %s", "std::exception", exception.what());
    }
}
