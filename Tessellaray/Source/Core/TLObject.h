#pragma once

class QObject;

// Observers of a derived property re-read it when told it changed.
class TLObject
{
public:
    // Emits the change signal of the object's property named `key`, whether or not its value
    // changed. False when there is no such property or it has no change signal.
    static bool triggerChangeNotificationForDependentKey(QObject *object, const char *key);
};
