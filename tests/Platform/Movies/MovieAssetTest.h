#pragma once

#include <QObject>
#include <QTemporaryDir>

class MovieAssetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void probesTracksDurationAndTags();
    void displayMatrixTurnsSizeAndFrames();
    void frameShownAtATime_data();
    void frameShownAtATime();
    void refusesWhatIsNoLocalMovie_data();
    void refusesWhatIsNoLocalMovie();

private:
    QTemporaryDir m_folder;
    QString m_movie;
};
