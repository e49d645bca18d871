/*
 * Qt Test runs these private slots in the order declared, with cleanup() after each; the _data()
 * slots feed their namesakes.
 */
#pragma once

#include <QObject>

class TLFolderPopoverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void columnsAndRows_data();
    void columnsAndRows();
    void sizesItselfForTheScreen_data();
    void sizesItselfForTheScreen();
    void asksForVisibleThumbnailsFirst();
    void opensTheChosenFile();
    void reachedThroughThePopoverService();
    void closedBeforeItsFolderWasWalked();
};
