#pragma once

#include <QObject>

// The idle tasks, sleep prevention, modifier keys, remote buttons and notifications of the
// application object.
class TLApplicationServicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void idleTasksSurviveChangesDuringTheWalk();
    void idleTickClearsTransientState();
    void delaySleepHoldsOneInhibition();
    void refusedInhibitionIsTriedAgain();
    void optionKeyNotification_data();
    void optionKeyNotification();
    void remoteButtonsSendTheirActions();
    void sessionSwitchPausesSlideshow();
    void notificationClickOpensExistingFile();
};
