#pragma once

#include <QObject>
#include <QTemporaryDir>

// The Windows Media opener against the real Windows Media companion, found through the build.
class TLMovieOpenerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aWindowsMediaMovieOpensThroughTheCompanionAndPlays();
    void playlistsOpenTheirFirstLocalEntry_data();
    void playlistsOpenTheirFirstLocalEntry();
    void theCompanionGoesWhenIdleAtQuitAndWhenKilled();
    void theCompanionRefusesAnyOtherCommandLine();
    void aDocumentRemovesItsCopyWhenItCloses();
    void aPastedSegmentKeepsTheCopyUntilItsLastDocumentCloses();
    void leftoverFoldersGoOnlyWhenTheirProcessHasEnded();

private:
    QTemporaryDir m_folder;
    QString m_wmv; // 1 s of 160 × 120 with sound, WMV and WMA
};
