/*
 * Declares the snapshot tests; the temporary folder holds the saved catalogs and is removed with
 * the test object.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLSnapshotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void threeWindowsBecomeABrowserInFrontToBackOrder();
    void nameOfTheSnapshot();
    void thumbnailFitsIn512();
    void nothingToSnapshot();

private:
    QTemporaryDir m_dir;
};
