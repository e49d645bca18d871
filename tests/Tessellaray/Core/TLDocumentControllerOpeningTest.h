/*
 * Declares a Qt Test class about opening documents. The test runner calls init and cleanup around
 * each test function, and a slot ending in _data supplies the rows for the slot named without that
 * ending. New slots belong in the private Q_SLOTS section, since the runner finds tests through
 * it.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

class TLDocumentControllerOpeningTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typesGoToTheirClasses_data();
    void typesGoToTheirClasses();
    void failuresNameTheFile_data();
    void failuresNameTheFile();
    void olderBrowserFileIsConverted();
    void openFilesRoutesAndSetsFoldersAside();
    void classesPrepareWhileTheOpenWaits();
    void openFileComesForwardWithoutSecondDocument();
    void rememberedStateKeepsDefaultToolbar();
    void searchTextGoesToSingleBrowser_data();
    void searchTextGoesToSingleBrowser();
    void documentNumbersWrapToOne();
    void presentErrorLogsAndAnswersFalse();
    void thumbnailsRefreshOnceAfterBurst();
    void documentCountFollowsPreference();
    void recentItemsFollowOpenAndClose();
    void menuItemsFollowModalWindowClipboardAndDocuments();
    void newImageFromClipboard_data();
    void newImageFromClipboard();
    void openPanelOffersFoldersAndOpenTypes();
    void newBrowserFromChosenFolders();

private:
    QString path(const QString &name) const;
    /* Held by pointer, so the folder can be replaced during the object's life; null until one is
       assigned. */
    std::unique_ptr<QTemporaryDir> m_folder;
};
