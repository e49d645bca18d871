#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace tl::test {
class MovieWindows;
}

// The movie window's context menu, the program's Movie menu (its sheets, chapters, rate and sound
// commands) and the mark in the Window menu.
class TLMovieControllerMenusTest : public QObject
{
    Q_OBJECT

public:
    TLMovieControllerMenusTest();
    ~TLMovieControllerMenusTest() override;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void contextMenuOffersWhatTheMovieHas();
    void windowMenuMarksAPlayingMovie();
    void movieMenuOffersTheSheetsAndChapters();
    void rateStepsAlongTheLadderByItsKeys();
    void soundCommandsFollowTheMovie();
    void showInfoOpensTheInfoPopoverByItsKey();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<tl::test::MovieWindows> m_windows;
};
