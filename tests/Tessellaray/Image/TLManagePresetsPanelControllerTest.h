/*
 * Declares the tests of the preset list panel, with a cleanup slot that Qt Test runs after each of
 * them.
 */
#pragma once

#include <QObject>

class TLManagePresetsPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void draggedRowsMoveAsOneBlock_data();
    void draggedRowsMoveAsOneBlock();
    void dropsGoBetweenRowsOfTheSameTable();
    void runShowsPreviewsAndAnswersTheEditedPresets();
    void cancelAnswersNothing();
};
