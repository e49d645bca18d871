/*
 * Declares the toolbar tests, run by Qt Test as private slots, with init and cleanup around each
 * of them.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLImageToolbarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void toolbarHoldsTheImageGroups();
    void groupsSendTheCommandOfTheirTag_data();
    void groupsSendTheCommandOfTheirTag();
    void optionKeyAsksForAZoomOrFillsTheScreen();
    void optionKeySwapsTheTransformGroup();
    void navigationGroupNeedsAFile();
    void infoItemWaitsForTheInfoPopover();
    void selectItemOffersTheFixedRatios();
    void pageMenuListsThePagesOfTheMainWindow_data();
    void pageMenuListsThePagesOfTheMainWindow();

private:
    /* Shared by all tests of the object and removed with it, so files written by one test stay
       until the end. */
    QTemporaryDir m_folder;
};
