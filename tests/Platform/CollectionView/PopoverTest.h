/*
 * Declares the Popover tests as private slots that Qt Test runs.
 */
#pragma once

#include <QObject>

class PopoverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensBesideItsAnchorWithTheArrowTowardIt();
    void escapeClosesOnce();
    void surroundingsTakeTheWindowBackgroundWithoutAlpha();
};
