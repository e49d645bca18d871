#pragma once

#include <functional>

// Runs the event loop asleep until done() holds or the limit passes, and returns the seconds it
// took. processEvents with a time limit never sleeps: a benchmark waiting that way spins on a
// core that the work it measures needs. done() is looked at every couple of milliseconds.
double waitInEventLoopUntil(const std::function<bool()> &done, int limitMilliseconds);
