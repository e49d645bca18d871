/*
 * Declares the QtTest slots that check printing of an image window, to the page and to PDF. A slot
 * ending in _data fills the table for the slot it is named after.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLImagePrintViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void placesThePictureOnThePage_data();
    void placesThePictureOnThePage();
    void drawsThePictureAsTheWindowShowsIt();
    void printsOnePageToPdf();
    void successfulPrintKeepsOptionsAndPageSetUp();
    void cancelledPrintKeepsNothing();
    void damagedPageSetUpFallsBackToTheSharedOne();
    void optionsSummaryAndPreview();
    void printCommandPrintsTheWindowToPdf_data();
    void printCommandPrintsTheWindowToPdf();
    void printsWithTheFactorySettings();

private:
    QTemporaryDir m_folder;
};
