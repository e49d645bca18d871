#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace platform {

class KeyedArchiver;
class KeyedUnarchiver;

// The classes keyed archives carry, one row each: how a value of the class is written as
// fields and read back. A value type joins the archives by getting a row here.
struct ArchivedClass
{
    // The class name written as "$classname"; callers allow a class by this name.
    QString name;
    // "$classes": the name and its bases, as the archive's readers expect them.
    QStringList classes;
    // Other "$classname" values read as this class (the mutable variants).
    QStringList alsoReads;
    bool (*handles)(const QVariant &value);
    void (*encode)(const QVariant &value, KeyedArchiver &archiver);
    // Nothing (after KeyedUnarchiver::fail or a failed decode call) when the fields are wrong.
    std::optional<QVariant> (*decode)(KeyedUnarchiver &unarchiver);
};

class ArchivedClasses
{
public:
    // Strings, numbers, booleans and data: an archive keeps them as themselves, with no class.
    static bool isStoredInPlace(const QVariant &value);
    static const ArchivedClass *forValue(const QVariant &value);
    // By a "$classname" as an archive gives it; nullptr for a class without a row.
    static const ArchivedClass *forArchivedName(const QString &className);
};

} // namespace platform
