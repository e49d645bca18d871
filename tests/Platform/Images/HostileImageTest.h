/*
 * Declares the Qt Test slots for damaged and oversized picture data; Qt Test runs them in the
 * order written here.
 */
#pragma once

#include <QObject>

class HostileImageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /* Not a test itself: Qt Test calls it to fill the rows for badInput. */
    void badInput_data();
    void badInput();
    void hugeImagesAreRefusedBeforeDecoding();
    void validationFindsWhatWouldNotDecode_data();
    void validationFindsWhatWouldNotDecode();
    void jpegStructure_data();
    void jpegStructure();
    void jpegReadableLength_data();
    void jpegReadableLength();
    void picturesBeforeAHugeHole_data();
    void picturesBeforeAHugeHole();
    void jpegCutShortAndPadded_data();
    void jpegCutShortAndPadded();
    void pdfCrossReferenceAtEnd_data();
    void pdfCrossReferenceAtEnd();
    void mutatedFiles();
};
