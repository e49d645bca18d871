/*
 * Declares a Qt Test class whose private slots are run by name: initTestCase once first, init and
 * cleanup around each test function, and a _data slot ahead of its namesake to supply the rows.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLLegacyBrowserImporterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void conversionEntry_data();
    void conversionEntry();
    void taggedVersion2_data();
    void taggedVersion2();
    void taggedVersion2Password();
    void taggedVersion1_data();
    void taggedVersion1();
    void taggedViewSettings_data();
    void taggedViewSettings();
    void untaggedWindowBlock_data();
    void untaggedWindowBlock();
    void untaggedVersion3_data();
    void untaggedVersion3();
    void untaggedVersion4_data();
    void untaggedVersion4();
    void mutatedFilesEndInAResult();

private:
    QString writeFile(const QString &name, const QByteArray &bytes) const;

    // Deleted with its contents when the test object is destroyed, so files written there need no
    // removal.
    QTemporaryDir m_dir;
    QString m_picture;      // an existing file the aliases point at
    QString m_otherPicture; // another one
};
