/*
 * Qt Test runs init and cleanup around each test, and typingKeywords once for every row of
 * typingKeywords_data.
 */
#pragma once

#include <QObject>

class TLKeywordsPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typingKeywords_data();
    void typingKeywords();
    void statesFollowTheFrontBrowser();
    void doubleClickAssignsToTheSelection();
    void removingAKeywordInUseAsksFirst();
    void draggingRowsReorders();
};
