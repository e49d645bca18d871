/*
 * Declares a Qt Test fixture: Qt calls the private slots as test functions, with init before and
 * cleanup after each, and a slot ending in _data fills the rows for its namesake.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLImageControllerSelectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cropKeepsTheZoomAndCropsNest();
    void uncropShowsTheWholeImageWithTheFormerCropSelected();
    void selectAllAndNone();
    void fixedRatioSelectionIsCentredAndConstrains_data();
    void fixedRatioSelectionIsCentredAndConstrains();
    void copyPutsTiffAndPngOfTheSizeOnScreen();
    void turnsAndMirrorsActAsSeen_data();
    void turnsAndMirrorsActAsSeen();
    void quarterTurnsExchangeTheContentSize();
    void windowStateCarriesCropSelectionAndFilter();
    void olderCropAndSelectionCountFromTheTop();
    void savingATurnedCropShowsTheSavedPictureAtOnce();

private:
    /* One folder for the whole run: deleted with this object. */
    QTemporaryDir m_folder;
};
