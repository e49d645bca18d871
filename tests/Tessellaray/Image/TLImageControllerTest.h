/*
 * Declares a Qt Test class whose private slots are found and run by the test framework through the
 * meta-object that Q_OBJECT provides. A slot ending in _data fills the table of rows for the slot
 * of the same name without that ending, which then runs once for each row. init runs before and
 * cleanup after every such run.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLImageControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void attachingTheDocumentSetsTheContentSize();
    void zoomIsCappedAndIgnoresNonsense();
    void zoomStepsStopAtTheWindowFit();
    void zoomStepsEndOnceTheViewRoundsToNothing();
    void desktopZoomKeysZoom_data();
    void desktopZoomKeysZoom();
    void scrollBarsFollowTheContent();
    void quarterTurnExchangesTheContentSize();
    void newWindowFitsTheImageToTheScreen_data();
    void newWindowFitsTheImageToTheScreen();
    void newWindowShowsTheFileUpright();
    void actualSizeOfALargePictureDecodesInTheBackground();
    void aLargePictureIsReadFromItsDecodeOnAWorker();
    void aLargePictureRestoredAtActualSizeSaysItIsLoading();
    void fillScreenEnlargesASmallImage();
    void liveResize_data();
    void liveResize();
    void theEndOfALiveResizeKeepsTheTitleBarOnTheScreen();
    void windowStateRoundTrip_data();
    void windowStateRoundTrip();
    void windowStateKeepsWindowPlaceAndScroll();
    void windowStateFilterComesBeforeTheZoom();
    void pagesWrapAround();
    void pagesOfAnotherSizeKeepTheZoom();
    void titleShowsZoomOnlyWhenVisibleAndNotActualSize();
    void commandsWithoutAFileOrViewerDoNothing();
    void contextMenuLeavesOutWhatCannotApply();
    void copyMetadataPutsPlainTextOnly();
    void externalViewerGetsTheFileAsOneArgument();

private:
    /* Lives as long as the test object, so files stay from one test to the next. */
    QTemporaryDir m_folder;
};
