/*
 * Slots for the sheet tests; cleanup() clears stored frames after each test and data row.
 */
#pragma once

#include <QObject>

class TLSheetControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void buttonsEndTheSheet_data();
    void buttonsEndTheSheet();
    void aBurstOfChangesUpdatesThePreviewOnce();
    void aPreviewDueWhenTheSheetEndsNeverComes();
    void aKeptFrameComesBackAtItsSize();
};
