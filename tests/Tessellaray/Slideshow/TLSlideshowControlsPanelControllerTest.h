/*
 * Declares the Qt Test slots for the slideshow's controls panel. They run in the order declared
 * here, and each _data slot supplies the rows for its namesake.
 */
#pragma once

#include <QObject>

class TLSlideshowControlsPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void placement_data();
    void placement();
    void movieStrip_data();
    void movieStrip();
    void playModes();
    void timedPlay_data();
    void timedPlay();
    void menusFollowTheShow();
    void rotateButtonFollowsOption();
    void buttonsDrawTheirState();
    void soundtrackAddedAndDroppedOnFailure();
    void controlsStayOffTheScreenUntilTheMouseMoves();
};
