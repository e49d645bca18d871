/*
 * Qt Test slots, where each _data slot supplies rows for its namesake.
 */
#pragma once

#include <QObject>

class TLMovieExportPresetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dimensions_data();
    void dimensions();
    void bitrateAndFileSize_data();
    void bitrateAndFileSize();
};
