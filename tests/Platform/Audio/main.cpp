/*
 * Hands the PulseAudio volume test class to TL_TEST_MAIN to run.
 */
#include "tests/Platform/Audio/PulseSystemVolumeTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(PulseSystemVolumeTest)
