/*
 * Answers for Caps Lock from a recorded copy of the flags, and for Shift, Option and Command from
 * the event monitor at the time of the call.
 */
#include "Tessellaray/Source/Core/TLModifierKeys.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Events/EventMonitor.h"

namespace {

quint64 recordedFlags = 0;

bool currentFlag(quint32 flag)
{
    return platform::EventMonitor::currentModifierFlags() & flag;
}

} // namespace

void RecordModifierFlags()
{
    const quint32 flags = platform::EventMonitor::currentModifierFlags();
    // A numeric-pad event leaves the earlier record in place, so Caps Lock keeps its last recorded
    // state.
    if (!(flags & platform::ModifierNumericPad))
        recordedFlags = flags;
}

bool IsCapsLockOn()
{
    return recordedFlags & platform::ModifierCapsLock;
}

bool IsShiftKeyDown()
{
    return currentFlag(platform::ModifierShift);
}

bool IsOptionKeyDown()
{
    return currentFlag(platform::ModifierOption);
}

bool IsCommandKeyDown()
{
    return currentFlag(platform::ModifierCommand);
}
