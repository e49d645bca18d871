/*
 * Declares the panel's test slots. Qt Test calls init() and cleanup() around each test function,
 * and around each single row where a `_data` slot supplies several, so both have to stand being
 * called repeatedly.
 */
#pragma once

#include <QObject>

class TLPasswordPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fieldShapes_data();
    void fieldShapes();
    void rejectedPasswordShowsFailureUntilTyping_data();
    void rejectedPasswordShowsFailureUntilTyping();
    void validationLeavesTheEventLoopRunning();
    void cancelDuringValidationDropsTheAnswer();
    void keychainChoice_data();
    void keychainChoice();
    void fieldCountResizesWindow();
    void panelFitsItsPrompt_data();
    void panelFitsItsPrompt();
    void sheetEndsWhenItsWindowCloses();
    void windowsTakeInputAfterAModalRun_data();
    void windowsTakeInputAfterAModalRun();
};
