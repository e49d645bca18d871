#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieController;
class TLMovieDocument;

class TLMovieControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void rateChosenWhilePausedIsPlayed_data();
    void rateChosenWhilePausedIsPlayed();
    void timeFieldsFollowTheTransport();
    void playingRunsOneIdleTimer();
    void windowStateValuesOfTheWrongTypeAreSkipped();
    void aWindowWithoutAMovieAnswersNothing();
    void theInfoPopoverReadsTheWindowsMovie();
    void windowStateRoundTrips();
    void rateInAStateSnapsToTheLadder_data();
    void rateInAStateSnapsToTheLadder();
    void chapterCommandsOfTheWindow();
    void trackAndChapterMenusListTheMovie();
    void chaptersFollowTheMovieThroughACut();
    void subtitlesSwitchedOffStayOff();
    void titleShowsRateAndZoom();
    void fullScreenGivesTheBarBackToTheWindow();
    void addedChaptersAreSavedWithTheMovie();
    void chapterAddedAtTheEndStartsWithTheLastFrame();
    void toolbarChangesKeepThePictureShape();
    void newViewOpensTheFileWithThisState();
    void controlsBarSetsTheVolumeAndMutes();
    void controlsPopUpSetsTheRate();
    void controlsPopUpWorksFromTheKeyboard();

private:
    // A movie window of a generated movie; the document closes with the test case.
    TLMovieController *openWindow(const QString &name, int width, int height, double seconds, bool sound);
    TLMovieController *openWindowForFile(const QString &path);
    // 4 s, 160 x 120, two sound tracks (the second French), one subtitle track, and chapters at
    // 0, 1 and 2.5 s, the one at 1 s listed twice.
    QString tracksMovie();

    QTemporaryDir m_folder;
    QList<TLMovieDocument *> m_documents;
};
