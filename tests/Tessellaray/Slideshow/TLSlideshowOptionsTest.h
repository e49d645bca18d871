/*
 * Declares the options tests as private slots for Qt Test, which calls init() before each test and
 * each data row; a slot ending in _data supplies rows to its namesake.
 */
#pragma once

#include <QObject>

class TLSlideshowOptionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void outOfRangeValuesTakeFactoryValues_data();
    void outOfRangeValuesTakeFactoryValues();
    void missingTimeStaysMissing();
    void moviesBecomeVideoAndCustomTypesArePicturesOrVideo();
    void timeBetweenItemsObserverHearsChanges();
    void defaultsResetTheFolderFilter();
    void browserDefaults();
    void writeBackMergesTheRunIntoStoredOptions();
    void writeBackKeepsStoredSortingAndOneShotPlayMode();
};
