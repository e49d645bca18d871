/*
 * Declares the Qt Test slots for keeping and applying a browser window's state.
 */
#pragma once

#include <QObject>

class TLBrowserWindowStateKeeperTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stateCarriesTheGridFromWindowToWindow();
    void storedFilterThatDoesNotParseIsDropped();
    void fullScreenRecordsTheFrameBeforeIt();
};
