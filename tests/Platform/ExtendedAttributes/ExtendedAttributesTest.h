/*
 * Declares attribute tests that share one temporary folder, with init run before each test and
 * data row.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class ExtendedAttributesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void roundTripsValuesInTheUserNamespace_data();
    void roundTripsValuesInTheUserNamespace();
    void tellsFailuresApart_data();
    void tellsFailuresApart();
    void removeOfAMissingAttributeFails();
    void readsSeveralInOnePass();
    void readsSeveralOfAFolderEntry();

private:
    QString file() const;
    /* Deleted with its contents when the test object is destroyed. */
    QTemporaryDir m_folder;
};
