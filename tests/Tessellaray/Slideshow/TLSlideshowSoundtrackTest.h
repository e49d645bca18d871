/*
 * Declares a Qt Test class in which a _data slot supplies the rows of the test slot it is named
 * after.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLSlideshowSoundtrackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void listKeepsThreeNewestFirst();
    void titlesComeFromTitleAndArtist_data();
    void titlesComeFromTitleAndArtist();
    void selectedFileLoadsAndPlaysAfterTheStart();
    void fileChosenDuringTheShowLoadsWhileItGoesOn_data();
    void fileChosenDuringTheShowLoadsWhileItGoesOn();
    void unplayableFileTurnsTheSoundtrackOff_data();
    void unplayableFileTurnsTheSoundtrackOff();
    void fileAddedDuringTheShowIsListedOnceRead_data();
    void fileAddedDuringTheShowIsListedOnceRead();

private:
    QString sound(const QString &name, const QStringList &tags = {});

    /* Lives as long as the test object, so sounds made by one test are there for the next. */
    QTemporaryDir m_dir;
};
