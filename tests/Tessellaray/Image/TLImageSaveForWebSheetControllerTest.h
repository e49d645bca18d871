/*
 * Declares the QtTest slots for the save-for-web sheet: initTestCase runs once, init and cleanup
 * run around each test and data row.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLImageSaveForWebSheetControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithTheStoredSettingsAndAPreview();
    void theFileMenuCommandOpensTheSheet();
    void aBurstOfChangesEncodesOnce();
    void confirmingWritesThePreviewedBytes_data();
    void confirmingWritesThePreviewedBytes();
    void cancellingStoresNothing();
    void aTurnedPictureTurnsTheFileButNotTheFields();
    void sizeFieldsKeepToTheLimit_data();
    void sizeFieldsKeepToTheLimit();
    void aSideSetsTheSize();
    void alphaOnlyWhereThePictureHasIt_data();
    void alphaOnlyWhereThePictureHasIt();
    void aZeroSizeStillGivesAPicture();
    void aFailedEncodingIsReportedAndNothingWritten();
    void aFailedWriteIsPresented();

private:
    /* Lives as long as the test object and is shared by its tests, so files that must not meet
       need different names. */
    QTemporaryDir m_folder;
};
