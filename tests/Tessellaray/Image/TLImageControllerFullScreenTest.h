/*
 * Declares the image controller's full-screen tests, run by Qt Test with init() and cleanup()
 * around each, sharing one temporary folder.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLImageControllerFullScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void enteringFitsTheScreenAndLeavingRestoresTheZoom();
    void fitIsCappedOrKeptOnRequest_data();
    void fitIsCappedOrKeptOnRequest();
    void aHiddenWindowKeepsTheFullScreenZoom();
    void aFailedEntryIsUndone();

private:
    QTemporaryDir m_folder;
};
