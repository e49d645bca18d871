#pragma once

#include "Platform/Operations/Operation.h"
#include "Tessellaray/Source/Core/TLOperationProgress.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// Looks on chosen volumes for the files of items whose bookmarks no longer find them: for each
// item in turn, a file with the bookmark's size and dates (TLBookmark's volume search).
//
// The counters may be read on any thread while the operation runs, one step behind at worst.
// The items may be read only once isFinished() is true (in the completion, for instance).
// A cancel stops the search inside a volume's walk, not only between items.
class TLRelinkItemsOperation : public platform::Operation
{
public:
    struct Item
    {
        quint32 ID = 0;      // the caller's number for the item, passed through
        QByteArray bookmark; // empty: nothing to look for
        QUrl url;            // the found file; set by the operation, empty when not found
    };
    // cancelled: the panel's Cancel (or Escape, or closing the panel) ended the search.
    using Relinked = std::function<void(const QList<Item> &items, bool cancelled)>;

    // volumes: mount paths; nullopt: every mounted disk volume.
    TLRelinkItemsOperation(const QList<Item> &items, const std::optional<QStringList> &volumes);

    // The panel of relinking a selection: "Relinking selected items", counting the items.
    static TLOperationProgress::Options relinkingPanel();

    // Searches the volumes for the items' files on a queue of its own while a progress panel
    // (`panel`) counts them, and returns at once. `relinked` gets the items on the main thread
    // once the search has ended, the located ones with their url; after a Cancel in the panel,
    // what was located by then. The search belongs to `context`: when that goes first, the
    // search is cancelled and `relinked` never called. Main thread.
    static void relinkWithProgress(const QList<Item> &items, const QStringList &volumes, QObject *context,
                                   Relinked relinked,
                                   const TLOperationProgress::Options &panel = relinkingPanel());

    // Items handled so far and items located so far.
    qint32 completed() const { return m_completed.load(); }
    qint32 relinked() const { return m_relinked.load(); }
    std::optional<QStringList> volumes() const { return m_volumes; }
    // Only once the operation has finished.
    const QList<Item> &items() const { return m_items; }

protected:
    void main() override;

private:
    QList<Item> m_items;
    const std::optional<QStringList> m_volumes;
    std::atomic<qint32> m_completed{0};
    std::atomic<qint32> m_relinked{0};
};
