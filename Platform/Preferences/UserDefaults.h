#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace platform {

// The program's preferences: a persistent domain kept in a property-list file and a
// registration domain of factory values that answers for every key the user never set.
//
// The persistent file is written atomically, shortly after a change (on the next turn of the
// event loop, so a burst of changes is one write) and at the latest when the object goes or
// synchronize() is called. A persistent file that cannot be read is moved aside, with a log
// line, and the program starts from the factory values: nothing is silently overwritten.
//
// Values are property-list values (see PropertyList). Reads and writes may come from any
// thread; observers are called on the thread that made the change, after it is made.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    using Observer = std::function<void(const QVariant &newValue)>;

    // The program's own defaults: domain Bundle::identifier(), kept in
    // $XDG_CONFIG_HOME/tessellaray/<identifier>.plist.
    static UserDefaults &standard();
    static QString standardFilePath();

    UserDefaults(const QString &domainName, const QString &filePath, QObject *parent = nullptr);
    ~UserDefaults() override;

    QString domainName() const { return m_domainName; }
    QString filePath() const { return m_filePath; }

    // Adds the values to the registration domain, replacing registered values of the same keys.
    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registrationDomain() const;

    // The stored value, else the registered one, else an invalid QVariant.
    QVariant objectForKey(const QString &key) const;
    // Numbers and the texts "YES", "true" and numbers count; anything else is false / 0.
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;

    // Stores the value in the persistent domain; an invalid QVariant removes the key. A value
    // the preferences file cannot hold (see PropertyList::write) is a broken precondition: it
    // is refused and logged, and the key keeps its value.
    void setObject(const QVariant &value, const QString &key);
    void removeObjectForKey(const QString &key);

    // The persistent domain as a whole. Only this object's own domain is kept; other names
    // have no domain here. A domain the file cannot hold is refused as setObject() refuses.
    QVariantMap persistentDomainForName(const QString &name) const;
    void setPersistentDomain(const QVariantMap &domain, const QString &name);

    // Writes pending changes now; false (and a log line) when the file could not be written.
    [[nodiscard]] bool synchronize();

    // Calls the observer whenever the value objectForKey() gives for the key changes, until
    // the owner is destroyed or the observer removed.
    void addObserver(QObject *owner, const QString &key, const Observer &observer);
    void removeObserver(QObject *owner, const QString &key = QString());

private:
    struct Observation
    {
        quint64 id = 0;
        QPointer<QObject> owner;
        QString key;
        Observer observer;
    };

    void load();
    static bool isStorable(const QVariant &value, const QString &what);
    void scheduleWrite();
    QVariant effectiveValue(const QString &key) const; // caller holds m_mutex
    // Runs the change, then calls the observers of the given keys (all observed keys when
    // empty) whose value changed.
    void change(const QStringList &keys, const std::function<void()> &mutation);

    const QString m_domainName;
    const QString m_filePath;
    mutable QMutex m_mutex;
    QVariantMap m_registration;
    QVariantMap m_persistent;
    bool m_dirty = false;
    bool m_writeScheduled = false;
    bool m_writable = true;
    QList<Observation> m_observations;
    quint64 m_nextObservationId = 1;
};

} // namespace platform
