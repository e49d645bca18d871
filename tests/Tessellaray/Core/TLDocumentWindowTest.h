/*
 * Declares the Qt Test slots for closing, constraining, full screen and main-window changes of
 * document windows, with cleanup run after each test function.
 */
#pragma once

#include <QObject>

class TLDocumentWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void closeButtonModifiers_data();
    void closeButtonModifiers();
    void windowManagerCloseClosesTheDocument();
    void constrainFrameRect_data();
    void constrainFrameRect();
    void toggleFullScreenAnnouncesFirst();
    void fullScreenKeysAndMenuTitle();
    void bringingAWindowForwardAnnouncesTheMainWindowChange();
};
