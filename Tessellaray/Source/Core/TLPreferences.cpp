/*
 * Passes preferences to the standard user defaults and converts on the way: integers are stored
 * with 64 bits and floats as doubles, and both are narrowed again on reading. The typed setters go
 * through setObject(), so its check covers every write.
 */
#include "Tessellaray/Source/Core/TLPreferences.h"

#include "Platform/Preferences/UserDefaults.h"

using platform::UserDefaults;

bool TLPreferences::boolForKey(const QString &key)
{
    return UserDefaults::standard().boolForKey(key);
}

qint32 TLPreferences::intForKey(const QString &key)
{
    // Keeps the low 32 bits instead of clamping: a stored 4294967297 reads as 1.
    return qint32(quint32(quint64(UserDefaults::standard().integerForKey(key))));
}

float TLPreferences::floatForKey(const QString &key)
{
    return float(UserDefaults::standard().doubleForKey(key));
}

QVariant TLPreferences::objectForKey(const QString &key)
{
    return UserDefaults::standard().objectForKey(key);
}

void TLPreferences::setBool(bool value, const QString &key)
{
    setObject(QVariant(value), key);
}

void TLPreferences::setInt(qint32 value, const QString &key)
{
    setObject(QVariant(qint64(value)), key);
}

void TLPreferences::setFloat(float value, const QString &key)
{
    // Widening a float to a double loses nothing.
    setObject(QVariant(double(value)), key);
}

void TLPreferences::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid() || value.isNull())
        return;
    UserDefaults::standard().setObject(value, key);
}

void TLPreferences::restoreDefaultValueForKey(const QString &key)
{
    UserDefaults::standard().removeObjectForKey(key);
}
