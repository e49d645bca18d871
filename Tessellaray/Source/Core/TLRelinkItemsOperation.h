#pragma once

#include "Platform/Operations/Operation.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>

// Looks on chosen volumes for the files of items whose bookmarks no longer find them: for each
// item in turn, a file with the bookmark's size and dates (TLBookmark's volume search).
//
// Items are dictionaries with "bookmark" (data); the operation adds "url" (the found file's
// URL) to each one it locates and passes every other key (the caller's "ID") through. Options:
// "volumes" (mount paths; absent: every mounted disk volume).
//
// The counters may be read on any thread while the operation runs, one step behind at worst.
// The items may be read only once isFinished() is true: after a cancel the caller waits for
// the operation's end (its queue's waitUntilAllOperationsAreFinished()) before reading them.
// A cancel stops the search inside a volume's walk, not only between items.
class TLRelinkItemsOperation : public platform::Operation
{
public:
    static const QString urlKey;      // "url"
    static const QString bookmarkKey; // "bookmark"

    static std::shared_ptr<TLRelinkItemsOperation> relinkItemsOperationWithItems(const QList<QVariantMap> &items,
                                                                                 const QVariantMap &options);
    TLRelinkItemsOperation(const QList<QVariantMap> &items, const QVariantMap &options);

    // Searches the volumes for the items' files on a queue of its own while a progress panel
    // ("Relinking selected items") counts them, and returns the items once the search has
    // ended, the located ones with their "url". Cancelling in the panel stops the search; what
    // it located by then is returned. Main thread.
    static QList<QVariantMap> relinkWithProgress(const QList<QVariantMap> &items, const QStringList &volumes);

    // Items handled so far and items located so far.
    qint32 completed() const { return m_completed.load(); }
    qint32 relinked() const { return m_relinked.load(); }
    std::optional<QStringList> volumes() const { return m_volumes; }
    // Only once the operation has finished.
    const QList<QVariantMap> &items() const { return m_items; }

protected:
    void main() override;

private:
    QList<QVariantMap> m_items;
    const std::optional<QStringList> m_volumes;
    std::atomic<qint32> m_completed{0};
    std::atomic<qint32> m_relinked{0};
};
