/*
 * Declares two data-driven tests, one for intact PNGs and one for broken chunk structures.
 */
#pragma once

#include <QObject>

class PngMetadataExcerptTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void metadataReadsAsFromTheWholeFile_data();
    void metadataReadsAsFromTheWholeFile();
    void brokenChunksLeaveTheWholeFileToTheReader_data();
    void brokenChunksLeaveTheWholeFileToTheReader();
};
