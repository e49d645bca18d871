/*
 * Declares the QtTest cases for keyed unarchiving; a slot ending in _data fills the table of rows
 * for its namesake without the suffix.
 */
#pragma once

#include <QObject>

class KeyedUnarchiverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsArchivesWrittenElsewhere();
    void decodesOnlyAllowedClasses();
    void refusesDamagedArchives_data();
    void refusesDamagedArchives();
    void decodesSharedObjectsOnce();
    void survivesMutatedArchives();
    void admitsTheCallersOwnClasses();
    void ownClassesMeetTheSameChecks_data();
    void ownClassesMeetTheSameChecks();
};
