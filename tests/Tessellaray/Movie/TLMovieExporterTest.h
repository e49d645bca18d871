#pragma once

#include <QList>
#include <QObject>
#include <QTemporaryDir>

class TLMovieDocument;

// The movie exporter and the documents' export requests against the real movie-export
// service, found through the build.
class TLMovieExporterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void theExportPanelOffersThePresetsThatFit_data();
    void theExportPanelOffersThePresetsThatFit();
    void theNameTakesTheExtensionOfThePreset();
    void eachPresetGivesAPlayableMovie_data();
    void eachPresetGivesAPlayableMovie();
    void aKilledServiceFailsTheExportAndTheNextSucceeds();
    void aQueuedExportWaitsAndItsCancelDropsIt();
    void cancellingTheExportInFlightLeavesNothing();
    void anyNonZeroErrorIsAFailure();
    void aFullVolumeFailsTheExportAndKeepsTheOldFile();

private:
    QTemporaryDir m_folder;
    QString m_movie; // 1 s of 160 × 120 with sound
    QString m_long;  // 6 s of 320 × 240 with sound
    QList<TLMovieDocument *> m_documents;
};
