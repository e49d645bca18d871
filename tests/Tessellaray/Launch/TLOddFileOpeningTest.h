#pragma once

#include <QObject>

// Every way the program and its desktop tools open a file the user named, handed what is no
// readable regular file: each must answer with a message at once, never wait on the file.
class TLOddFileOpeningTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase();
    void init();
    void cleanup();
    void everyOpenerRefusesAtOnce_data();
    void everyOpenerRefusesAtOnce();
    void oddFilesInAFolder_data();
    void oddFilesInAFolder();
};
