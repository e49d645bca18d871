/*
 * Names the notification test classes that make up one test program.
 */
#include "tests/Platform/Notifications/NotificationCenterTest.h"
#include "tests/Platform/Notifications/NotificationQueueTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(NotificationCenterTest, NotificationQueueTest)
