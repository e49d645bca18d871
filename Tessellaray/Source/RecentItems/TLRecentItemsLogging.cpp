/*
 * Defines one logging category, which Qt's filter rules can switch by name.
 */
#include "Tessellaray/Source/RecentItems/TLRecentItemsLogging.h"

Q_LOGGING_CATEGORY(lcRecentItems, "tl.recentitems")
