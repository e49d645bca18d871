/*
 * Declares the slots Qt Test runs; the one ending in _data fills the table for its namesake.
 */
#pragma once

#include <QObject>

class ArrayControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrangesByFilterAndSort();
    void selectionFollowsObjectsAcrossRearranging();
    void contentEditsKeepSelection();
    void selectionIndexesAreBoundedAndSignalledOnChange();
    void listenersSeeTheNewStateWhenTold_data();
    void listenersSeeTheNewStateWhenTold();
};
