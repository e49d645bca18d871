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
    void skipsStayWithinTheMovie_data();
    void skipsStayWithinTheMovie();
    void scanningPlaysAtTwiceThePreferredRate_data();
    void scanningPlaysAtTwiceThePreferredRate();
    void preferredRateIsClampedAndKeepsAPauseedMovie_data();
    void preferredRateIsClampedAndKeepsAPauseedMovie();
    void volumeStepsAndButtonImage();
    void fractionsMoveTimeAndSelection();
    void playingRunsOneIdleTimer();
    void windowSizesItselfToTheMovie();
    void windowStateValuesOfTheWrongTypeAreSkipped();
    void aWindowWithoutAMovieAnswersNothing();

private:
    // A movie window of a generated movie; the document closes with the test case.
    TLMovieController *openWindow(const QString &name, int width, int height, double seconds, bool sound);

    QTemporaryDir m_folder;
    QList<TLMovieDocument *> m_documents;
};
