/*
 * Makes one test program of the volume, mount watcher and trash tests.
 */
#include "tests/Platform/Volumes/MountWatcherTest.h"
#include "tests/Platform/Volumes/TrashTest.h"
#include "tests/Platform/Volumes/VolumeTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(VolumeTest, MountWatcherTest, TrashTest)
