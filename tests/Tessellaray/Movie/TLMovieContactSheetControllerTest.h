#pragma once

#include <QObject>
#include <QTemporaryDir>


class TLMovieController;
class TLMovieDocument;
class TLVideoFrameGrabber;

class TLMovieContactSheetControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void geometryFollowsTheGridAndTheMovie_data();
    void geometryFollowsTheGridAndTheMovie();
    void requestSpreadsTheFramesOverTheMovie_data();
    void requestSpreadsTheFramesOverTheMovie();
    void cellsAreNumberedRowByRowFromTheTop();
    void okOpensTheSheetWithEveryFrameAsAnImageDocument();
    void endingTheSheetCancelsTheRequestInFlight();
    void aKilledServiceStopsThePreviewAndSaysSo();
    void okAfterAKilledServiceFinishesTheSheetOrRefusesIt();

private:
    TLMovieController *openWindow(const QString &name, int width, int height, double seconds);

    QTemporaryDir m_folder;
    QList<TLMovieDocument *> m_documents;
    TLVideoFrameGrabber *m_grabber = nullptr; // a child
};
