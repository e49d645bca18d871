/*
 * Declares the screen lookup tests, whose cleanup slot runs after each test.
 */
#pragma once

#include <QObject>

class TLScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void findsScreensByVisibleFrame();
    void quickDrawScreenRectTurnsOverItsScreen_data();
    void quickDrawScreenRectTurnsOverItsScreen();
};
