/*
 * Declares the slots that Qt Test runs, summaries_data feeding summaries.
 */
#pragma once

#include <QObject>

class TLCompactPropertiesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summaries_data();
    void summaries();
    void aGroupLevelOnlyLosesEmptyGroups();
};
