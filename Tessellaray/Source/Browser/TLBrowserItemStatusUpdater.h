#pragma once

#include "Tessellaray/Source/Core/TLItemStatusOperation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class TLBrowserDocument;
class TLBrowserItemsHost;

namespace platform {
class Notification;
class OperationQueue;
} // namespace platform

// Checks in the background which files of a browser window's items can be found, on which
// volume they lie and how their folders are shown, and stores the answers in the items. The
// items on screen are checked first, in one operation of very high priority; the rest follows
// in about twelve operations, so the grid updates in steps. A check runs when the window asks
// (itemStatusNeedsUpdate) and whenever a volume is mounted or unmounted.
//
// Results come back under a notification name of the window's document, so two windows never
// see each other's results. Main thread only.
class TLBrowserItemStatusUpdater : public QObject
{
    Q_OBJECT

public:
    // The rest of the items is split into about this many operations.
    static constexpr int restBatchCount = 12;

    explicit TLBrowserItemStatusUpdater(TLBrowserItemsHost &host, QObject *parent = nullptr);
    ~TLBrowserItemStatusUpdater() override;

    // "TLBrowserItemStatusOperationDidEnd-<documentID>".
    static QString notificationNameForDocumentID(qint32 documentID);

    // The document whose results are received. Null at close: results are no longer received
    // and the operations still waiting or running are cancelled.
    void setDocument(TLBrowserDocument *document);
    TLBrowserDocument *document() const { return m_document; }

    // Starts a check of every item that has a bookmark or a stored path; answers the operations
    // it queued, in the order they were added.
    QList<std::shared_ptr<TLItemStatusOperation>> itemStatusNeedsUpdate();
    // Stores the results of one operation in the items and redraws them.
    void itemStatusOperationDidEnd(const platform::Notification &notification);

    // The options every operation of a check shares.
    TLItemStatusOperation::Options operationOptions() const;
    platform::OperationQueue &queue() const { return *m_queue; }

private:
    TLBrowserItemsHost &m_host;
    QPointer<TLBrowserDocument> m_document;
    QString m_notificationName;
    std::unique_ptr<platform::OperationQueue> m_queue;
};
