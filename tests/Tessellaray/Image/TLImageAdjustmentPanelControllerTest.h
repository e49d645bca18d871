/*
 * Declares a Qt Test suite for the image adjustment panel, its presets and the windows around it.
 * Qt Test finds the private slots through the meta-object and runs init() and cleanup() around
 * each test. A slot ending in _data supplies the rows for the slot of the same name.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLImageAdjustmentPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void withoutAnImageTheControlsAreDisabledAtIdentity();
    void controlsChangeTheFrontImageLive();
    void rowResetRemovesTheWholeFilter();
    void syncReadsTheControlsBackAndResetAllClears();
    void aBrowserInFrontTakesPresetsForItsSelection();
    void menuItemsFollowTheFrontWindow_data();
    void menuItemsFollowTheFrontWindow();
    void switchingPagesTwiceChangesNothingTheSecondTime();
    void mainWindowChangesSyncOnALaterPass();
    void firstDocumentWindowSyncsThePanelAsItShows();
    void showWindowAtPointPlacesAndRemembersThePanel();
    void theImageWindowPutsThePanelBesideIt();

    void savingAPresetAsksForANameAndWritesTheFile();
    void savingWithoutAdjustmentsOrTwiceSavesNothing();
    void applyingAPresetReplacesTheFilter();
    void managingPresetsRewritesTheFileOnlyWhenConfirmed();
    void presetsMenuListsThePresetsAfterItsFixedItems();
    void anUnreadablePresetsFileIsMovedAsideNotOverwritten();
    void aFailedWriteIsReported();
    void menusAndWindowsTakeInputAfterAPresetPanel_data();
    void menusAndWindowsTakeInputAfterAPresetPanel();

private:
    /* Lives as long as the test object and is deleted from disk with it. */
    QTemporaryDir m_folder;
};
