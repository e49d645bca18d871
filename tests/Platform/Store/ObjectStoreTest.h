/*
 * Declares the test class for the object store. Qt Test runs each private slot as a test of its
 * own, apart from init(), which it calls before every one of them, and the slot ending in _data,
 * which fills the rows for its namesake.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class ObjectStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void everyKindOfValueSurvivesSaveAndReopen();
    void relationshipsSurviveSaveAndReopen();
    void fetchFiltersSortsAndLimitsWithUnsavedChanges();
    void transformersBelongToOneStore();
    void metadataIsReadableWithPlainSqlite();
    void eachSaveLeavesTheMetadataAsSet();
    void undoRevertsChangesInsertsAndDeletes();
    void undoListenersReadTheStoreAsTheStepLeftIt();
    void savingInPlaceWritesOnlyTheChanges();
    void changesSinceTheLastSaveKeepTheSavedValues();
    void copyLeavesTheStoreAndItsFileAlone();
    void olderSchemaIsMigrated();
    void badFilesAreRefusedWithTheirReason_data();
    void badFilesAreRefusedWithTheirReason();
    void wrongTypedAndOversizedValuesReadAsNoValue();
    void decodingManyAtOnceReadsWhatOneByOneReads();
    void largeTablesReadInPartsKeepOrderAndObjects();
    void killDuringSaveLeavesTheLastSavedState();

private:
    QString path(const QString &name) const;
    /* Lives as long as the test object, so all tests share this one directory; it is deleted with
       the object. */
    QTemporaryDir m_dir;
};
