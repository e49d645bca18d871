/*
 * Defines lcStore, the logging category passed along with failed store preconditions.
 */
#include "Platform/Store/StoreLogging.h"

namespace platform {

Q_LOGGING_CATEGORY(lcStore, "tl.platform.store")

} // namespace platform
