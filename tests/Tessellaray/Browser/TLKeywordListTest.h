/*
 * Declares Qt tests of a keyword list; each _data slot supplies rows to its namesake, and cleanup
 * follows every run.
 */
#pragma once

#include <QObject>

class TLKeywordListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void addingKeepsOrderAndStores();
    void storedListIsCleanedWhenRead();
    void indexStrings_data();
    void indexStrings();
    void movingRows_data();
    void movingRows();
    void anOpenedCatalogAddsItsKeywords();
};
