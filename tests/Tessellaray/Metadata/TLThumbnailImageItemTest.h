/*
 * Declares the Qt Test cases for single thumbnail cells. The two slots ending in _data supply rows
 * to their namesakes.
 */
#pragma once

#include <QObject>

class TLThumbnailImageItemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellDrawing_data();
    void cellDrawing();
    void partsFollowTheProvider();
    void ribbonOnlyWhileSettingsDrawRibbons();
    void missingFileIsOutlined();
    void highlightFollowsTheSelectionAboutToHappen();
    void badThumbnails_data();
    void badThumbnails();
    void longAndRightToLeftNamesStayInTheirLine();
};
