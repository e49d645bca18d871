#pragma once

// The store's insides, shared by ObjectStore and StoredObject only.

#include "Platform/Store/EntityDescription.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/SqliteDatabase.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class ObjectStore::Private
{
public:
    struct EntityState
    {
        QHash<qint64, StoredObjectPtr> objects;
        qint64 nextID = 1;
        bool allFetched = false;
        // The objects in the order of their numbers, made when a fetch needs it and dropped
        // whenever objects come or go, so that fetches in a row do not sort them again.
        std::optional<QList<StoredObjectPtr>> inOrder;
    };

    // The columns an entity's table holds after "id", in the order of reading and writing.
    struct Columns
    {
        QList<int> attributes;
        QList<int> toOne;
    };

    Private(ObjectStore *owner, std::shared_ptr<const StoreModel> storeModel);

    const Columns &columns(const EntityDescription &entity);
    // The value as the attribute keeps it (see StoredObject); no value stays none.
    static QVariant canonicalValue(const EntityDescription::Attribute &attribute, const QVariant &value);
    // The value of a column as read, or no value when it is not of the attribute's kind.
    QVariant decode(const EntityDescription &entity, int attribute, const QVariant &raw);
    // The same without reporting: why says what was wrong with a bad value. Safe on any thread.
    static QVariant decodedValue(const EntityDescription::Attribute &attribute,
                                 const ValueTransformer *transformer, const QVariant &raw, const char **why);
    const ValueTransformer *transformerOf(const EntityDescription::Attribute &attribute) const;
    void noteChanged(StoredObject &object);
    void loadToMany(StoredObject &object, int relationship);

    StoredObjectPtr makeObject(const EntityDescription &entity, qint64 id);
    // The texts of the row before, by column: a text that repeats row after row (a type, an
    // empty text) is shared rather than copied for each object.
    struct RecentText
    {
        QByteArray bytes;
        QString text;
        bool filled = false;
    };
    using RecentTexts = std::vector<RecentText>;
    // Attributes whose column held a value that reads as none, with why; reported on the main
    // thread when rows were read on another.
    using BadValues = std::vector<std::pair<int, const char *>>;
    // Safe on any thread once columns(entity) was called on the main thread, as long as
    // badValues is given.
    StoredObjectPtr objectFromRow(const EntityDescription &entity, const SqliteStatement &row,
                                  RecentTexts *recentTexts = nullptr, BadValues *badValues = nullptr);
    QString selectStatement(const EntityDescription &entity);
    bool readAll(const EntityDescription &entity, Error *error);
    // The rows of a large table read on several connections at once, in the order of their
    // numbers; false, with rows and badValues untouched, when that cannot be done here and now
    // (the caller then reads them itself).
    bool readAllInParallel(const EntityDescription &entity, QList<StoredObjectPtr> *rows,
                           BadValues *badValues);
    void undelete(const StoredObjectPtr &object);

    bool applyChanges(SqliteDatabase &target, const QString &path, Error *error);
    void markSaved();
    void reset();
    void reportBadValue(const EntityDescription &entity, const QString &attribute, const char *why);

    ObjectStore *q;
    std::shared_ptr<const StoreModel> model;
    std::unique_ptr<SqliteDatabase> db;
    QString uuid;
    QVariantMap metadata;
    bool metadataChanged = false;
    // The metadata as the store's file holds it; none when the table must be written anew.
    std::optional<QVariantMap> savedMetadata;
    QHash<QString, std::shared_ptr<const ValueTransformer>> transformers;
    QPointer<UndoManager> undoManager;
    QHash<QString, EntityState> entities;
    std::vector<StoredObjectPtr> changed;
    // The values the file holds of the attributes changed since the last save, by object and
    // attribute index; the objects are kept by changed.
    QHash<const StoredObject *, QHash<int, QVariant>> committedValues;
    QSet<QString> reportedBadValues;
    QHash<QString, Columns> entityColumns;
    // The threads that decode many values at once; the store's own, so that waiting for them
    // never waits for anyone else's work.
    QThreadPool decoders;
};

} // namespace platform
