/*
 * Declares the Qt Test fixture for speech commands; writeCommands puts each test's list at
 * m_filePath inside the temporary folder, which is deleted together with the fixture object.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLSpeechRecognizerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void loadsOnlyCommandsTheMenusHave();
    void defaultListIsSpeakableAndInTheMenus();
    void malformedFileGivesNoList();
    void spokenPhrasePerformsItsMenuItem();
    void recognitionFollowsThePreference();
    void sheetEditsTheListWithoutARecogniser();
    void cancelOrUnchangedOkWritesNothing();

private:
    QString writeCommands(const QVariantList &commands);

    QTemporaryDir m_folder;
    QString m_filePath;
};
