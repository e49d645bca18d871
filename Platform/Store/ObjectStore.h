#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Store/FetchRequest.h"
#include "Platform/Store/StoredObject.h"

#include <QObject>
#include <QVariantMap>

#include <memory>

namespace platform {

class StoreModel;
class UndoManager;
class ValueTransformer;

// An object store on SQLite: one table per entity with a column per attribute, join tables
// for to-many relationships, and a "metadata" table of keys and binary property-list values
// that other programs can read with plain SQLite.
//
// A new store lives in memory until it is first written. Objects are read from the file when
// a fetch asks for them and kept while the store is open; changes stay in memory until
// save(), which writes them into the store's own file in one transaction (a crash or kill
// during it leaves the last saved state), or writeCopy(), which copies the file through
// SQLite's backup interface and adds the changes to the copy.
//
// Value transformers belong to the store: attributes name them, and each store resolves the
// names through its own table, so two stores never share a key.
//
// Main thread only.
class ObjectStore : public QObject
{
    Q_OBJECT

public:
    // Keys of the metadata the store keeps itself.
    static const QString modelIdentifierKey; // "StoreModel"
    static const QString uuidKey;            // "StoreUUID"
    static const QString schemaVersionKey;   // "SchemaVersion"

    // A new, empty store in memory with a fresh UUID. The model must be valid.
    explicit ObjectStore(std::shared_ptr<const StoreModel> model, QObject *parent = nullptr);
    ~ObjectStore() override;

    const StoreModel &model() const;

    // Opens the store file in place of the content: a store of this model (adding what a
    // later schema version brought). Fails with a StoreError for a file that is not such a
    // store, is damaged or was made by a newer version; the store is then unchanged.
    [[nodiscard]] bool open(const QString &path, Error *error);
    // The file the store reads and saves; empty while it lives in memory.
    QString path() const;

    // Reads only the metadata table of a store file; empty with an error when there is none.
    // The file is opened immutable: reading writes nothing, not even beside it.
    static QVariantMap metadataForStoreAtPath(const QString &path, Error *error);
    // The bytes of a data attribute kept without a transformer in the last object of the
    // entity in a store file, read like the metadata: immutable, without the store's keys.
    // Empty when there is no such object or value; *error is set only when the file or the
    // table cannot be read.
    static QByteArray lastDataForStoreAtPath(const QString &path, const QString &entity, const QString &attribute,
                                             Error *error);
    // Whether metadata read from the file at the path is that of a store open() takes for the
    // model: its model, an identity and a version no newer; if not, the error says why.
    static bool isOpenableMetadata(const QVariantMap &metadata, const StoreModel &model, const QString &path,
                                   Error *error);

    void setValueTransformer(const QString &name, std::shared_ptr<const ValueTransformer> transformer);
    std::shared_ptr<const ValueTransformer> valueTransformer(const QString &name) const;

    // Changes register their undo actions here (with the store as target); none without one.
    void setUndoManager(UndoManager *manager);
    UndoManager *undoManager() const;

    StoredObjectPtr insertObject(const QString &entity);
    // Deletes the object, the objects its cascading relationships reach, and its links.
    void deleteObject(const StoredObjectPtr &object);
    // The object of that number, read when needed; null when there is none or it is deleted.
    StoredObjectPtr objectWithID(const QString &entity, qint64 id);

    // Reads every object of the entity and decodes (and decrypts) the named attributes not
    // read yet, on several threads at once: for a walk over every object of a large store,
    // which would otherwise decode one value after the other. Values read later come from
    // memory. Values that are cheap to read (numbers, text and dates kept in the clear) are
    // left to be read when asked for.
    void decodeValues(const QString &entity, const QStringList &attributes);
    // Reads every value kept through the named transformers, with the transformers as they
    // are, and marks it changed, so that the next save writes each anew through them, in the
    // one transaction of that save: how a store moves to another key. Change the transformers
    // after this call. Not undoable; a value that does not decode is left as the file has it.
    void markValuesForRewriting(const QStringList &transformerNames);

    // Empty, with an error, when the file cannot be read. The request's predicate must be one
    // the caller made or checked (Predicate::fromStoredString for texts read from files).
    QList<StoredObjectPtr> fetch(const FetchRequest &request, Error *error = nullptr);
    // The number of objects of the entity (-1 when the file cannot be read).
    qint64 count(const QString &entity, Error *error = nullptr);

    // The objects of the destination's owning relationship that refer to the object through
    // a to-many relationship declared on the other side.
    QList<StoredObjectPtr> inverseObjects(const StoredObject &object, const QString &relationship);

    // The metadata: the store's own keys and whatever the owner added. Written with the next
    // save; the store's own keys cannot be changed.
    QVariantMap metadata() const;
    void setMetadata(const QVariantMap &metadata);
    QString uuid() const;

    bool hasChanges() const;
    // The objects of the entity inserted, changed or deleted since the last save, in the order
    // of their first change; objects inserted and deleted again are left out.
    QList<StoredObjectPtr> changedObjects(const QString &entity) const;

    // Writes the changes into the store's file in one transaction. Needs a file.
    [[nodiscard]] bool save(Error *error);
    // Writes the saved content and the changes into a new file at path (which must not exist).
    // The store itself is unchanged.
    [[nodiscard]] bool writeCopy(const QString &path, Error *error);
    // After a copy was moved to its place: the store reads and saves that file from now on,
    // and the changes written into the copy count as saved.
    [[nodiscard]] bool adoptCopy(const QString &path, Error *error);

private:
    friend class StoredObject;
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
