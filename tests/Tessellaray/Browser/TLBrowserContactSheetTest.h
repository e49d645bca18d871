/*
 * Declares a Qt Test class whose initTestCase runs once, before the contact sheet tests and their
 * data rows.
 */
#pragma once

#include <QObject>

class TLBrowserContactSheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pagesAndSizes_data();
    void pagesAndSizes();
    void firstPageDrawsHeaderAndCells();
    void drawingLeavesThumbnailsAsTheyWere();
    void encodesAsTheTypeSays();
    void writesPagesWithPathsAndStopsAtAFailure();
};
