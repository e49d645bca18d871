/*
 * Declares a Qt Test class: the test runner calls each private slot as a test, with init before it
 * and cleanup after it, and a slot ending in _data supplies the rows for the test whose name it
 * extends. The members carry state between those calls.
 */
#pragma once

#include <QObject>

#include <QTemporaryDir>

#include <memory>

namespace platform {
/* Naming the type is enough here, because a shared_ptr takes its deleter where the object is made,
   not where the pointer is declared. */
class MemorySecretStore;
}

class TLRecentItemsControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newStoreHasPlainKeyring();
    void newStoreTakesKeychainPassword();
    void protectedStoreAsksOnlyWithoutKeychainPassword();
    void cancelledPromptKeepsOldStoreAside();
    void unusableStoreIsMovedAside_data();
    void unusableStoreIsMovedAside();
    void storeInUseOrNewerIsLeftAlone_data();
    void storeInUseOrNewerIsLeftAlone();
    void passwordChangesKeepItemsReadable();
    void passwordOperationsRefuseWrongState();

    void closedDocumentBecomesNewestItem();
    void protectedDocumentLeavesOnlyItsName_data();
    void protectedDocumentLeavesOnlyItsName();
    void earlierEntriesOfProtectedCatalogsLoseTheirContents_data();
    void earlierEntriesOfProtectedCatalogsLoseTheirContents();
    void protectedCatalogsAreSweptUntilEveryEntryWasHandled();
    void documentsThatAreNotRecorded_data();
    void documentsThatAreNotRecorded();
    void listIsHeldToItsMaximum();
    void reopenedFileFindsItsItem();
    void failedAutosaveIsRetried();
    void quitRecordsBackMostDocuments();

private:
    std::shared_ptr<platform::MemorySecretStore> m_secrets;
    int m_prompts = 0;
    std::unique_ptr<QTemporaryDir> m_files;
};
