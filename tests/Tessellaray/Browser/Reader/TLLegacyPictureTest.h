/*
 * Declares the Qt Test slots that check pictures in resource forks, whole and damaged.
 */
#pragma once

#include <QObject>

class TLLegacyPictureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jpegInsidePictures_data();
    void jpegInsidePictures();
    void forkBesideTheFile();
    void forkInTheAttribute();
    void damagedForks_data();
    void damagedForks();
};
