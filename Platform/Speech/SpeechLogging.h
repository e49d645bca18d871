/*
 * Declares the speech logging category for the sources that log to it.
 */
#pragma once

#include <QLoggingCategory>

namespace platform {

Q_DECLARE_LOGGING_CATEGORY(lcSpeech)

} // namespace platform
