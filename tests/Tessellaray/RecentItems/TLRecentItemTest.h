/*
 * Declares a Qt Test class in which each _data slot supplies the rows for its namesake test.
 */
#pragma once

#include <QObject>

class TLRecentItemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void infoLine_data();
    void infoLine();
    void derivedTexts();
    void restorableState_data();
    void restorableState();
    void thumbnailTakesFilterAndTurn();
    void purgeKeepsAvailabilityWithNewID();
};
