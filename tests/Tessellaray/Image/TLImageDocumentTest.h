/*
 * Declares a Qt Test class whose private slots the test runner finds through the meta-object and
 * calls in declaration order. A slot ending in _data fills a table, then the slot of the same name
 * without that suffix runs once for each row. The tests share one temporary folder, held by the
 * object.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLImageDocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    /* Runs before each test and again before each data row, so rows don't inherit what it resets. */
    void init();
    void cleanup();
    void readsImagesAndTheirPages_data();
    void readsImagesAndTheirPages();
    void writableTypesAreEncodableAndSorted();
    void saveAsWritesEveryWritableType_data();
    void saveAsWritesEveryWritableType();
    void saveWritesThePictureAsTheWindowShowsIt();
    void lossyAndTiffOptionsReachTheFile();
    void alphaIsKeptOnlyWhenAskedAndPresent_data();
    void alphaIsKeptOnlyWhenAskedAndPresent();
    void savePanelCarriesOptionsAndMetadata();
    void firstSaveAsOffersThePicturesOwnType_data();
    void firstSaveAsOffersThePicturesOwnType();
    void largeSaveStopsWhenCancelled_data();
    void largeSaveStopsWhenCancelled();
    void exportKeepsTheDocumentsFile();
    void plainSaveNeverWritesAnOpenedFile();
    void menuFollowsFileEditsAndSlideshow_data();
    void menuFollowsFileEditsAndSlideshow();
    void failedSaveLeavesTheOldFile_data();
    void failedSaveLeavesTheOldFile();
    void failedSaveKeepsTheEditedPicture_data();
    void failedSaveKeepsTheEditedPicture();
    void failedReadAfterSaveStillSaves();
    void dimensionStringsRoundEachSide();
    void defaultWindowStateTurnsAsTheFileSays();
    void damagedFilesOpenNoWindow();
    void largePicturesOpenBeforeTheirPixelsAreChecked_data();
    void largePicturesOpenBeforeTheirPixelsAreChecked();
    void documentsFromImageData();

private:
    QString writeFile(const QString &name, const QByteArray &data) const;

    /* Created with the object, not per test, so a file left here by one test or row is still
       present for the next. */
    QTemporaryDir m_folder;
};
