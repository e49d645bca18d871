#pragma once

// True in a small run (TL_BENCH_SMALL=1, set by bench/check-small.sh as the tests run it): a
// benchmark then works on a few small files for a few seconds, to show that it still runs to
// its end and prints its figures. Those figures measure nothing, and no aim is checked.
bool isSmallRun();
