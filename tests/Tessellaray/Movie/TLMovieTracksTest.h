#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieTracksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void withoutAPlayerNothingHappens();
    void tracksFallBackToWhatTheMovieHas();
    void chaptersStepInOrderAndWrap();
    void withoutChaptersStepsGoToTheEnds();

private:
    // The movie of tests/Support's makeTrackAndChapterMovie, made once.
    QString tracksMovie();

    QTemporaryDir m_folder;
};
