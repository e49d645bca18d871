/*
 * Declares a Qt Test class in which a _data slot fills a table and the test of the same name runs
 * once per row, so both names must match.
 */
#pragma once

#include <QObject>

class ImageSourceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orientation_data();
    void orientation();
    void multipleImages_data();
    void multipleImages();
    void colourAndResolutionProperties();
    void jfifHeader_data();
    void jfifHeader();
    void thumbnailSizes_data();
    void thumbnailSizes();
    void files();
    void typesToldByTheirFirstBytes_data();
    void typesToldByTheirFirstBytes();
    void tiffResolutionUnits_data();
    void tiffResolutionUnits();
    void iptcTextEncodings_data();
    void iptcTextEncodings();
};
