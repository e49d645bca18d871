/*
 * Defines the logging category that the speech code reports through.
 */
#include "Platform/Speech/SpeechLogging.h"

namespace platform {

Q_LOGGING_CATEGORY(lcSpeech, "tl.platform.speech")

} // namespace platform
