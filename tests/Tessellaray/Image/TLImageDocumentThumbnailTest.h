/*
 * Declares Qt Test cases for document thumbnails, which share one temporary folder that is removed
 * together with the test object that owns it.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLImageDocumentThumbnailTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitsTheThumbnailSquare_data();
    void fitsTheThumbnailSquare();
    void cropRendersAgainTurningDoesNot();
    void noThumbnailOutsideTheRecentItems();
    void madeOnceAfterTheFirstPaint();
    void largePicturesAreReducedOffTheMainThread();
    void slideshowGetsTheCroppedPicture();

private:
    QTemporaryDir m_folder;
};
