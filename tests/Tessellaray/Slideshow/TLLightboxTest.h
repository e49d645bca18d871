/*
 * Declares the lightbox tests as private slots, which Qt Test finds through the meta-object
 * system; init and cleanup run around each test and around each row that a _data slot supplies.
 */
#pragma once

#include <QObject>

class TLLightboxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void laysOutWindowsToFitTheScreen_data();
    void laysOutWindowsToFitTheScreen();
    void showsDocumentWindowsInWindowMenuOrder_data();
    void showsDocumentWindowsInWindowMenuOrder();
    void choosingAThumbnailBringsItsWindowFront_data();
    void choosingAThumbnailBringsItsWindowFront();
    void followsClosingWindows();
    void redrawsChangedThumbnails();
    void closesWhenTheKeyWindowChanges_data();
    void closesWhenTheKeyWindowChanges();
    void contextMenuActsOnTheDocumentWindow();
    void marksPlayingMovies();
};
