#pragma once

#include <QString>
#include <QVariant>

// Reading and writing the program's preferences (the standard user defaults). Stored values
// win over the factory values of the "Defaults" resource.
class TLPreferences
{
public:
    TLPreferences() = delete;

    static bool boolForKey(const QString &key);
    // Cut to 32 bits, as the stored integers of every reader are.
    static qint32 intForKey(const QString &key);
    static float floatForKey(const QString &key);
    // An invalid QVariant when the key has no value.
    static QVariant objectForKey(const QString &key);

    static void setBool(bool value, const QString &key);
    static void setInt(qint32 value, const QString &key);
    static void setFloat(float value, const QString &key);
    // An invalid value changes nothing: the stored value stays. restoreDefaultValueForKey()
    // brings the factory value back.
    static void setObject(const QVariant &value, const QString &key);
    static void restoreDefaultValueForKey(const QString &key);
};
