/*
 * Declares the binary reader's checks; three of them take rows from _data slots, and the other two
 * stand alone.
 */
#pragma once

#include <QObject>

class BinaryPropertyListReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEncodings_data();
    void readsEncodings();
    void refusesBadInput_data();
    void refusesBadInput();
    void refusesNestingBeyondTheLimit();
    void refusesSharingThatUnfoldsBeyondTheFile_data();
    void refusesSharingThatUnfoldsBeyondTheFile();
    void survivesMutations();
};
