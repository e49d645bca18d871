/*
 * Declares the Qt Test slots for storing a browser window's state in a file's extended attributes.
 */
#pragma once

#include <QObject>

class TLBrowserWindowStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchAndFilterLiveInTheCompressedAttribute();
    void stateWithoutFilterRemovesTheFilterAttribute();
    void damagedAttributes();
    void stateWrittenAsADictionaryReadsBack();
    void stateThatCannotBeWrittenLeavesTheAttributesAlone();
};
