#pragma once

#include "Platform/Operations/Operation.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <memory>

// Finds out in the background whether catalogued files are still where their bookmarks or
// stored paths say, on which volume they lie and how their folder is shown.
//
// The caller hands in one request per item; the operation works on its own copy of them and
// posts the notification named in the options, on the main thread, with user info
// {"results": one Result per request, in their order}, read back with resultsOfNotification().
// A cancelled operation posts nothing.
class TLItemStatusOperation : public platform::Operation
{
public:
    struct Request
    {
        QByteArray bookmark; // when present it alone decides
        QString storedPath;  // used without a bookmark
        QString host;        // shown in the display path
        quint32 itemID = 0;  // the caller's own, passed through untouched

        bool operator==(const Request &) const = default;
    };

    struct Result
    {
        quint32 itemID = 0;
        bool available = false;
        qint16 volume = 0; // 0 when the file is not found or volumes were not asked for
        // Empty when no folder is known or display paths were not asked for.
        QString parentPathForDisplay;
    };

    struct Options
    {
        // Where the holding document is now and where it was saved, to find files that moved
        // along with it.
        QString basePath;
        QString originalBasePath;
        QString notificationName;
        bool wantsDisplayPaths = false;
        bool wantsVolumes = false;
    };

    static const QString resultsKey; // "results"

    static std::shared_ptr<TLItemStatusOperation> itemStatusOperationWithItems(const QList<Request> &items,
                                                                               const Options &options);
    TLItemStatusOperation(const QList<Request> &items, const Options &options);

    // The results that a finished operation posted in its notification's user info.
    static QList<Result> resultsOfNotification(const QVariantMap &userInfo);

    const Options &options() const { return m_options; }
    // The items as handed in; never changed.
    const QList<Request> &items() const { return m_items; }

    // Any thread: the status of one item.
    Result statusOfItem(const Request &item) const;

protected:
    void main() override;

private:
    const QList<Request> m_items;
    const Options m_options;
};

Q_DECLARE_METATYPE(TLItemStatusOperation::Result)
