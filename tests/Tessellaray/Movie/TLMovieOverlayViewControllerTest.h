#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace tl::test {
class MovieWindows;
}

class TLMovieController;

// The floating controls of a movie window without its controls bar, and the window's frame as
// the bar and drags change it.
class TLMovieOverlayViewControllerTest : public QObject
{
    Q_OBJECT

public:
    TLMovieOverlayViewControllerTest();
    ~TLMovieOverlayViewControllerTest() override;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void hidingTheBarBringsTheFloatingControls();
    void buttonsDrawLightOnTheDarkPlate();
    void controlsFadeOutAfterTheirDelayAndComeBackWhenTheMouseMoves();
    void theMouseOnTheControlsKeepsThemUp();
    void flashesRestartTheDelay();
    void controlsFollowTheMovie();
    void aSheetKeepsThemAway();
    void dragsEndInTheMovieShape();

private:
    // A shown window of a 320 x 240 movie with its bar hidden.
    TLMovieController *windowWithoutBar(const QString &name);

    QTemporaryDir m_folder;
    std::unique_ptr<tl::test::MovieWindows> m_windows;
    double m_now = 1000;
};
