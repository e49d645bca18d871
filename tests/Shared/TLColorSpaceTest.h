/*
 * Declares the Qt Test slots, with colorSpaceForImage_data supplying the rows for
 * colorSpaceForImage.
 */
#pragma once

#include <QObject>

class TLColorSpaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharedSpaces();
    void colorSpaceForImage_data();
    void colorSpaceForImage();
};
