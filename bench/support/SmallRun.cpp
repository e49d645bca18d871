/*
 * Looks the variable up on each call; just the exact text "1" turns small runs on.
 */
#include "bench/support/SmallRun.h"

#include <QByteArray>
#include <QtGlobal>

bool isSmallRun()
{
    return qgetenv("TL_BENCH_SMALL") == "1";
}
