/*
 * Searches volumes for the files behind a list of bookmarks, one item after another, while a panel
 * shows the progress. relinkWithProgress() wraps the items in an operation and hands it to
 * TLOperationProgress with a closure that reads the two atomic counters main() raises. The item
 * list itself has no lock, so it is read only in the completion, after main() has stopped writing
 * it.
 */
#include "Tessellaray/Source/Core/TLRelinkItemsOperation.h"

#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Core/TLOperationProgress.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcRelinkItems, "tl.core.relinkitems")

TLRelinkItemsOperation::TLRelinkItemsOperation(const QList<Item> &items, const std::optional<QStringList> &volumes)
    : m_items(items), m_volumes(volumes)
{
}

TLOperationProgress::Options TLRelinkItemsOperation::relinkingPanel()
{
    TLOperationProgress::Options options;
    options.title = QCoreApplication::translate("TLRelinkItemsOperation", "Relinking selected items");
    options.showTimeRemaining = false;
    return options;
}

void TLRelinkItemsOperation::relinkWithProgress(const QList<Item> &items, const QStringList &volumes,
                                                QObject *context, Relinked relinked,
                                                const TLOperationProgress::Options &panel)
{
    const qint32 count = qint32(items.size());
    const auto operation = std::make_shared<TLRelinkItemsOperation>(items, volumes);
    // The reading holds the operation weakly: the queue keeps it while it runs.
    const std::weak_ptr<TLRelinkItemsOperation> watched = operation;
    TLOperationProgress::start(
        {operation}, panel,
        [watched, count]() -> TLOperationProgress::Reading {
            const std::shared_ptr<TLRelinkItemsOperation> running = watched.lock();
            // With 3 of 4 items handled and 2 found, the reading is 0.75 and "2 of 4 item(s)
            // relinked"; once the operation is gone, completed equals count and the fraction is 1.
            const qint32 completed = running ? running->completed() : count;
            const qint32 found = running ? running->relinked() : 0;
            // Nothing to look for counts as done rather than dividing by nothing.
            return {count > 0 ? double(completed) / double(count) : 1.0,
                    QCoreApplication::translate("TLRelinkItemsOperation", "%1 of %2 item(s) relinked").arg(found).arg(count)};
        },
        context,
        // The completion holds the operation until its items are handed over.
        [operation, relinked = std::move(relinked)](bool cancelled) {
            if (relinked)
                relinked(operation->items(), cancelled);
        });
}

void TLRelinkItemsOperation::main()
{
    if (isCancelled())
        return;
    try {
        // Iterating by reference detaches m_items from any list it shares data with, so the urls
        // go into the operation's own copy.
        for (Item &item : m_items) {
            const QUrl url = TLBookmark::resolvedBookmarkBySearchingVolumes(item.bookmark, m_volumes,
                                                                            [this](double) { return isCancelled(); });
            // A search cut short by the cancel found nothing that counts.
            if (isCancelled())
                return;
            if (!url.isEmpty()) {
                item.url = url;
                ++m_relinked;
            }
            // Counts items without a find too, so a full search ends with completed equal to the
            // item count.
            ++m_completed;
        }
    } catch (const std::exception &exception) {
        // An exception ends the whole loop: later items are not searched, while those found before
        // keep their urls.
        qCWarning(lcRelinkItems, "%s: %s", "TLRelinkItemsOperation", exception.what());
    }
}
