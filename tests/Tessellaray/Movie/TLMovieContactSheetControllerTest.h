/*
 * Declares a Qt Test class: QTest runs its private slots in the order they stand here, and a slot
 * ending in _data supplies the rows for the test of the same name.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

class TLMovieController;
class TLVideoFrameGrabber;

namespace tl::test {
class MovieWindows;
}

class TLMovieContactSheetControllerTest : public QObject
{
    Q_OBJECT

public:
    TLMovieContactSheetControllerTest();
    ~TLMovieContactSheetControllerTest() override;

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
    // Deleted with its contents when the test object is destroyed, so files made in it last for
    // the whole run.
    QTemporaryDir m_folder;
    // Closed after each test.
    std::unique_ptr<tl::test::MovieWindows> m_windows;
    TLVideoFrameGrabber *m_grabber = nullptr; // a child
};
