/*
 * Declares the slots that Qt Test runs in order; missingItemIcons runs once for each row from
 * missingItemIcons_data.
 */
#pragma once

#include <QObject>

class TLPathItemsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void equalNamesGetTheirFolders();
    void namesWithEqualFoldersClimbFurther();
    void trashedNameShowsTheTrash();
    void missingItemIcons_data();
    void missingItemIcons();
    void disabledTitlesAreGreyAndFaint();
    void callingAgainGivesTheSameTitles();
};
