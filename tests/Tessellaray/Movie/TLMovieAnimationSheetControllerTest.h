/*
 * Declares the tests of the sheet that makes animated GIFs, along with the folder and frame
 * grabber they share.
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

class TLMovieAnimationSheetControllerTest : public QObject
{
    Q_OBJECT

public:
    // Defined in the source file, where MovieWindows is a complete type, as the unique_ptr needs
    // to delete it.
    TLMovieAnimationSheetControllerTest();
    ~TLMovieAnimationSheetControllerTest() override;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void requestSamplesTheSelection_data();
    void requestSamplesTheSelection();
    void delayAndSizeAreAtLeastOne();
    void makesALoopingGIFOfTheSelectionAndSavesIt();
    void fewerFramesThanAskedForFail();
    void endingTheSheetCancelsTheRequestInFlight();
    void tooLongASelectionIsRefused();

private:
    // Declared before the windows, so it is destroyed after them and the movies outlast their
    // documents.
    QTemporaryDir m_folder;
    // Closed after each test.
    std::unique_ptr<tl::test::MovieWindows> m_windows;
    TLVideoFrameGrabber *m_grabber = nullptr; // a child
};
