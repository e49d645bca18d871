/*
 * Declares the Qt Test slots for borderless buttons, covering presses, colours, menus and text;
 * each _data slot supplies the rows that its namesake runs through once per row.
 */
#pragma once

#include <QObject>

class TLBorderlessButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickVersusLongPress_data();
    void clickVersusLongPress();
    void holdingSendsTrackingActionThenEnd();
    void withoutEndActionPressIsGivenUpOutside();
    void withOnlyAnActionAClickSendsIt_data();
    void withOnlyAnActionAClickSendsIt();
    void darkPanelImages_data();
    void darkPanelImages();
    void desktopWithItsOwnDarkLookKeepsStyle();
    void menuPopsUpAtTopRightCorner();
    void withoutImageShowsItsText();
};
