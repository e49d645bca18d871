/*
 * Declares the item tests. Qt Test runs the slots in this order and fills a table from its _data
 * slot first.
 */
#pragma once

#include <QObject>

class TLBrowserItemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertedItemsAreNumberedAndStale();
    void namesAndPathsFromStoredPath_data();
    void namesAndPathsFromStoredPath();
    void derivedValues();
    void infoAndToolTip();
    void thumbnailDataIsKeptUnlessReplaced();
    void derivedValuesAnswerByKey();
    void answersAsMetadataSource();
    void providersFollowTheSupertype();
};
