/*
 * Declares the tests for screen coordinates and window frames.
 */
#pragma once

#include <QObject>

class ScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void convertsBetweenYUpAndQt_data();
    void convertsBetweenYUpAndQt();
    void windowFrameIsYUp();
};
