/*
 * Defines the logging category through which messages can be filtered as "tl.commands".
 */
#include "Tessellaray/Source/Commands/TLCommandsLogging.h"

Q_LOGGING_CATEGORY(lcCommands, "tl.commands")
