/*
 * Declares the Qt Test slots that check lookups of functions in libraries loaded while running.
 */
#pragma once

#include <QObject>

class DeferredLibraryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unavailableSymbolsAreNull_data();
    void unavailableSymbolsAreNull();
    void findsTheLibrarysOwnFunctionNotTheProgramsStandIn();
    void loadsAheadOnAnotherThread();
};
