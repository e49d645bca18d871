/*
 * Declares a Qt Test class whose private slots are run by name through Qt's meta-object system, so
 * a slot's spelling and its place in this section decide whether it runs. There is no init or
 * cleanup slot and no member, so a test shares nothing with the others through this object.
 */
#pragma once

#include <QObject>

class TLImageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /* Qt Test calls a slot ending in _data first, to fill a table, and then runs the slot of the
       same name once for each row. Renaming one of a pair without the other breaks that link. */
    void loadsEveryImageOfAFile_data();
    void loadsEveryImageOfAFile();
    void singleImageKeepsNoReference();
    void unreadableSourcesGiveNoImage_data();
    void unreadableSourcesGiveNoImage();
    void cropsNestAndReset();
    void resolutionDefaultsTo72_data();
    void resolutionDefaultsTo72();
    void orientationsRenderUpright_data();
    void orientationsRenderUpright();
    void rendersHonourTransformCropAndFilter_data();
    void rendersHonourTransformCropAndFilter();
    void copyKeepsItsOwnCropAndFilter();
    void screenRenderFitsTheBackingStore();
    void encodesEachTypeInItsLayout_data();
    void encodesEachTypeInItsLayout();
    void encodingCarriesMetadataWithoutOrientation();
    void tiffCompressionIsOneOfThree_data();
    void tiffCompressionIsOneOfThree();
    void tiffSaveKeepsTheResolutionAndItsUnit_data();
    void tiffSaveKeepsTheResolutionAndItsUnit();
    void largeSavesStreamTheSameFile_data();
    void largeSavesStreamTheSameFile();
    void largeSavesStopWhenAsked();
    void thumbnailsComeAtTheAskedSize();
    void damagedFilesGiveNoImage_data();
    void damagedFilesGiveNoImage();
    void failedRendersGiveNothing();
    void fullSizeRendersKeepNoWholeCopy();
    void smallerRendersReduceWhileDecoding();
    void drawingThroughAShrinkingPainterRendersItsPixels();
    void largePicturesDecodeOnAWorker_data();
    void largePicturesDecodeOnAWorker();
    void largePicturesAreCheckedByTheirFirstDecode_data();
    void largePicturesAreCheckedByTheirFirstDecode();
    void headerFailuresAreRefusedAtOnce();
};
