/*
 * Declares the Qt Test slots for the notification center. The class has no fields, so tests share
 * no state through it; the two _data slots fill the tables for their namesakes.
 */
#pragma once

#include <QObject>

class NotificationCenterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesNameAndSender_data();
    void matchesNameAndSender();
    void deliversInOrderAndNestsPosts();
    void removesSelectedRegistrations_data();
    void removesSelectedRegistrations();
    void removesByTokenAndByOwner();
    void forgetsDestroyedOwners();
    void forgetsDestroyedSendersEvenAtTheSameAddress();
    void observersRemovedOrAddedDuringAPost();
    void ownersDestroyedDuringAPost();
    void senderDestroyedDuringAPost();
    void refusesMisuse();
};
