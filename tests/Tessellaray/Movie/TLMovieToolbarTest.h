/*
 * Declares a Qt Test class whose private slots run in the order listed, each _data slot supplying
 * the rows for the slot of the same name.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace tl::test {
class MovieWindows;
}

// The movie window's toolbar, its Open With command and the metadata it offers the info popover.
class TLMovieToolbarTest : public QObject
{
    Q_OBJECT

public:
    TLMovieToolbarTest();
    // Defined out of line because m_windows needs the full MovieWindows type to delete it, and
    // only a forward declaration is visible here.
    ~TLMovieToolbarTest() override;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void groupsSendTheCommandOfTheirTag_data();
    void groupsSendTheCommandOfTheirTag();
    void optionKeyAsksForAZoomOrFillsTheScreen();
    void optionKeySwapsTheTransformGroup();
    void itemsValidateAsTheirMenuItems_data();
    void itemsValidateAsTheirMenuItems();
    void itemsFollowCommandsAndFullScreen();
    void tracksItemOpensTheTrackMenu();
    void openWithUsesTheViewerOrBeeps();
    void infoPopoverShowsTheMovieKinds();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<tl::test::MovieWindows> m_windows;
};
