/*
 * Declares the folder-counting operation's tests, with a _data slot supplying the rows for each
 * table-driven test.
 */
#pragma once

#include <QObject>

class TLOpenTypesOperationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsTheFolderItself_data();
    void countsTheFolderItself();
    void cancelledOperationPostsNothing();
    void mediaTypeForIdentifier_data();
    void mediaTypeForIdentifier();
    void descriptionForCounts_data();
    void descriptionForCounts();
};
