/*
 * Declares the notification queue tests as private slots, which QTest finds through the
 * meta-object and runs in order of declaration.
 */
#pragma once

#include <QObject>

class NotificationQueueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void coalescesBursts_data();
    void coalescesBursts();
    void idlePostsAfterQueuedEvents();
    void postNowDropsMatchingPending();
    void soonReplacesMatchingIdle();
    void dropsNotificationsOfDestroyedSenders();
    void reenqueuedNotificationsWaitForTheNextPass();
    void defaultQueuePostsThroughDefaultCenter();
};
