/*
 * Declares the Qt Test slots for folder URLs and application file types.
 */
#pragma once

#include <QObject>

class TLURLTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardFolders();
    void applicationsThatAcceptImagesOrMovies_data();
    void applicationsThatAcceptImagesOrMovies();
};
