/*
 * Looks up a list of catalogued files and delivers all the results in one notification. main()
 * runs statusOfItem() over the requests in order, then queues a block that posts the list on the
 * main thread, where receivers unpack it with resultsOfNotification(). The requests and options
 * are constant copies, so reading them needs no lock.
 */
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

std::shared_ptr<TLItemStatusOperation>
TLItemStatusOperation::itemStatusOperationWithItems(const QList<Request> &items, const Options &options)
{
    return std::make_shared<TLItemStatusOperation>(items, options);
}

TLItemStatusOperation::TLItemStatusOperation(const QList<Request> &items, const Options &options)
    : m_items(items), m_options(options)
{
}

QList<TLItemStatusOperation::Result> TLItemStatusOperation::resultsOfNotification(const QVariantMap &userInfo)
{
    // A missing key or a value of another type gives an empty list.
    return userInfo.value(resultsKey).value<QList<Result>>();
}

TLItemStatusOperation::Result TLItemStatusOperation::statusOfItem(const Request &item) const
{
    Result result;
    result.itemID = item.itemID;
    // Without user interaction: nothing is asked, nothing is mounted.
    const QString path = TLBookmark::resolvedPath(item.bookmark, item.storedPath, m_options.basePath,
                                                  m_options.originalBasePath, false);
    result.available = !path.isEmpty();
    if (m_options.wantsVolumes && result.available)
        result.volume = TLString::volumeOfPath(path);
    // A found file shows the folder it is in now, a lost one the folder its bookmark remembers. A
    // lost file with only a stored path gets no display path.
    if (m_options.wantsDisplayPaths) {
        QString folder;
        if (result.available)
            folder = QFileInfo(path).path();
        else if (!item.bookmark.isEmpty())
            folder = TLBookmark::bookmarkParentPath(item.bookmark);
        if (!folder.isEmpty())
            result.parentPathForDisplay = TLString::displayStringForPathWithHost(folder, item.host);
    }
    return result;
}

void TLItemStatusOperation::main()
{
    if (isCancelled())
        return;
    // An exception is logged and ends the run without a notification, so a receiver must not count
    // on one arriving.
    try {
        QList<Result> results;
        results.reserve(m_items.size());
        for (const Request &item : m_items) {
            results.append(statusOfItem(item));
            // Checked after the item as well as before the loop, so a cancellation during the last
            // lookup still keeps the results from being posted.
            if (isCancelled())
                return;
        }
        const QString name = m_options.notificationName;
        // The block captures the name and results by value and not the operation, which may be
        // gone by the time the main thread runs it.
        platform::DelayedPerform::performOnMainThread(
            platform::NotificationCenter::defaultCenter(), [name, results] {
                platform::NotificationCenter::defaultCenter()->post(
                    name, nullptr, {{resultsKey, QVariant::fromValue(results)}});
            });
    } catch (const std::exception &exception) {
        qCWarning(lcItemStatus, "%s: %s", "std::exception", exception.what());
    }
}
