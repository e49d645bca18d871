/*
 * Declares the recognizer tests and the folder they share.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class PocketSphinxRecognizerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void grammarForCommands_data();
    void grammarForCommands();
    void hearsSpokenCommandsInOrder();
    void unreadableAudioEndsWithoutCommands_data();
    void unreadableAudioEndsWithoutCommands();

private:
    /* Holds the WAV files the tests write; removed with the test object. */
    QTemporaryDir m_folder;
};
