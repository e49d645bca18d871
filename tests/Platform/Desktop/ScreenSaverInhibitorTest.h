/*
 * Declares the screen saver tests for the service, the portal and the lack of both, and holds the
 * private bus they share.
 */
#pragma once

#include "PrivateBus.h"

#include <QObject>

#include <memory>

class ScreenSaverInhibitorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void portalHoldsOffWithoutTheService();
    void portalLeftAloneWhenTheServiceAnswers();
    void missingPortalLeavesTheServiceErrorLogged();
    void unansweredPortalIsNotAskedAgain();

private:
    std::unique_ptr<PrivateBus> m_bus;
    QString m_address;
};
