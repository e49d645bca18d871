/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "Tessellaray/Source/Core/TLShortcutsAndSpeechService.h"

TLShortcutsAndSpeechService::~TLShortcutsAndSpeechService() = default;
