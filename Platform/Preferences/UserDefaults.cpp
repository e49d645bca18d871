/*
 * Holds preferences in two layers: stored values, which are loaded from and saved to a property
 * list file, and registered defaults, which live in memory and answer for keys without a stored
 * value. The typed getters read through objectForKey(). Setters and registerDefaults() pass
 * through change(), which alters the maps under the mutex and then calls observers whose effective
 * value differs. Setters also mark the store dirty and call scheduleWrite(), which can gather a
 * burst of changes into one synchronize(). The mutex is released before observers are called and
 * before the file is written.
 */
#include "Platform/Preferences/UserDefaults.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Errors/Precondition.h"
#include "Platform/Values/PropertyList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDefaults, "tl.platform.defaults")

namespace platform {

UserDefaults &UserDefaults::standard()
{
    // Created on first use and never deleted, so the destructor does not save this one; changes
    // still pending at exit need a call of synchronize().
    static UserDefaults *instance = new UserDefaults(Bundle::identifier(), standardFilePath());
    return *instance;
}

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/tessellaray/") + Bundle::identifier() + QStringLiteral(".plist");
}

UserDefaults::UserDefaults(const QString &domainName, const QString &filePath, QObject *parent)
    : QObject(parent), m_domainName(domainName), m_filePath(filePath)
{
    load();
}

UserDefaults::~UserDefaults()
{
    // A file that cannot be written was said in the log; nothing is left to try it again.
    static_cast<void>(synchronize());
}

void UserDefaults::load()
{
    // No file is the normal state of a first start: the store stays empty and writable.
    if (!QFileInfo::exists(m_filePath))
        return;
    QString error;
    const QVariant contents = PropertyList::readFile(m_filePath, &error);
    if (contents.typeId() == QMetaType::QVariantMap) {
        m_persistent = contents.toMap();
        return;
    }
    if (error.isEmpty())
        error = QStringLiteral("it does not hold a dictionary");

    const QString aside = m_filePath + QStringLiteral(".unreadable-")
                          + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Moving the file away keeps the next save from overwriting it. QFile::rename() does not
    // replace an existing file, so a name already taken counts as a failure.
    if (QFile::rename(m_filePath, aside)) {
        qCWarning(lcDefaults, "The preferences file %s could not be read (%s); it was moved to %s "
                              "and the factory settings apply.",
                  qUtf8Printable(m_filePath), qUtf8Printable(error), qUtf8Printable(aside));
    } else {
        // The file is still in place; this makes synchronize() refuse to write over it.
        m_writable = false;
        qCWarning(lcDefaults, "The preferences file %s could not be read (%s) nor moved aside; "
                              "the factory settings apply and changes will not be saved.",
                  qUtf8Printable(m_filePath), qUtf8Printable(error));
    }
}

// Merges into earlier registrations, a later value replacing an earlier one for the same key. The
// store is not marked dirty, because registered values do not go into the file.
void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    change({}, [&] {
        for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
            m_registration.insert(it.key(), it.value());
    });
}

QVariantMap UserDefaults::registrationDomain() const
{
    QMutexLocker locker(&m_mutex);
    return m_registration;
}

// Takes no lock: the caller must hold m_mutex, as objectForKey() and change() do. The presence of
// the key decides, so a stored 0 or empty string still wins over a registered value.
QVariant UserDefaults::effectiveValue(const QString &key) const
{
    const auto stored = m_persistent.constFind(key);
    if (stored != m_persistent.constEnd())
        return *stored;
    return m_registration.value(key);
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return effectiveValue(key);
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0
            || text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
    }
    // Anything else is judged as a number: "1" and 0.5 are true, while "no" does not parse, gives
    // 0 and is false.
    return doubleForKey(key) != 0.0;
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Read directly, because the detour through a double would lose digits above 2^53.
        return value.toLongLong();
    default: {
        // Reals and numeric texts are cut towards zero; what does not fit is no number.
        const double number = doubleForKey(key);
        // -2.7 gives -2 and "1e30" gives 0. The bounds lie just inside the qint64 range, about
        // 9.22e18, beyond which the cast would be undefined; NaN fails the tests and gives 0 as
        // well.
        return number > -9.2e18 && number < 9.2e18 ? qint64(number) : 0;
    }
    }
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString().trimmed().toDouble();
    default:
        return 0.0;
    }
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // Numbers are not turned into text: a stored 5 gives the null string.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Whether the persistent file can hold the value; a value it cannot hold would make every later
// save fail, losing every other change too.
bool UserDefaults::isStorable(const QVariant &value, const QString &what)
{
    QString error;
    // Writes the value on trial and discards the output; an empty result is the sign of failure.
    if (!PropertyList::write(value, PropertyList::Format::Xml, &error).isEmpty())
        return true;
    Precondition::fail(lcDefaults(), QStringLiteral("%1 is refused, the preferences cannot hold it: %2").arg(what, error));
    return false;
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    // An invalid value means removal, so there is nothing to check.
    if (value.isValid() && !isStorable(value, QStringLiteral("The value for %1").arg(key)))
        return;
    change({key}, [&] {
        if (value.isValid())
            m_persistent.insert(key, value);
        else
            m_persistent.remove(key);
        m_dirty = true;
    });
    scheduleWrite();
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    setObject(QVariant(), key);
}

