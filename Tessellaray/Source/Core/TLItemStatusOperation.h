#pragma once

#include "Platform/Operations/Operation.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// Finds out in the background whether catalogued files are still where their bookmarks or
// stored paths say, on which volume they lie and how their folder is shown.
//
// The caller hands in plain item dictionaries: "bookmark" (data; when present it alone
// decides), "storedPath" (used without a bookmark), "host" (shown in the display path) and an
// identifier of its own that is passed through untouched. The operation works on its own copy
// of them and posts the notification named in the options, on the main thread, with user info
// {"results": the items with "available", "volume" (with "wantsVolumes") and
// "parentPathForDisplay" (with "wantsDisplayPaths"; absent when no folder is known)}. A
// cancelled operation posts nothing.
//
// Options: "basePath" and "originalBasePath" (where the holding document is now and where it
// was saved, to find files that moved along with it), "notificationName", "wantsDisplayPaths",
// "wantsVolumes".
class TLItemStatusOperation : public platform::Operation
{
public:
    static const QString resultsKey; // "results"

    static std::shared_ptr<TLItemStatusOperation> itemStatusOperationWithItems(const QVariantList &items,
                                                                               const QVariantMap &options);
    TLItemStatusOperation(const QVariantList &items, const QVariantMap &options);

    bool wantsDisplayPaths() const { return m_wantsDisplayPaths; }
    bool wantsVolumes() const { return m_wantsVolumes; }
    QString basePath() const { return m_basePath; }
    QString originalBasePath() const { return m_originalBasePath; }
    QString notificationName() const { return m_notificationName; }
    // The items as handed in; never changed.
    const QVariantList &items() const { return m_items; }

    // Any thread: one item with the result keys added.
    QVariantMap statusOfItem(const QVariantMap &item) const;

protected:
    void main() override;

private:
    const QVariantList m_items;
    const QString m_basePath;
    const QString m_originalBasePath;
    const QString m_notificationName;
    const bool m_wantsDisplayPaths;
    const bool m_wantsVolumes;
};
