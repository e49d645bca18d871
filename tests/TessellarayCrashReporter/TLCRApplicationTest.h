/*
 * Declares the Qt Test slots that exercise the crash reporter application. Qt Test calls init()
 * before and cleanup() after each test function, once per row where there is data.
 */
#pragma once

#include <QObject>

class TLCRApplicationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void backtraceIsPickedUpAndTrashed();
    void emptyOrMissingBacktracesAreWaitedFor();
    void closingTheWindowStopsPollingAndQuits();
    void factoryReportHostIsRegistered();
    void deliveredReportThanksAndQuits();
    void failedExchangesOfferToTryAgain_data();
    void failedExchangesOfferToTryAgain();
    void onlyTheLastResponseOfARedirectCounts();
    void redirectToAnotherHostIsNotFollowed();
    void tryAgainSendsAFreshRequest();
};
