/*
 * Defines the logging category that browser messages are filtered by.
 */
#include "Tessellaray/Source/Browser/TLBrowserLogging.h"

Q_LOGGING_CATEGORY(lcBrowser, "tl.browser")
