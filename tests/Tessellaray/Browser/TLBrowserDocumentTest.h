/*
 * Declares the Qt Test cases for browser documents. Qt Test runs the private slots in the order
 * declared here, with init and cleanup around each test, or around each row where a slot of the
 * same name ending in _data supplies rows. The temporary folder and the secret store are members,
 * so tests can share them.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace platform {
class MemorySecretStore;
}

class TLBrowserDocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void browserFromPathsAndFileRecords();
    void insertingAndMovingRenumber_data();
    void insertingAndMovingRenumber();
    void insertAndMoveUndo();
    void averageRating_data();
    void averageRating();
    void keywordsMatchExactly();
    void saveAndReopen();
    void savingAgainWritesInPlace();
    void storeMetadataForOtherPrograms();
    void metadataListsFollowTheChangedItems();
    void metadataListsAreBroughtForwardFromTheFile();
    void savePanelChoicesStartTheNextPanel();
    void failedSaveKeepsTheCatalog_data();
    void failedSaveKeepsTheCatalog();
    void previewCollage();
    void passwordProtection();
    void protectionTakesANewKey();
    void passwordAtOpen();
    void pendingKeychainPassword();
    void badFilesGiveTheDocumentErrors_data();
    void badFilesGiveTheDocumentErrors();
    void missingModelIsAnErrorThePersonSees();
    void documentControllerOpensBrowserFiles();

private:
    QString file(const QString &name) const;
    QString makeMedia(const QString &name) const;

    QTemporaryDir m_dir;
    /* A forward declaration is enough here, because a shared_ptr takes its deleter where the store
       is created. */
    std::shared_ptr<platform::MemorySecretStore> m_secrets;
};
