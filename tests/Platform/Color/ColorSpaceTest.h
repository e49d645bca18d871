/*
 * Declares the Qt Test cases covering ICC profiles and the platform's colour spaces.
 */
#pragma once

#include <QObject>

class ColorSpaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromICCProfile_data();
    void fromICCProfile();
    void genericGrayProfileIsWellFormed();
    void spacesWithoutProfiles();
    void genericRGBIsSRGB();
};
