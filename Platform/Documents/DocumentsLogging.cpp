/*
 * Defines the Qt logging category that filter rules address as "tl.platform.documents".
 */
#include "Platform/Documents/DocumentsLogging.h"

namespace platform {

Q_LOGGING_CATEGORY(lcDocuments, "tl.platform.documents")

} // namespace platform