QVariantMap UserDefaults::persistentDomainForName(const QString &name) const
{
    QMutexLocker locker(&m_mutex);
    return name == m_domainName ? m_persistent : QVariantMap();
}

void UserDefaults::setPersistentDomain(const QVariantMap &domain, const QString &name)
{
    if (name != m_domainName) {
        qCWarning(lcDefaults, "No preferences domain %s here", qUtf8Printable(name));
        return;
    }
    if (!isStorable(domain, QStringLiteral("The preferences domain %1").arg(name)))
        return;
    // The empty key list makes change() look at all observers, as any key may gain, lose or change
    // its value here. Keys absent from the new domain fall back to their registered value.
    change({}, [&] {
        m_persistent = domain;
        m_dirty = true;
    });
    scheduleWrite();
}

void UserDefaults::scheduleWrite()
{
    {
        QMutexLocker locker(&m_mutex);
        // Three changes in one event handler queue one write; the flag is tested and set under one
        // lock, so two threads cannot both queue.
        if (m_writeScheduled)
            return;
        m_writeScheduled = true;
    }
    // Without an event loop to wait for, write at once. A write that fails is said in the log
    // and leaves the changes pending, for the next change or synchronize() to write.
    if (!QCoreApplication::instance() || thread() != QCoreApplication::instance()->thread()
        || !thread()->eventDispatcher()) {
        static_cast<void>(synchronize());
        return;
    }
    // Runs later on this object's thread, whichever thread made the change. Qt drops the call if
    // the object is destroyed first, and the destructor then writes instead.
    QMetaObject::invokeMethod(this, [this] { static_cast<void>(synchronize()); }, Qt::QueuedConnection);
}

bool UserDefaults::synchronize()
{
    QVariantMap contents;
    {
        QMutexLocker locker(&m_mutex);
        // Both flags are cleared in the same locked section that takes the copy, so a change made
        // while the file is being written marks the store dirty again and schedules a write of its
        // own.
        m_writeScheduled = false;
        if (!m_dirty)
            return true;
        if (!m_writable)
            return false;
        contents = m_persistent;
        m_dirty = false;
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QString error;
    if (PropertyList::writeFile(contents, m_filePath, PropertyList::Format::Xml, &error))
        return true;
    qCWarning(lcDefaults, "The preferences could not be saved to %s: %s", qUtf8Printable(m_filePath),
              qUtf8Printable(error));
    QMutexLocker locker(&m_mutex);
    m_dirty = true;
    return false;
}

void UserDefaults::addObserver(QObject *owner, const QString &key, const Observer &observer)
{
    if (!owner || !observer)
        return;
    QMutexLocker locker(&m_mutex);
    // The id lets change() recognise this very entry later, even when one owner watches a key
    // twice.
    m_observations.append({m_nextObservationId++, owner, key, observer});
}

// An empty key removes all observations of the owner; entries whose owner is gone are dropped
// along the way.
void UserDefaults::removeObserver(QObject *owner, const QString &key)
{
    QMutexLocker locker(&m_mutex);
    m_observations.removeIf([&](const Observation &observation) {
        return observation.owner.isNull()
               || (observation.owner == owner && (key.isEmpty() || observation.key == key));
    });
}

// Records the effective value for each matching observer and applies the mutation in one locked
// section, then compares again and calls the observers one at a time. An empty key list stands for
// all keys.
void UserDefaults::change(const QStringList &keys, const std::function<void()> &mutation)
{
    QList<Observation> watching;
    QList<QVariant> before;
    {
        QMutexLocker locker(&m_mutex);
        m_observations.removeIf([](const Observation &observation) { return observation.owner.isNull(); });
        for (const Observation &observation : std::as_const(m_observations)) {
            if (keys.isEmpty() || keys.contains(observation.key)) {
                watching.append(observation);
                before.append(effectiveValue(observation.key));
            }
        }
        mutation();
    }
    for (qsizetype i = 0; i < watching.size(); ++i) {
        const Observation &observation = watching.at(i);
        QVariant now;
        {
            QMutexLocker locker(&m_mutex);
            // An observer may remove another one, or destroy its owner, while we call them.
            const bool stillObserving = std::any_of(
                m_observations.cbegin(), m_observations.cend(),
                [&](const Observation &current) { return current.id == observation.id; });
            if (!stillObserving || observation.owner.isNull())
                continue;
            // Read anew for each observer, as an earlier one may have changed the value again.
            now = effectiveValue(observation.key);
        }
        // Storing an equal value, or registering a default for a key that has a stored one, ends
        // here without a call.
        if (now == before.at(i))
            continue;
        // Called without the mutex, so the observer may use this object, and on the thread that
        // made the change.
        observation.observer(now);
    }
}

} // namespace platform
