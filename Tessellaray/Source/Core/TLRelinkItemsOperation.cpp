#include "Tessellaray/Source/Core/TLRelinkItemsOperation.h"

#include "Shared/TLBookmark.h"
#include "Platform/Operations/OperationQueue.h"
#include "Tessellaray/Source/Core/TLProgressPanelController.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QUrl>

#include <exception>

Q_LOGGING_CATEGORY(lcRelinkItems, "tl.core.relinkitems")

const QString TLRelinkItemsOperation::urlKey = QStringLiteral("url");
const QString TLRelinkItemsOperation::bookmarkKey = QStringLiteral("bookmark");

namespace {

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

QList<QVariantMap> TLRelinkItemsOperation::relinkWithProgress(const QList<QVariantMap> &items, const QStringList &volumes)
{
    const qint32 count = qint32(items.size());
    const std::unique_ptr<TLProgressPanelController> panel = TLProgressPanelController::progressPanelControllerWithTitle(
        QCoreApplication::translate("TLRelinkItemsOperation", "Relinking selected items"), false, 2.0);
    panel->setShowTimeRemaining(false);
    platform::OperationQueue queue;
    const std::shared_ptr<TLRelinkItemsOperation> operation =
        relinkItemsOperationWithItems(items, {{QStringLiteral("volumes"), volumes}});
    queue.addOperation(operation);
    const auto progressText = [&] {
        return QCoreApplication::translate("TLRelinkItemsOperation", "%1 of %2 item(s) relinked")
            .arg(operation->relinked())
            .arg(count);
    };
    // Nothing to look for counts as done rather than dividing by nothing.
    const auto fraction = [&] { return count > 0 ? double(operation->completed()) / double(count) : 1.0; };
    bool cancelled = false;
    while (!operation->isFinished()) {
        if (panel->idleWithPercentCompleted(fraction(), progressText())) {
            cancelled = true;
            queue.cancelAllOperations();
            break;
        }
        QThread::msleep(100);
    }
    // A cancelled search may still be writing its items: they are read once it has ended.
    queue.waitUntilAllOperationsAreFinished();
    if (!cancelled)
        panel->idleWithPercentCompleted(fraction(), progressText());
    panel->end();
    return operation->items();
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
            const QUrl url = TLBookmark::resolvedBookmarkBySearchingVolumes(
                item.value(bookmarkKey).toByteArray(), m_volumes, [this](double) { return isCancelled(); });
            // A search cut short by the cancel found nothing that counts.
            if (isCancelled())
                return;
            if (!url.isEmpty()) {
                item.insert(urlKey, url);
                ++m_relinked;
            }
            ++m_completed;
        }
    } catch (const std::exception &exception) {
        qCWarning(lcRelinkItems, "%s: %s", "TLRelinkItemsOperation", exception.what());
    }
}
