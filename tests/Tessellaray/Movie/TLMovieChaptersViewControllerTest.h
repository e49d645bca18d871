/*
 * Declares the chapters popover's tests, which share one folder, one set of windows and one
 * grabber.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace tl::test {
class MovieWindows;
}

class TLVideoFrameGrabber;

// The chapters popover of a movie window.
class TLMovieChaptersViewControllerTest : public QObject
{
    Q_OBJECT

public:
    // Defined in the .cpp, where the types held by the unique_ptr members are complete.
    TLMovieChaptersViewControllerTest();
    ~TLMovieChaptersViewControllerTest() override;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void popoverSizeFollowsTheMovieAndTheChapterCount_data();
    void popoverSizeFollowsTheMovieAndTheChapterCount();
    void listsTheChaptersWithTheirPicturesAndSeeksToTheChosenOne();
    void closingCancelsTheRequestInFlight();
    void marksTheCurrentChapterOnly();
    void resizingTheWindowClosesThePopover();

private:
    // Declared first and so destroyed last, after the windows that were given its path.
    QTemporaryDir m_folder;
    std::unique_ptr<tl::test::MovieWindows> m_windows;
    std::unique_ptr<TLVideoFrameGrabber> m_grabber;
};
