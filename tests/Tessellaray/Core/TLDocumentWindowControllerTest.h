/*
 * Declares the Qt Test slots that exercise the document window controller; init and cleanup run
 * around each test function, and a slot ending in _data supplies the rows for its namesake.
 */
#pragma once

#include <QObject>

class TLDocumentWindowControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void nextAndPreviousFile_data();
    void nextAndPreviousFile();
    void nextFileAfterTheWindowWentOpensNothing();
    void rememberedStateLosesWindowKeys_data();
    void rememberedStateLosesWindowKeys();
    void failedOpenInPlaceResetsOpeningInPlace();
    void moveFileToFolder_data();
    void moveFileToFolder();
    void labelAndRatingShowBezelAndAnnounce();
    void commandsNeedAFile();
    void fileIconCarriesTheFile();
    void fullScreenTimerScheduledOnce();
    void restorationRoundTrip();
    void popoversToggle();
};
