/*
 * Qt Test runs these private slots, taking rows from the one ending in _data.
 */
#pragma once

#include <QObject>

class TLCrashHandlerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crashLeavesBacktraceAndStartsReporter_data();
    void crashLeavesBacktraceAndStartsReporter();
    void withoutReporterNothingIsInstalled();
};
