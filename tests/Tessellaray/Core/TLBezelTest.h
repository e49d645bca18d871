/*
 * Declares the Qt Test slots for both bezels; init puts up fake screens before each test row,
 * cleanup removes them, and _data slots feed rows to their namesakes.
 */
#pragma once

#include <QObject>

class TLBezelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void imageBezelSize_data();
    void imageBezelSize();
    void textBezelIsLightTextWithMargins();
    void textBezelFitsItsWindow_data();
    void textBezelFitsItsWindow();
    void centresInMenuBarScreenWithoutWindow();
    void secondShowReplacesFirstAndRestartsTimer();
    void fadeEndsOffScreen();
    void fadeWithoutAlphaHidesAtOnce();
    void neverTakesFocusOrClicks();
    void openBezelFollowsPointUntilHidden();
};
