#pragma once

#include <QObject>

class ServiceConnectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repliesAndMessages();
    void everyMessagePushesTheLimitBack();
    void strayOutputOfTheCompanionIsNoFrame();
    void failingCompanions_data();
    void failingCompanions();
    void cancelReachesTheCompanion();
    void missingExecutableFailsLater();
    void startBeforeTheFirstRequest();
    void requestsThatCannotTravel();
    void invalidateFailsInFlightAndLater();
};
