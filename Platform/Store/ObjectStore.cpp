/*
 * Keeps the objects of a model in memory and writes their changes to one SQLite file. Rows are
 * read as raw column values, registered by entity and number, and decoded later, singly by
 * decode() or in bulk by decodeValues(). Changed objects gather in a list; applyChanges() writes
 * that list to a database in one transaction, and markSaved() then clears it. save() does both on
 * the store's own file, while writeCopy() and adoptCopy() split the two steps to move the store to
 * a new file. open() replaces the store's state only after the file has passed its checks.
 */
#include "Platform/Store/ObjectStore.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Errors/Precondition.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Store/ObjectStorePrivate.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Store/StoreLogging.h"
#include "Platform/Store/StoreModel.h"
#include "Platform/Transformers/ValueTransformer.h"
#include "Platform/Values/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>

namespace platform {

// These three names are keys in the file's metadata table. A file written under other names no
// longer passes isOpenableMetadata(), so they must stay as they are.
const QString ObjectStore::modelIdentifierKey = QStringLiteral("StoreModel");
const QString ObjectStore::uuidKey = QStringLiteral("StoreUUID");
const QString ObjectStore::schemaVersionKey = QStringLiteral("SchemaVersion");

namespace {

using Type = EntityDescription::Type;
using Attribute = EntityDescription::Attribute;
using Relationship = EntityDescription::Relationship;

// Several statements below spell this name out in their SQL, so the constant and those statements
// must change together.
const QString metadataTable = QStringLiteral("metadata");
// A metadata value larger than this (a preview picture is far smaller) is damage.
constexpr qint64 maximumMetadataValueSize = 32 * 1024 * 1024;

void setError(Error *error, const Error &value)
{
    // Callers may pass a null error when they only need the result.
    if (error)
        *error = value;
}

// SQLite opens the path itself; a pipe there would hold it, a device would be read as pages.
bool refuseUnlessRegularFile(const QString &path, Error *error)
{
    const Error refused = RegularFile::check(path);
    if (!refused.isNull())
        setError(error, StoreError::make(StoreError::CouldNotOpen, path, refused.localizedDescription()));
    return refused.isNull();
}

// Immutable: another program reading a store without opening it must never change it, nor
// leave a write-ahead log's companion files beside it.
bool openForReadingOnly(SqliteDatabase &db, const QString &path, Error *error)
{
    if (!refuseUnlessRegularFile(path, error))
        return false;
    if (!db.openImmutable(path)) {
        setError(error, StoreError::make(StoreError::CouldNotOpen, path));
        return false;
    }
    return true;
}

QString columnType(const Attribute &attribute)
{
    // The transformer is looked at before the type because its output is bytes: a transformed
    // Integer32, for example, gets a BLOB column. Integers of every size, booleans and dates fall
    // through to INTEGER.
    if (!attribute.transformerName.isEmpty())
        return QStringLiteral("BLOB");
    switch (attribute.type) {
    case Type::Double:
        return QStringLiteral("REAL");
    case Type::String:
        return QStringLiteral("TEXT");
    case Type::Data:
    case Type::PropertyList:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("INTEGER");
    }
}

// Adds what the model has and the file lacks, when a version after fromVersion brought it;
// anything else missing means the file is damaged.
bool ensureSchema(SqliteDatabase &db, const StoreModel &model, int fromVersion, QString *why)
{
    // Returns false so that a caller can record the reason and leave in one statement.
    auto damaged = [why](const QString &what) {
        *why = what;
        return false;
    };
    // Nothing here opens a transaction; a caller that migrates a file wraps the call in one, so
    // that a failure halfway leaves no half-made schema. Tables and columns that the file has and
    // the model lacks are not looked at.
    for (const EntityDescription &entity : model.entities()) {
        const QString table = SqliteDatabase::quoted(entity.name());
        const QStringList present = db.columns(entity.name());
        if (present.isEmpty()) {
            // A table without columns is one that does not exist. With fromVersion 2, an entity of
            // version 3 is created here, while a missing entity of version 1 should have been in
            // the file already and is reported as damage.
            if (entity.sinceVersion() <= fromVersion)
                return damaged(QStringLiteral("missing table ") + entity.name());
            QStringList definitions{QStringLiteral("\"id\" INTEGER PRIMARY KEY")};
            for (const Attribute &attribute : entity.attributes()) {
                if (!attribute.transient)
                    definitions.append(SqliteDatabase::quoted(attribute.name) + QLatin1Char(' ') +
                                       columnType(attribute));
            }
            for (const Relationship &relationship : entity.relationships()) {
                if (!relationship.toMany)
                    definitions.append(SqliteDatabase::quoted(relationship.name) +
                                       QStringLiteral(" INTEGER"));
            }
            if (!db.execute(QStringLiteral("CREATE TABLE %1 (%2)")
                                .arg(table, definitions.join(QStringLiteral(", ")))))
                return damaged(db.errorMessage());
        } else {
            // Rows that exist already hold NULL in a column added this way, which later reads as
            // no value.
            auto addColumn = [&](const QString &name, const QString &type, int since) {
                if (present.contains(name))
                    return true;
                if (since <= fromVersion)
                    return damaged(QStringLiteral("missing column ") + entity.name() + QLatin1Char('.') +
                                   name);
                if (!db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                    .arg(table, SqliteDatabase::quoted(name), type)))
                    return damaged(db.errorMessage());
                return true;
            };
            // The number column cannot be added later: rows without their numbers could not be
            // matched to the links that point at them.
            if (!present.contains(QLatin1String("id")))
                return damaged(QStringLiteral("missing column ") + entity.name() + QStringLiteral(".id"));
            for (const Attribute &attribute : entity.attributes()) {
                if (!attribute.transient &&
                    !addColumn(attribute.name, columnType(attribute), attribute.sinceVersion))
                    return false;
            }
            for (const Relationship &relationship : entity.relationships()) {
                if (!relationship.toMany &&
                    !addColumn(relationship.name, QStringLiteral("INTEGER"), relationship.sinceVersion))
                    return false;
            }
        }
        // This runs for new and existing tables alike, since an existing entity can gain a to-many
        // relationship in a later version.
        for (const Relationship &relationship : entity.relationships()) {
            if (!relationship.toMany || !relationship.ownsJoinTable)
                continue;
            const QString join = entity.joinTable(relationship);
            if (db.hasTable(join)) {
                const QStringList joinColumns = db.columns(join);
                if (!joinColumns.contains(QLatin1String("source")) ||
                    !joinColumns.contains(QLatin1String("target")))
                    return damaged(QStringLiteral("bad table ") + join);
                continue;
            }
            // Either version can excuse the missing table. Coming from version 2, an entity of
            // version 3 may carry relationships that still say version 1, and their join tables
            // have to be created with it.
            if (relationship.sinceVersion <= fromVersion && entity.sinceVersion() <= fromVersion)
                return damaged(QStringLiteral("missing table ") + join);
            const QString quotedJoin = SqliteDatabase::quoted(join);
            // The index on source serves reading an object's list and replacing it; the one on
            // target serves finding the owners of an object and removing links to a deleted one.
            if (!db.execute(QStringLiteral(
                                "CREATE TABLE %1 (\"source\" INTEGER NOT NULL, \"target\" INTEGER NOT NULL)")
                                .arg(quotedJoin)) ||
                !db.execute(QStringLiteral("CREATE INDEX %1 ON %2 (\"source\")")
                                .arg(SqliteDatabase::quoted(join + QStringLiteral("_source")), quotedJoin)) ||
                !db.execute(QStringLiteral("CREATE INDEX %1 ON %2 (\"target\")")
                                .arg(SqliteDatabase::quoted(join + QStringLiteral("_target")), quotedJoin)))
                return damaged(db.errorMessage());
        }
    }
    if (!db.hasTable(metadataTable) &&
        !db.execute(QStringLiteral("CREATE TABLE \"metadata\" (\"key\" TEXT PRIMARY KEY, \"value\" BLOB)")))
        return damaged(db.errorMessage());
    return true;
}

bool isDamage(int code)
{
    // These codes speak of what the file contains. Other failures, such as a lock held by another
    // connection, are reported by the callers as a file that could not be opened.
    return code == SQLITE_CORRUPT || code == SQLITE_FORMAT || code == SQLITE_TOOBIG || code == SQLITE_RANGE ||
           code == SQLITE_MISMATCH;
}

// Reads the metadata table; false when the file holds none (or is no SQLite file at all).
bool readMetadata(const SqliteDatabase &db, QVariantMap *metadata, const QString &path, Error *error,
                  bool *leftOut = nullptr)
{
    SqliteStatement statement = db.prepare(QStringLiteral("SELECT \"key\", \"value\" FROM \"metadata\""));
    if (!statement.isValid()) {
        // The code has to be read before anything else uses the connection. A missing metadata
        // table shows up as the general SQLITE_ERROR while preparing, which is why that code
        // counts as not being a store.
        const int code = db.errorCode();
        setError(error, StoreError::make(code == SQLITE_ERROR || code == SQLITE_NOTADB ? StoreError::NotAStore
                                         : isDamage(code)                              ? StoreError::Damaged
                                                          : StoreError::CouldNotOpen,
                                         path, db.errorMessage()));
        return false;
    }
    while (statement.step()) {
        // The type and size are checked before the bytes are read, so an oversized entry is never
        // loaded. One bad entry costs only itself; leftOut tells the caller that the map is not
        // the whole table.
        if (statement.columnType(0) != SqliteStatement::ColumnType::Text ||
            statement.columnType(1) != SqliteStatement::ColumnType::Blob ||
            statement.columnBytes(1) > maximumMetadataValueSize) {
            qCWarning(lcStore, "%s: a metadata entry is not a key and a value; left out",
                      qUtf8Printable(path));
            if (leftOut)
                *leftOut = true;
            continue;
        }
        QString why;
        const QVariant value = PropertyList::read(statement.blob(1), &why);
        if (!value.isValid()) {
            qCWarning(lcStore, "%s: metadata entry %s unreadable (%s); left out", qUtf8Printable(path),
                      qUtf8Printable(statement.text(0)), qUtf8Printable(why));
            if (leftOut)
                *leftOut = true;
            continue;
        }
        metadata->insert(statement.text(0), value);
    }
    // step() returns false both at the end of the rows and on an error, so the two are told apart
    // here. Entries read before the error remain in the map, and callers drop it.
    if (statement.failed()) {
        setError(error, StoreError::make(StoreError::Damaged, path, db.errorMessage()));
        return false;
    }
    return true;
}

// Tells whether a stored 64-bit number fits the declared size: 300 fails for Integer8 and passes
// for Integer16. Types not listed have no narrower range to check.
bool inRange(qint64 value, Type type)
{
    switch (type) {
    case Type::Integer8:
        return value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max();
    case Type::Integer16:
        return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
    case Type::Integer32:
        return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
    default:
        return true;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Private

ObjectStore::Private::Private(ObjectStore *owner, std::shared_ptr<const StoreModel> storeModel)
    : q(owner), model(std::move(storeModel)), db(std::make_unique<SqliteDatabase>())
{
}

// Brings a value to the one form its type is kept in, so that equal values compare equal whatever
// type the caller passed in. Values of transformed attributes are left alone, as the transformer
// decides what it accepts.
QVariant ObjectStore::Private::canonicalValue(const Attribute &attribute, const QVariant &value)
{
    if (!value.isValid() || !attribute.transformerName.isEmpty())
        return value;
    switch (attribute.type) {
    // The integer is cut to the declared width and widened again, so a number that is out of range
    // wraps: 200 in an Integer8 becomes -56. What is kept in memory therefore fits the range that
    // decodedValue() demands on reading.
    case Type::Integer8:
        return qint64(qint8(value.toLongLong()));
    case Type::Integer16:
        return qint64(qint16(value.toLongLong()));
    case Type::Integer32:
        return qint64(qint32(value.toLongLong()));
    case Type::Integer64:
        return value.toLongLong();
    case Type::UnsignedInteger64:
        return value.toULongLong();
    case Type::Double:
        return value.toDouble();
    case Type::Boolean:
        return value.toBool();
    case Type::String:
        return value.toString();
    case Type::Date: {
        const QDateTime date = value.toDateTime();
        // Dates are kept in UTC, as they are when read back; something that is no date becomes no
        // value.
        return date.isValid() ? QVariant(date.toUTC()) : QVariant();
    }
    case Type::Data:
        return value.toByteArray();
    case Type::PropertyList:
        return value;
    }
    return value;
}

void ObjectStore::Private::reportBadValue(const EntityDescription &entity, const QString &attribute,
                                          const char *why)
{
    // One message per entity and attribute is enough, since a damaged column or a missing
    // transformer would otherwise log once per row. The set is emptied by reset(), so a newly
    // opened file reports afresh.
    const QString key = entity.name() + QLatin1Char('.') + attribute;
    if (reportedBadValues.contains(key))
        return;
    reportedBadValues.insert(key);
    qCWarning(lcStore, "%s: a value of %s %s; it reads as no value", qUtf8Printable(db->path()),
              qUtf8Printable(key), why);
}

// Turns a column as read into the attribute's value. It uses only its arguments, which lets
// decodeValues() call it from several threads. On failure it returns no value and points why at a
// string literal; on success why is left untouched, so callers must set it to null beforehand.
QVariant ObjectStore::Private::decodedValue(const Attribute &attribute, const ValueTransformer *transformer,
                                            const QVariant &raw, const char **why)
{
    // NULL in the file is a legitimate absent value and gets no reason.
    if (!raw.isValid())
        return {};
    const QMetaType kind = raw.metaType();
    const bool isInteger = kind == QMetaType::fromType<qint64>();
    const bool isBytes = kind == QMetaType::fromType<QByteArray>();
    auto bad = [why](const char *reason) {
        *why = reason;
        return QVariant();
    };
    // The declared type plays no part here: a transformed column must hold bytes, and the result
    // is whatever the transformer returns.
    if (!attribute.transformerName.isEmpty()) {
        if (!isBytes)
            return bad("is not data");
        if (!transformer)
            return bad("has no transformer");
        const QVariant value = transformer->reverseTransformedValue(raw);
        return value.isValid() ? value : bad("cannot be decoded");
    }
    switch (attribute.type) {
    case Type::Integer8:
    case Type::Integer16:
    case Type::Integer32:
    case Type::Integer64:
        if (!isInteger || !inRange(raw.toLongLong(), attribute.type))
            return bad("is not an integer of its size");
        return raw;
    case Type::UnsignedInteger64:
        // SQLite has only signed integers, so the bit pattern is kept and reinterpreted:
        // 18446744073709551615 is stored as -1 and comes back as the same large number here.
        return isInteger ? QVariant(quint64(raw.toLongLong())) : bad("is not an integer");
    case Type::Double:
        // A number stored as an integer is accepted too and converted, so 3 reads as 3.0.
        if (kind == QMetaType::fromType<double>())
            return raw;
        return isInteger ? QVariant(double(raw.toLongLong())) : bad("is not a number");
    case Type::Boolean:
        return isInteger ? QVariant(raw.toLongLong() != 0) : bad("is not a boolean");
    case Type::String:
        return kind == QMetaType::fromType<QString>() ? raw : bad("is not text");
    case Type::Date: {
        if (!isInteger)
            return bad("is not a date");
        // The column holds milliseconds since 1970 in UTC, so 1000 is one second past midnight on
        // 1 January 1970.
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(raw.toLongLong(), Qt::UTC);
        return date.isValid() ? QVariant(date) : bad("is not a date");
    }
    case Type::Data:
        return isBytes ? raw : bad("is not data");
    case Type::PropertyList: {
        if (!isBytes)
            return bad("is not data");
        const QVariant value = PropertyList::read(raw.toByteArray());
        return value.isValid() ? value : bad("is not a property list");
    }
    }
    return {};
}

const ValueTransformer *ObjectStore::Private::transformerOf(const Attribute &attribute) const
{
    if (attribute.transformerName.isEmpty())
        return nullptr;
    // Null has two causes, no transformer wanted and none registered. decodedValue() tells them
    // apart by looking at the attribute's transformer name again.
    const auto found = transformers.constFind(attribute.transformerName);
    return found == transformers.constEnd() ? nullptr : found.value().get();
}

// Decodes a single value and reports a bad one straight away. Because it touches the set of
// reported values, it belongs on the store's own thread, unlike decodedValue().
QVariant ObjectStore::Private::decode(const EntityDescription &entity, int index, const QVariant &raw)
{
    const Attribute &attribute = entity.attributes().at(index);
    const char *why = nullptr;
    const QVariant value = decodedValue(attribute, transformerOf(attribute), raw, &why);
    if (why)
        reportBadValue(entity, attribute.name, why);
    return value;
}

// Puts an object on the list that the next save writes. The dirty flag keeps it there at most
// once, however many of its values change, and markSaved() clears the flag.
void ObjectStore::Private::noteChanged(StoredObject &object)
{
    if (object.m_dirty)
        return;
    object.m_dirty = true;
    // The list shares ownership, so an object with unsaved changes outlives the last pointer a
    // caller holds to it.
    changed.push_back(object.shared_from_this());
}

// Reads the list of linked numbers the first time it is needed. The join table's name is built
// from the object's own entity, so the relationship has to be one that this entity owns the table
// of.
void ObjectStore::Private::loadToMany(StoredObject &object, int relationship)
{
    StoredObject::ToMany &slot = object.m_toMany[std::size_t(relationship)];
    if (slot.loaded)
        return;
    // An object that was never saved has no rows in the file, so its list counts as loaded without
    // a query.
    slot.loaded = true;
    if (!object.m_committed)
        return;
    const EntityDescription &entity = *object.m_entity;
    const QString join = entity.joinTable(entity.relationships().at(relationship));
    // Rows are written in list order and get rising rowids, so ordering by rowid gives the list
    // back in the order it had when it was saved.
    SqliteStatement statement =
        db->prepare(QStringLiteral("SELECT \"target\" FROM %1 WHERE \"source\" = ? ORDER BY rowid")
                        .arg(SqliteDatabase::quoted(join)));
    statement.bindInteger(1, object.m_id);
    while (statement.step())
        slot.ids.append(statement.integer(0));
    if (statement.failed())
        qCWarning(lcStore, "%s: reading %s failed: %s", qUtf8Printable(db->path()), qUtf8Printable(join),
                  qUtf8Printable(db->errorMessage()));
}

// Makes an empty object through the entity's factory and ties it to this store. Registering it,
// and saying whether the file already has it, is left to the caller. While rows are read in
// parallel this runs on worker threads, so a factory must not touch state that is not guarded.
StoredObjectPtr ObjectStore::Private::makeObject(const EntityDescription &entity, qint64 id)
{
    StoredObjectPtr object = entity.factory() ? entity.factory()() : std::make_shared<StoredObject>();
    object->m_store = q;
    // The object points into the model without owning it; the store keeps the model alive through
    // its shared pointer.
    object->m_entity = &entity;
    object->m_id = id;
    // Slots exist for transient attributes and for both kinds of relationship too, so that an
    // index from the entity's description fits without translation.
    object->allocateSlots(std::size_t(entity.attributes().size()),
                          std::size_t(entity.relationships().size()));
    return object;
}

QString ObjectStore::Private::selectStatement(const EntityDescription &entity)
{
    // The order of the columns is a contract with objectFromRow(), which reads by position: the
    // number first, then the stored attributes, then the to-one relationships. With two attributes
    // and one to-one these are columns 0, 1 to 2, and 3.
    const Columns &columns = this->columns(entity);
    QStringList names{QStringLiteral("\"id\"")};
    for (int index : columns.attributes)
        names.append(SqliteDatabase::quoted(entity.attributes().at(index).name));
    for (int index : columns.toOne)
        names.append(SqliteDatabase::quoted(entity.relationships().at(index).name));
    return QStringLiteral("SELECT %1 FROM %2")
        .arg(names.join(QStringLiteral(", ")), SqliteDatabase::quoted(entity.name()));
}

// Returns the positions of the attributes and to-one relationships that have a column, worked out
// once for each entity name. The first call adds to the cache, so it must happen before worker
// threads ask for the same entity; later calls only look up.
const ObjectStore::Private::Columns &ObjectStore::Private::columns(const EntityDescription &entity)
{
    auto found = entityColumns.constFind(entity.name());
    if (found != entityColumns.constEnd())
        return found.value();
    Columns columns;
    for (int i = 0; i < entity.attributes().size(); ++i) {
        if (!entity.attributes().at(i).transient)
            columns.attributes.append(i);
    }
    for (int i = 0; i < entity.relationships().size(); ++i) {
        if (!entity.relationships().at(i).toMany)
            columns.toOne.append(i);
    }
    return entityColumns.insert(entity.name(), columns).value();
}

// Makes an object from the current row of a selectStatement() query. Values are stored as the
// column gave them and stay undecoded, so a large fetch does not pay for values nobody reads. With
// badValues given, problems are collected instead of logged, which a worker thread needs;
// recentTexts is an optional cache that belongs to one query.
StoredObjectPtr ObjectStore::Private::objectFromRow(const EntityDescription &entity,
                                                    const SqliteStatement &row, RecentTexts *recentTexts,
                                                    BadValues *badValues)
{
    const auto bad = [&](int index, const char *why) {
        if (badValues)
            badValues->emplace_back(index, why);
        else
            reportBadValue(entity, entity.attributes().at(index).name, why);
    };
    const Columns &columns = this->columns(entity);
    StoredObjectPtr object = makeObject(entity, row.integer(0));
    // Having come from the file, the object will be updated by a save rather than inserted.
    object->m_committed = true;
    // Column 0 was the number; from here the counter must advance once for each selected column,
    // also when its value is refused.
    int column = 1;
    for (int index : columns.attributes) {
        const Attribute &attribute = entity.attributes().at(index);
        QVariant raw;
        switch (row.columnType(column)) {
        case SqliteStatement::ColumnType::Integer:
            raw = row.integer(column);
            break;
        case SqliteStatement::ColumnType::Real:
            raw = row.real(column);
            break;
        case SqliteStatement::ColumnType::Text:
            // The size is checked in bytes before the text is converted, so damage cannot make the
            // store build a huge string. The attribute then reads as no value.
            if (row.columnBytes(column) > attribute.maximumSize) {
                bad(index, "is too large");
            } else if (recentTexts) {
                // The cache is indexed by column position and grown as needed: column 3 makes it
                // four entries long.
                if (recentTexts->size() <= std::size_t(column))
                    recentTexts->resize(std::size_t(column) + 1);
                RecentText &recent = (*recentTexts)[std::size_t(column)];
                const QByteArrayView bytes = row.textBytes(column);
                // Neighbouring rows often repeat a text. Comparing the bytes with the previous
                // row's lets both objects share one QString instead of converting and allocating
                // it again.
                if (!recent.filled || recent.bytes != bytes) {
                    recent.text = row.text(column);
                    recent.bytes = bytes.toByteArray();
                    recent.filled = true;
                }
                raw = recent.text;
            } else {
                raw = row.text(column);
            }
            break;
        case SqliteStatement::ColumnType::Blob:
            if (row.columnBytes(column) > attribute.maximumSize)
                bad(index, "is too large");
            else
                raw = row.blob(column);
            break;
        // The raw value stays invalid, which stands for no value everywhere in the store.
        case SqliteStatement::ColumnType::Null:
            break;
        }
        object->m_values[std::size_t(index)].value = raw;
        ++column;
    }
    for (int index : columns.toOne) {
        // Anything but an integer leaves the slot as it was made, without a link.
        if (row.columnType(column) == SqliteStatement::ColumnType::Integer)
            object->m_toOne[std::size_t(index)].id = row.integer(column);
        ++column;
    }
    return object;
}

// Reads a whole table over several connections at once. False means that the caller must read it
// serially, either because it is not worth the threads or because a part failed; rows and
// badValues are then untouched, so nothing is read twice into them.
bool ObjectStore::Private::readAllInParallel(const EntityDescription &entity, QList<StoredObjectPtr> *rows,
                                             BadValues *badValues)
{
    // Each connection reads its own run of numbers; a run worth a thread is this many rows.
    constexpr qint64 rowsWorthAThread = 16384;
    const int threads = std::max(1, decoders.maxThreadCount());
    // Other connections see what the file holds: nothing may be pending in ours.
    if (threads < 2 || db->path().isEmpty() || !sqlite3_get_autocommit(db->handle()))
        return false;
    SqliteStatement bounds = db->prepare(
        QStringLiteral("SELECT min(\"id\"), max(\"id\") FROM %1").arg(SqliteDatabase::quoted(entity.name())));
    // An empty table gives NULL for both bounds and is left to the serial path.
    if (!bounds.step() || bounds.columnType(0) != SqliteStatement::ColumnType::Integer)
        return false;
    const qint64 first = bounds.integer(0);
    const qint64 last = bounds.integer(1);
    // The split goes by number, not by row, since the bounds come cheaply from the primary key.
    // Gaps left by deleted rows make some parts lighter than others.
    const qint64 span = last - first + 1;
    // With numbers 1 to 40000 and four threads, 40000 / 16384 gives two parts; below 32768 numbers
    // there are fewer than two and the serial path is taken.
    const int parts = int(std::min<qint64>(threads, span / rowsWorthAThread));
    if (parts < 2)
        return false;
    // Made here, on this thread: it also makes the entity's column list the readers look up.
    const QString select =
        selectStatement(entity) + QStringLiteral(" WHERE \"id\" BETWEEN ? AND ? ORDER BY \"id\"");
    const QString path = db->path();
    struct Part
    {
        qint64 from = 0;
        qint64 to = 0;
        QList<StoredObjectPtr> objects;
        BadValues badValues;
        bool done = false;
    };
    // The vector is sized before any thread starts and does not grow afterwards, so each reader
    // can hold a reference to its own part.
    std::vector<Part> work(static_cast<std::size_t>(parts));
    for (int i = 0; i < parts; ++i) {
        // Computing both ends from the same formula leaves no gap or overlap. For numbers 1 to
        // 40000 in two parts, the first runs from 1 to 20000 and the second from 20001 to 40000.
        work[std::size_t(i)].from = first + span * i / parts;
        work[std::size_t(i)].to = first + span * (i + 1) / parts - 1;
    }
    const auto read = [&](Part &part) {
        // Each reader has its own connection, statement and text cache, and writes only to its own
        // part. The entity and the column cache are shared but only read.
        SqliteDatabase connection;
        if (!connection.openReadOnly(path))
            return;
        SqliteStatement statement = connection.prepare(select);
        statement.bindInteger(1, part.from);
        statement.bindInteger(2, part.to);
        RecentTexts recentTexts;
        while (statement.step())
            part.objects.append(objectFromRow(entity, statement, &recentTexts, &part.badValues));
        // Set only after the last row, so that a connection that could not be opened and a read
        // that broke off both count as not done.
        part.done = !statement.failed();
    };
    for (std::size_t i = 1; i < work.size(); ++i)
        decoders.start([&read, &work, i] { read(work[i]); });
    // The calling thread takes the first part itself instead of idling until the others finish.
    read(work.front());
    // The tasks refer to local variables of this function, so it must not return, even on failure,
    // before they are done.
    decoders.waitForDone();
    qsizetype total = 0;
    // All parts are checked before any is handed over, because a partial table must not pass for a
    // whole one.
    for (const Part &part : work) {
        if (!part.done)
            return false;
        total += part.objects.size();
    }
    rows->reserve(total);
    // The parts are joined in the order of their ranges, so the rows come out sorted by number
    // just as the serial query gives them.
    for (Part &part : work) {
        rows->append(std::move(part.objects));
        badValues->insert(badValues->end(), part.badValues.cbegin(), part.badValues.cend());
    }
    return true;
}

// Brings all of an entity's rows into memory, at most once; afterwards the registered objects are
// the whole truth about the entity. On failure the objects read so far stay registered, but the
// entity is not marked as fetched, so a later call tries again.
bool ObjectStore::Private::readAll(const EntityDescription &entity, Error *error)
{
    EntityState &state = entities[entity.name()];
    if (state.allFetched)
        return true;
    QList<StoredObjectPtr> rows;
    BadValues badValues;
    bool failed = false;
    if (!readAllInParallel(entity, &rows, &badValues)) {
        // In the order of the numbers, which costs SQLite nothing: objects read into an entity
        // that had none are then in order already.
        SqliteStatement statement = db->prepare(selectStatement(entity) + QStringLiteral(" ORDER BY \"id\""));
        RecentTexts recentTexts;
        while (statement.step())
            rows.append(objectFromRow(entity, statement, &recentTexts, &badValues));
        failed = statement.failed();
        if (failed)
            setError(error, StoreError::make(StoreError::Damaged, db->path(), db->errorMessage()));
    }
    // Logging waits until the readers are done, because the set of reported values is not guarded
    // against several threads.
    for (const auto &[index, why] : badValues)
        reportBadValue(entity, entity.attributes().at(index).name, why);
    // Noted before anything is registered: only an entity that had no objects can take the rows,
    // already sorted, as its ordered list.
    const bool wasEmpty = state.objects.isEmpty();
    state.objects.reserve(state.objects.size() + rows.size());
    QList<StoredObjectPtr> added;
    added.reserve(rows.size());
    for (StoredObjectPtr &object : rows) {
        // An object already here (inserted, or read on its own) stays the one there is.
        if (state.objects.contains(object->m_id))
            continue;
        state.objects.insert(object->m_id, object);
        added.append(std::move(object));
    }
    rows.clear();
    // The hooks run only after all rows are registered, so an object that looks up another of its
    // entity finds the one in memory instead of reading a second.
    for (const StoredObjectPtr &object : added)
        object->awakeFromFetch();
    if (failed) {
        // Some objects may have been added before the failure, so an earlier ordered list no
        // longer covers them.
        state.inOrder.reset();
        return false;
    }
    // The sizes are compared again because a hook may have registered further objects meanwhile.
    // When nothing was added to an entity that had objects, its existing ordered list still holds
    // and is kept.
    if (wasEmpty && state.objects.size() == added.size())
        state.inOrder = std::move(added);
    else if (!added.isEmpty())
        state.inOrder.reset();
    state.allFetched = true;
    return true;
}

// Takes back a deletion, whether or not it has been saved. After a save the object is no longer
// registered and counts as not in the file, so it is registered again here and the next save
// inserts it with its old number.
void ObjectStore::Private::undelete(const StoredObjectPtr &object)
{
    if (!object->m_deleted)
        return;
    object->m_deleted = false;
    EntityState &state = entities[object->entityName()];
    state.objects.insert(object->m_id, object);
    state.inOrder.reset();
    noteChanged(*object);
    // Registers the deletion as the opposite step. The pointer to the store is guarded, since the
    // step may be kept longer than the store lives.
    if (undoManager && undoManager->isUndoRegistrationEnabled())
        undoManager->registerUndo(q, [store = QPointer<ObjectStore>(q), object]() {
            if (store)
                store->deleteObject(object);
        });
}

// Writes the pending changes and the metadata to the target in one transaction. It leaves the
// state in memory alone, so a failed save can be tried again and writeCopy() can write to another
// file without marking the store as saved. The target must already hold the schema and the rows of
// the last save, as changed objects are written only as differences.
bool ObjectStore::Private::applyChanges(SqliteDatabase &target, const QString &path, Error *error)
{
    QString why;
    // The reason is passed in as a string taken before the rollback, which would replace the
    // connection's last error message.
    auto fail = [&](const QString &reason) {
        // Should the rollback fail too, SQLite rolls the transaction back as the connection
        // closes; the failure said is the first one.
        static_cast<void>(target.execute(QStringLiteral("ROLLBACK")));
        qCWarning(lcStore, "%s: saving failed: %s", qUtf8Printable(path), qUtf8Printable(reason));
        setError(error, StoreError::make(StoreError::CouldNotSave, path, reason));
        return false;
    };
    // IMMEDIATE takes the write lock at once, so another writer is noticed here and not halfway
    // through the changes. There is no transaction to roll back yet, hence no call to fail().
    if (!target.execute(QStringLiteral("BEGIN IMMEDIATE"))) {
        setError(error, StoreError::make(StoreError::CouldNotSave, path, target.errorMessage()));
        return false;
    }
    // Statements are kept by their SQL text, so saving a thousand objects of one entity prepares
    // the insert once. The references handed out stay valid while others are added, because a
    // std::map does not move its entries.
    std::map<QString, SqliteStatement> statements;
    auto statement = [&](const QString &sql) -> SqliteStatement & {
        auto found = statements.find(sql);
        if (found == statements.end())
            found = statements.emplace(sql, target.prepare(sql)).first;
        return found->second;
    };
    // Binds one attribute in the form that decodedValue() expects on reading. False means that the
    // value cannot be stored, with the reason left in why; nothing was bound for it then.
    auto bindValue = [&](SqliteStatement &into, int parameter, const Attribute &attribute,
                         const StoredObject &object, int index) {
        const QVariant &value = object.m_values[std::size_t(index)].value;
        if (!value.isValid()) {
            into.bindNull(parameter);
            return true;
        }
        // A value that was never decoded is still exactly what the file held, so it is written
        // back by its storage type. An encrypted value can thus be written again without its
        // transformer being called.
        if (!object.isDecoded(std::size_t(index))) {
            const QMetaType kind = value.metaType();
            if (kind == QMetaType::fromType<qint64>())
                into.bindInteger(parameter, value.toLongLong());
            else if (kind == QMetaType::fromType<double>())
                into.bindReal(parameter, value.toDouble());
            else if (kind == QMetaType::fromType<QString>())
                into.bindText(parameter, value.toString());
            else
                into.bindBlob(parameter, value.toByteArray());
            return true;
        }
        // Mirrors decodedValue(): the transformer comes before the type and has to produce bytes.
        // Without a transformer the save fails, so that the value is not written in the clear.
        if (!attribute.transformerName.isEmpty()) {
            const std::shared_ptr<const ValueTransformer> transformer =
                transformers.value(attribute.transformerName);
            const QVariant data = transformer ? transformer->transformedValue(value) : QVariant();
            if (data.metaType() != QMetaType::fromType<QByteArray>()) {
                why = QStringLiteral("the value of %1 cannot be stored").arg(attribute.name);
                return false;
            }
            into.bindBlob(parameter, data.toByteArray());
            return true;
        }
        switch (attribute.type) {
        case Type::Integer8:
        case Type::Integer16:
        case Type::Integer32:
        case Type::Integer64:
            into.bindInteger(parameter, value.toLongLong());
            break;
        case Type::UnsignedInteger64:
            // Numbers above the signed range are stored as negative ones with the same bits, and
            // decodedValue() turns them back.
            into.bindInteger(parameter, qint64(value.toULongLong()));
            break;
        case Type::Double:
            into.bindReal(parameter, value.toDouble());
            break;
        case Type::Boolean:
            into.bindInteger(parameter, value.toBool() ? 1 : 0);
            break;
        case Type::String:
            into.bindText(parameter, value.toString());
            break;
        case Type::Date:
            into.bindInteger(parameter, value.toDateTime().toMSecsSinceEpoch());
            break;
        case Type::Data:
            into.bindBlob(parameter, value.toByteArray());
            break;
        case Type::PropertyList: {
            const QByteArray data = PropertyList::write(value, PropertyList::Format::Binary);
            // An empty result is the writer's sign of failure, so it is turned into an error and
            // never stored.
            if (data.isEmpty()) {
                why = QStringLiteral("the value of %1 is not a property list").arg(attribute.name);
                return false;
            }
            into.bindBlob(parameter, data);
            break;
        }
        }
        return true;
    };
    // Inserts one row per linked number, in list order, which loadToMany() later reads back by
    // rowid. Old rows have to be deleted first by the caller; a new object has none.
    auto writeJoinRows = [&](const StoredObject &object, int relationship) {
        const EntityDescription &entity = *object.m_entity;
        const QString join =
            SqliteDatabase::quoted(entity.joinTable(entity.relationships().at(relationship)));
        SqliteStatement &insert =
            statement(QStringLiteral("INSERT INTO %1 (\"source\", \"target\") VALUES (?, ?)").arg(join));
        for (qint64 id : object.m_toMany[std::size_t(relationship)].ids) {
            insert.bindInteger(1, object.m_id);
            insert.bindInteger(2, id);
            if (!insert.execute())
                return false;
        }
        return true;
    };
    // The column is either source, to drop an object's own list, or target, to drop the links that
    // others have to it.
    auto deleteJoinRows = [&](const QString &join, const char *column, qint64 id) {
        SqliteStatement &remove = statement(QStringLiteral("DELETE FROM %1 WHERE \"%2\" = ?")
                                                .arg(SqliteDatabase::quoted(join), QLatin1String(column)));
        remove.bindInteger(1, id);
        return remove.execute();
    };

    for (const StoredObjectPtr &object : changed) {
        const EntityDescription &entity = *object->m_entity;
        const QString table = SqliteDatabase::quoted(entity.name());
        const Columns &columns = this->columns(entity);
        if (object->m_deleted) {
            // Inserted and deleted between two saves: the file never had the object, so there is
            // nothing to remove.
            if (!object->m_committed)
                continue;
            SqliteStatement &remove = statement(QStringLiteral("DELETE FROM %1 WHERE \"id\" = ?").arg(table));
            remove.bindInteger(1, object->m_id);
            if (!remove.execute())
                return fail(target.errorMessage());
            // The tables declare no foreign keys, so links have to be removed by hand, first those
            // that the object owns.
            for (const Relationship &relationship : entity.relationships()) {
                if (relationship.toMany && relationship.ownsJoinTable &&
                    !deleteJoinRows(entity.joinTable(relationship), "source", object->m_id))
                    return fail(target.errorMessage());
            }
            // Then the links from the other side, in whichever entity declares a join table to
            // this one. Rows are removed by number, so this reaches owners that were never read
            // into memory.
            for (const EntityDescription &other : model->entities()) {
                for (const Relationship &relationship : other.relationships()) {
                    if (relationship.toMany && relationship.ownsJoinTable &&
                        relationship.destination == entity.name() &&
                        !deleteJoinRows(other.joinTable(relationship), "target", object->m_id))
                        return fail(target.errorMessage());
                }
            }
            continue;
        }
        // A new object is written whole. This also serves an object whose saved deletion was
        // undone, since markSaved() marked it as not being in the file.
        if (!object->m_committed) {
            QStringList names{QStringLiteral("\"id\"")};
            for (int index : columns.attributes)
                names.append(SqliteDatabase::quoted(entity.attributes().at(index).name));
            for (int index : columns.toOne)
                names.append(SqliteDatabase::quoted(entity.relationships().at(index).name));
            // One mark for each name: the number, two attributes and one to-one make four.
            QStringList marks(names.size(), QStringLiteral("?"));
            SqliteStatement &insert = statement(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            int parameter = 1;
            insert.bindInteger(parameter++, object->m_id);
            // Values must be bound in the order in which the names were listed above, because the
            // statement knows them only by position.
            for (int index : columns.attributes) {
                if (!bindValue(insert, parameter++, entity.attributes().at(index), *object, index)) {
                    insert.reset();
                    return fail(why);
                }
            }
            for (int index : columns.toOne) {
                const qint64 id = object->m_toOne[std::size_t(index)].id;
                // Number 0 stands for no linked object and is stored as NULL.
                if (id)
                    insert.bindInteger(parameter++, id);
                else
                    insert.bindNull(parameter++);
            }
            if (!insert.execute())
                return fail(target.errorMessage());
            // The object's row exists by now, so its lists can refer to it by number.
            for (int index = 0; index < entity.relationships().size(); ++index) {
                const Relationship &relationship = entity.relationships().at(index);
                if (relationship.toMany && relationship.ownsJoinTable && !writeJoinRows(*object, index))
                    return fail(target.errorMessage());
            }
            continue;
        }
        QStringList assignments;
        QList<int> changedAttributes;
        QList<int> changedToOne;
        // Only changed columns are written. An untouched value that could not be decoded therefore
        // keeps its bytes in the file instead of being overwritten with NULL.
        for (int index : columns.attributes) {
            if (object->isChanged(std::size_t(index))) {
                assignments.append(SqliteDatabase::quoted(entity.attributes().at(index).name) +
                                   QStringLiteral(" = ?"));
                changedAttributes.append(index);
            }
        }
        for (int index : columns.toOne) {
            if (object->m_toOne[std::size_t(index)].changed) {
                assignments.append(SqliteDatabase::quoted(entity.relationships().at(index).name) +
                                   QStringLiteral(" = ?"));
                changedToOne.append(index);
            }
        }
        if (!assignments.isEmpty()) {
            // The SQL lists just the changed columns, so objects with the same set of changes
            // share a prepared statement. A changed title and a changed to-one artist give SET
            // "title" = ?, "artist" = ? WHERE "id" = ?.
            SqliteStatement &update = statement(QStringLiteral("UPDATE %1 SET %2 WHERE \"id\" = ?")
                                                    .arg(table, assignments.join(QStringLiteral(", "))));
            int parameter = 1;
            for (int index : changedAttributes) {
                if (!bindValue(update, parameter++, entity.attributes().at(index), *object, index)) {
                    update.reset();
                    return fail(why);
                }
            }
            for (int index : changedToOne) {
                const qint64 id = object->m_toOne[std::size_t(index)].id;
                if (id)
                    update.bindInteger(parameter++, id);
                else
                    update.bindNull(parameter++);
            }
            // The counter has moved past the last assignment, which is where the mark of the WHERE
            // clause sits.
            update.bindInteger(parameter, object->m_id);
            if (!update.execute())
                return fail(target.errorMessage());
        }
        for (int index = 0; index < entity.relationships().size(); ++index) {
            const Relationship &relationship = entity.relationships().at(index);
            if (!relationship.toMany || !relationship.ownsJoinTable ||
                !object->m_toMany[std::size_t(index)].changed)
                continue;
            // A changed list is replaced as a whole: working out the difference would save some
            // writes, but rowids must also follow the new order of the list.
            if (!deleteJoinRows(entity.joinTable(relationship), "source", object->m_id) ||
                !writeJoinRows(*object, index))
                return fail(target.errorMessage());
        }
    }

    // Only the entries that differ from the file's are written: a large one (the item names of
    // a big catalog) that stays the same costs nothing.
    if (!savedMetadata) {
        // What the table holds is not fully known, so it is emptied, and the loop below then
        // writes every entry.
        if (!target.execute(QStringLiteral("DELETE FROM \"metadata\"")))
            return fail(target.errorMessage());
    } else {
        SqliteStatement &removeMetadata =
            statement(QStringLiteral("DELETE FROM \"metadata\" WHERE \"key\" = ?"));
        // Keys that were dropped since the last save go first. With A and B saved and A and C set
        // now, B is removed here, C is written below, and A is skipped if its value is unchanged.
        for (auto entry = savedMetadata->cbegin(); entry != savedMetadata->cend(); ++entry) {
            if (metadata.contains(entry.key()))
                continue;
            removeMetadata.bindText(1, entry.key());
            if (!removeMetadata.execute())
                return fail(target.errorMessage());
        }
    }
    SqliteStatement &insertMetadata =
        statement(QStringLiteral("INSERT OR REPLACE INTO \"metadata\" (\"key\", \"value\") VALUES (?, ?)"));
    for (auto entry = metadata.cbegin(); entry != metadata.cend(); ++entry) {
        if (savedMetadata) {
            const auto saved = savedMetadata->constFind(entry.key());
            if (saved != savedMetadata->constEnd() && saved.value() == entry.value())
                continue;
        }
        const QByteArray data = PropertyList::write(entry.value(), PropertyList::Format::Binary);
        if (data.isEmpty())
            return fail(QStringLiteral("the metadata value of %1 is not a property list").arg(entry.key()));
        insertMetadata.bindText(1, entry.key());
        insertMetadata.bindBlob(2, data);
        if (!insertMetadata.execute())
            return fail(target.errorMessage());
    }
    // The statements are released before the commit, as SQLite refuses to commit while a writing
    // statement is still in progress.
    statements.clear();
    if (!target.execute(QStringLiteral("COMMIT")))
        return fail(target.errorMessage());
    return true;
}

// Makes the state in memory agree with a file that now holds the changes. Call it only after
// applyChanges() succeeded on the database that the store uses from then on, since it forgets what
// was pending.
void ObjectStore::Private::markSaved()
{
    for (const StoredObjectPtr &object : changed) {
        object->m_dirty = false;
        if (object->m_deleted) {
            EntityState &state = entities[object->entityName()];
            state.inOrder.reset();
            auto &objects = state.objects;
            // The entry is removed only if it is this very object, so that another one registered
            // under the same number is not dropped.
            auto found = objects.find(object->m_id);
            if (found != objects.end() && found.value() == object)
                objects.erase(found);
            // The row is gone, so should the deletion be undone later, the object has to be
            // inserted and not updated.
            object->m_committed = false;
            continue;
        }
        object->m_committed = true;
        // Clearing the marks means that the next save writes only what changes from here on. The
        // values keep their decoded or raw form.
        for (std::size_t index = 0; index < object->m_values.size(); ++index)
            object->setChanged(index, false);
        for (StoredObject::ToOne &slot : object->m_toOne)
            slot.changed = false;
        for (StoredObject::ToMany &slot : object->m_toMany)
            slot.changed = false;
    }
    changed.clear();
    committedValues.clear();
    metadataChanged = false;
    // The next save compares against this copy to find the metadata entries that differ.
    savedMetadata = metadata;
}

// Cuts the ties to the objects in memory before the store goes away or takes on another file.
// Callers may still hold such objects, so they are told that they have no store any more instead
// of keeping a pointer to it.
void ObjectStore::Private::reset()
{
    for (auto state = entities.begin(); state != entities.end(); ++state) {
        for (const StoredObjectPtr &object : std::as_const(state->objects))
            object->m_store = nullptr;
    }
    // The changed list is walked as well, since it holds its objects independently of the
    // registry.
    for (const StoredObjectPtr &object : changed)
        object->m_store = nullptr;
    entities.clear();
    changed.clear();
    committedValues.clear();
    reportedBadValues.clear();
    // Undo steps hold objects of the old contents; run later, they would bring these into a store
    // they no longer belong to.
    if (undoManager)
        undoManager->removeAllActionsWithTarget(q);
}

// ---------------------------------------------------------------------------------------------
// ObjectStore

ObjectStore::ObjectStore(std::shared_ptr<const StoreModel> model, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(this, std::move(model)))
{
    // An invalid model is caught before its names and versions go into any table definition.
    QString why;
    if (!d->model->isValid(&why))
        Precondition::fail(lcStore(), QStringLiteral("ObjectStore: invalid model: ") + why);
    // No path: a database in memory; one that cannot be made fails ensureSchema(), which says so.
    static_cast<void>(d->db->open(QString(), true));
    // Starting from version 0, everything the model brought in version 1 or later counts as new,
    // so the whole schema is created.
    if (!ensureSchema(*d->db, *d->model, 0, &why))
        qCWarning(lcStore, "A new store could not be made: %s", qUtf8Printable(why));
    d->uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // These entries exist from the start so that the first file written from this store passes
    // isOpenableMetadata().
    d->metadata = {{modelIdentifierKey, d->model->identifier()},
                   {uuidKey, d->uuid},
                   {schemaVersionKey, qint64(d->model->version())}};
}

ObjectStore::~ObjectStore()
{
    // Objects can outlive the store through shared pointers held elsewhere, so they have to be
    // detached first.
    d->reset();
}

const StoreModel &ObjectStore::model() const
{
    return *d->model;
}

QString ObjectStore::path() const
{
    return d->db->path();
}

// Opens a file in place of the current contents. Everything is prepared in local variables, and
// the store is changed only once nothing can fail any more, so after an error it still has its old
// file, objects and unsaved changes. Success discards all three.
bool ObjectStore::open(const QString &path, Error *error)
{
    if (!refuseUnlessRegularFile(path, error))
        return false;
    auto db = std::make_unique<SqliteDatabase>();
    if (!db->open(path, false)) {
        // A file that is no SQLite file fails here already; one held open in another journal
        // mode, or locked, cannot be opened now.
        const int code = db->errorCode();
        setError(error, StoreError::make(code == SQLITE_NOTADB ? StoreError::NotAStore
                                         : isDamage(code)      ? StoreError::Damaged
                                                               : StoreError::CouldNotOpen,
                                         path, db->errorMessage()));
        return false;
    }
    QVariantMap metadata;
    bool leftOut = false;
    // The metadata is judged before the schema, so that a foreign database or a newer store is
    // named as such and not reported as damaged.
    if (!readMetadata(*db, &metadata, path, error, &leftOut))
        return false;
    if (!isOpenableMetadata(metadata, *d->model, path, error))
        return false;
    const qint64 version = metadata.value(schemaVersionKey).toLongLong();
    const QString uuid = metadata.value(uuidKey).toString();
    // A store of this version is only checked, never written, so that read-only files open;
    // an older one gets what later versions added, in one transaction.
    const bool migrating = version < d->model->version();
    if (migrating && !db->execute(QStringLiteral("BEGIN IMMEDIATE"))) {
        setError(error,
                 StoreError::make(isDamage(db->errorCode()) ? StoreError::Damaged : StoreError::CouldNotOpen,
                                  path, db->errorMessage()));
        return false;
    }
    QString why;
    // For a file of version 2 under a model of version 3, what version 3 brought is added and
    // anything older that is missing is damage. The narrowing to int loses nothing, as the version
    // was found to be no higher than the model's.
    if (!ensureSchema(*db, *d->model, int(version), &why)) {
        // The database is closed as this returns, which rolls back what a failed rollback left.
        if (migrating)
            static_cast<void>(db->execute(QStringLiteral("ROLLBACK")));
        setError(error, StoreError::make(StoreError::Damaged, path, why));
        return false;
    }
    if (migrating) {
        // The new version number is committed together with the new columns. Written separately,
        // an interruption could leave a file whose schema and version disagree.
        metadata.insert(schemaVersionKey, qint64(d->model->version()));
        SqliteStatement update = db->prepare(
            QStringLiteral("INSERT OR REPLACE INTO \"metadata\" (\"key\", \"value\") VALUES (?, ?)"));
        update.bindText(1, schemaVersionKey);
        update.bindBlob(2,
                        PropertyList::write(metadata.value(schemaVersionKey), PropertyList::Format::Binary));
        if (!update.execute() || !db->execute(QStringLiteral("COMMIT"))) {
            // The error is built before the rollback so that it carries the message of what
            // failed.
            setError(error, StoreError::make(StoreError::CouldNotOpen, path, db->errorMessage()));
            static_cast<void>(db->execute(QStringLiteral("ROLLBACK")));
            return false;
        }
    }
    // Finds the first free number of each entity while a failure can still be returned.
    QHash<QString, qint64> nextIDs;
    for (const EntityDescription &entity : d->model->entities()) {
        SqliteStatement maximum = db->prepare(
            QStringLiteral("SELECT max(\"id\") FROM %1").arg(SqliteDatabase::quoted(entity.name())));
        if (!maximum.step() && maximum.failed()) {
            setError(error, StoreError::make(isDamage(db->errorCode()) ? StoreError::Damaged
                                                                       : StoreError::CouldNotOpen,
                                             path, db->errorMessage()));
            return false;
        }
        // max() over an empty table is NULL, so numbering starts at 1; a table whose highest
        // number is 41 continues with 42.
        nextIDs.insert(
            entity.name(),
            (maximum.columnType(0) == SqliteStatement::ColumnType::Integer ? maximum.integer(0) : 0) + 1);
    }
    // The order matters: reset() also clears the entity states, so the counters can be filled in
    // only after it.
    d->reset();
    d->db = std::move(db);
    d->metadata = metadata;
    d->metadataChanged = false;
    // Entries that could not be read go with the next save, which then writes the table anew.
    d->savedMetadata = leftOut ? std::optional<QVariantMap>() : std::optional<QVariantMap>(metadata);
    d->uuid = uuid;
    // A damaged file may hold only negative numbers. New ones still start at 1, because 0 means no
    // object in a to-one slot.
    for (auto next = nextIDs.cbegin(); next != nextIDs.cend(); ++next)
        d->entities[next.key()].nextID = std::max<qint64>(next.value(), 1);
    return true;
}

// Checks from the general to the particular: whether the file belongs to this model at all,
// whether its identity is complete, and whether this program is new enough for it. The order
// decides which error is reported.
bool ObjectStore::isOpenableMetadata(const QVariantMap &metadata, const StoreModel &model, const QString &path,
                                     Error *error)
{
    if (metadata.value(modelIdentifierKey).toString() != model.identifier()) {
        setError(error, StoreError::make(StoreError::NotAStore, path));
        return false;
    }
    const QVariant versionValue = metadata.value(schemaVersionKey);
    // The type is checked as well as the value, since toLongLong() would also accept a number
    // written as text.
    if (versionValue.metaType() != QMetaType::fromType<qint64>() || versionValue.toLongLong() < 1 ||
        metadata.value(uuidKey).toString().isEmpty()) {
        setError(error,
                 StoreError::make(StoreError::Damaged, path, tr("The store has no version or identity.")));
        return false;
    }
    // A newer file may hold things this model does not know of, so it is refused; older ones are
    // accepted for migration.
    if (versionValue.toLongLong() > model.version()) {
        setError(error, StoreError::make(StoreError::NewerVersion, path));
        return false;
    }
    return true;
}

// Reads a store's metadata without opening it as a store. The model and version are not checked,
// so a caller that depends on them can pass the map to isOpenableMetadata().
QVariantMap ObjectStore::metadataForStoreAtPath(const QString &path, Error *error)
{
    SqliteDatabase db;
    if (!openForReadingOnly(db, path, error))
        return {};
    QVariantMap metadata;
    if (!readMetadata(db, &metadata, path, error))
        return {};
    return metadata;
}

// Fetches one column of the row with the highest number, as raw bytes: no transformer is applied.
// An empty table or a value that is not a blob gives an empty result without setting an error.
QByteArray ObjectStore::lastDataForStoreAtPath(const QString &path, const QString &entity, const QString &attribute,
                                               Error *error)
{
    SqliteDatabase db;
    if (!openForReadingOnly(db, path, error))
        return {};
    // An unknown column has to be caught here, because SQLite can take a double-quoted name that
    // matches no column for a string literal and would then return the name itself as text.
    if (!db.columns(entity).contains(attribute)) {
        setError(error, StoreError::make(StoreError::Damaged, path));
        return {};
    }
    SqliteStatement statement = db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY \"id\" DESC LIMIT 1")
                                               .arg(SqliteDatabase::quoted(attribute), SqliteDatabase::quoted(entity)));
    if (!statement.step()) {
        if (statement.failed())
            setError(error, StoreError::make(StoreError::CouldNotOpen, path));
        return {};
    }
    return statement.columnType(0) == SqliteStatement::ColumnType::Blob ? statement.blob(0) : QByteArray();
}

void ObjectStore::setValueTransformer(const QString &name,
                                      std::shared_ptr<const ValueTransformer> transformer)
{
    // A null transformer removes the entry. Transformers should be in place before values are
    // decoded: decodeValues() marks a value as decoded even when none was found, and it then reads
    // as no value.
    if (transformer)
        d->transformers.insert(name, std::move(transformer));
    else
        d->transformers.remove(name);
}

std::shared_ptr<const ValueTransformer> ObjectStore::valueTransformer(const QString &name) const
{
    return d->transformers.value(name);
}

void ObjectStore::setUndoManager(UndoManager *manager)
{
    // Steps registered with the old manager would otherwise go on changing this store from an undo
    // history it has left.
    if (d->undoManager && d->undoManager != manager)
        d->undoManager->removeAllActionsWithTarget(this);
    d->undoManager = manager;
}

UndoManager *ObjectStore::undoManager() const
{
    return d->undoManager;
}

// Makes an object that exists only in memory until the next save. Its number is final from the
// start, so others can link to it before it is written.
StoredObjectPtr ObjectStore::insertObject(const QString &entityName)
{
    const EntityDescription *entity = d->model->entity(entityName);
    if (!entity) {
        Precondition::fail(lcStore(), QStringLiteral("insertObject: no entity ") + entityName);
        return {};
    }
    Private::EntityState &state = d->entities[entityName];
    // The counter moves on even if the object is later deleted unsaved; numbers taken in one
    // session are not handed out again.
    StoredObjectPtr object = d->makeObject(*entity, state.nextID++);
    // There is no raw column behind these slots, so they are marked as decoded and saved by their
    // declared type.
    for (std::size_t index = 0; index < object->m_values.size(); ++index)
        object->setDecoded(index, true);
    // Marked as loaded so that no query is made for lists the file cannot have.
    for (StoredObject::ToMany &slot : object->m_toMany)
        slot.loaded = true;
    state.objects.insert(object->m_id, object);
    state.inOrder.reset();
    d->noteChanged(*object);
    if (d->undoManager && d->undoManager->isUndoRegistrationEnabled())
        d->undoManager->registerUndo(this, [store = QPointer<ObjectStore>(this), object]() {
            if (store)
                store->deleteObject(object);
        });
    // The hook runs last, when the object is already registered and pending and can be changed
    // like any other.
    object->awakeFromInsert();
    return object;
}

// Marks an object as deleted and leaves its row to the next save. Until then it stays registered,
// which keeps reads from making a second object from its row; lookups and fetches pass over it by
// its mark. Null, objects already deleted and those of another store are ignored.
void ObjectStore::deleteObject(const StoredObjectPtr &object)
{
    if (!object || object->m_deleted || object->m_store != this)
        return;
    const EntityDescription &entity = *object->m_entity;
    // The object's own lists are read while their rows still exist. If the deletion is saved and
    // then undone, the lists can only come from memory.
    for (int index = 0; index < entity.relationships().size(); ++index) {
        const EntityDescription::Relationship &relationship = entity.relationships().at(index);
        if (relationship.toMany && relationship.ownsJoinTable)
            d->loadToMany(*object, index);
    }
    // Objects in memory that list this one forget it now; the file's links go with the save.
    struct Link
    {
        StoredObjectPtr owner;
        int relationship;
    };
    QList<Link> links;
    for (const EntityDescription &other : d->model->entities()) {
        for (int index = 0; index < other.relationships().size(); ++index) {
            const EntityDescription::Relationship &relationship = other.relationships().at(index);
            if (!relationship.toMany || !relationship.ownsJoinTable ||
                relationship.destination != entity.name())
                continue;
            // Only lists that are already loaded need the change; one read later, after a save,
            // comes from a join table without the removed rows.
            for (const StoredObjectPtr &owner : std::as_const(d->entities[other.name()].objects)) {
                StoredObject::ToMany &slot = owner->m_toMany[std::size_t(index)];
                if (slot.loaded && slot.ids.removeAll(object->m_id) > 0)
                    links.append({owner, index});
            }
        }
    }
    // The mark is set before the cascade below, which ends cycles: if A cascades to B and B back
    // to A, the second call for A returns at once.
    object->m_deleted = true;
    d->noteChanged(*object);
    // The step carries the object itself, so its values survive even after the row has been
    // deleted from the file.
    if (d->undoManager && d->undoManager->isUndoRegistrationEnabled())
        d->undoManager->registerUndo(this, [store = QPointer<ObjectStore>(this), object, links]() {
            if (!store)
                return;
            store->d->undelete(object);
            for (const Link &link : links)
                link.owner->m_toMany[std::size_t(link.relationship)].ids.append(object->m_id);
            object->awakeFromSnapshotEvents();
        });
    // The rule is followed for to-one relationships only. Each cascaded deletion registers its own
    // undo step, and a relationship without an object passes null, which is ignored.
    for (int index = 0; index < entity.relationships().size(); ++index) {
        const EntityDescription::Relationship &relationship = entity.relationships().at(index);
        if (!relationship.toMany && relationship.deleteRule == EntityDescription::DeleteRule::Cascade)
            deleteObject(object->object(relationship.name));
    }
}

// Gives the object of a number, reading its row only when it is not in memory yet. A deleted
// object gives null, and so do an unknown entity, a missing row and a failed read; the caller
// cannot tell these apart.
StoredObjectPtr ObjectStore::objectWithID(const QString &entityName, qint64 id)
{
    const EntityDescription *entity = d->model->entity(entityName);
    if (!entity)
        return {};
    Private::EntityState &state = d->entities[entityName];
    if (const StoredObjectPtr object = state.objects.value(id))
        return object->m_deleted ? StoredObjectPtr() : object;
    // Once the whole entity is in memory, a number that is not registered does not exist, so the
    // file need not be asked.
    if (state.allFetched)
        return {};
    SqliteStatement statement =
        d->db->prepare(d->selectStatement(*entity) + QStringLiteral(" WHERE \"id\" = ?"));
    statement.bindInteger(1, id);
    if (!statement.step())
        return {};
    StoredObjectPtr object = d->objectFromRow(*entity, statement);
    state.objects.insert(id, object);
    // The ordered list was made without this object; the next fetch builds it again.
    state.inOrder.reset();
    object->awakeFromFetch();
    return object;
}

// Decodes the given attributes of all objects of an entity ahead of time, spread over threads. It
// runs in three steps: collecting jobs, decoding into the jobs, and storing the results. Only the
// middle step runs in parallel, so the objects themselves are touched by this thread alone.
void ObjectStore::decodeValues(const QString &entityName, const QStringList &attributes)
{
    const EntityDescription *entity = d->model->entity(entityName);
    if (!entity || !d->readAll(*entity, nullptr))
        return;
    struct Job
    {
        StoredObject *object;
        StoredObject::Slot *slot;
        int index;
        const ValueTransformer *transformer;
        QVariant value;
        const char *why = nullptr;
    };
    std::vector<Job> jobs;
    for (const QString &name : attributes) {
        const int index = entity->attributeIndex(name);
        if (index < 0)
            continue;
        // Numbers, text and dates kept in the clear cost less to read than to hand out.
        const EntityDescription::Attribute &attribute = entity->attributes().at(index);
        if (attribute.transient ||
            (attribute.transformerName.isEmpty() && attribute.type != EntityDescription::Type::PropertyList))
            continue;
        const ValueTransformer *transformer = d->transformerOf(entity->attributes().at(index));
        for (const StoredObjectPtr &object : std::as_const(d->entities[entityName].objects)) {
            StoredObject::Slot &slot = object->m_values[std::size_t(index)];
            // Values that are decoded already may have been changed by the program and must not be
            // decoded again; absent ones have nothing to decode. The slot pointer stays good
            // because no object is added or removed before the results are stored.
            if (!object->isDecoded(std::size_t(index)) && !object->m_deleted && slot.value.isValid())
                jobs.push_back({object.get(), &slot, index, transformer, {}});
        }
    }
    // Decoding touches nothing but the job: the column as read, the attribute and its
    // transformer, which are safe to call from several threads at once. The workers and this
    // thread take blocks of jobs until none is left.
    std::atomic<std::size_t> next{0};
    const auto work = [&jobs, &next, entity]() {
        constexpr std::size_t block = 64;
        // The atomic counter gives each block of 64 jobs to exactly one thread, the first taking 0
        // to 63 and the next 64 to 127. A thread that draws a start beyond the end stops.
        for (std::size_t begin = next.fetch_add(block); begin < jobs.size(); begin = next.fetch_add(block)) {
            for (std::size_t i = begin; i < std::min(jobs.size(), begin + block); ++i) {
                Job &job = jobs[i];
                job.value = Private::decodedValue(entity->attributes().at(job.index), job.transformer,
                                                  job.slot->value, &job.why);
            }
        }
    };
    constexpr std::size_t jobsWorthAThread = 1024;
    // With 5000 jobs and a limit of eight threads, the smaller of 7 and 4 gives four helpers
    // besides this thread. Fewer than 1024 jobs are decoded here alone.
    const int helpers = int(std::min<std::size_t>(std::size_t(std::max(0, d->decoders.maxThreadCount() - 1)),
                                                  jobs.size() / jobsWorthAThread));
    for (int i = 0; i < helpers; ++i)
        d->decoders.start(work);
    work();
    // The helpers use the jobs and the counter, which are local, and their results are complete
    // only after this wait.
    d->decoders.waitForDone();
    for (Job &job : jobs) {
        // The raw value is replaced even when decoding failed, so a bad value reads as none and is
        // not tried again. It is not marked as changed, so an update leaves the column's bytes
        // alone.
        job.slot->value = std::move(job.value);
        job.object->setDecoded(std::size_t(job.index), true);
        if (job.why)
            d->reportBadValue(*entity, entity->attributes().at(job.index).name, job.why);
    }
}

// Makes the next save write all values of the named transformers anew, as when a transformer is to
// be replaced. The values are decoded with the transformers registered now and encoded with those
// registered at the time of saving, so the old ones must still be set during this call.
void ObjectStore::markValuesForRewriting(const QStringList &transformerNames)
{
    for (const EntityDescription &entity : d->model->entities()) {
        QStringList names;
        QList<std::size_t> indexes;
        for (int index = 0; index < entity.attributes().size(); ++index) {
            const EntityDescription::Attribute &attribute = entity.attributes().at(index);
            if (!attribute.transient && transformerNames.contains(attribute.transformerName)) {
                names.append(attribute.name);
                indexes.append(std::size_t(index));
            }
        }
        if (indexes.isEmpty())
            continue;
        // Decoding comes first, because an undecoded value would be written back in the same bytes
        // it was read in.
        decodeValues(entity.name(), names);
        for (const StoredObjectPtr &object : std::as_const(d->entities[entity.name()].objects)) {
            if (object->m_deleted)
                continue;
            bool marked = false;
            for (const std::size_t index : std::as_const(indexes)) {
                const StoredObject::Slot &slot = object->m_values[index];
                // A value that could not be decoded is left unmarked, so its bytes stay in the
                // file instead of turning into NULL. One that is already changed will be written
                // anyway, and its committed value has been noted before.
                if (!object->isDecoded(index) || !slot.value.isValid() || object->isChanged(index))
                    continue;
                // What the file holds stays what committedValue() answers.
                if (object->m_committed)
                    d->committedValues[object.get()].insert(int(index), slot.value);
                object->setChanged(index, true);
                marked = true;
            }
            if (marked)
                object->markChanged();
        }
    }
}

// Answers a request from memory after reading the whole entity once: filter in order of number,
// then sort, then cut to the limit. An empty list can mean no match or a failed read; only the
// error tells which.
QList<StoredObjectPtr> ObjectStore::fetch(const FetchRequest &request, Error *error)
{
    const EntityDescription *entity = d->model->entity(request.entity);
    if (!entity) {
        Precondition::fail(lcStore(), QStringLiteral("fetch: no entity ") + request.entity);
        return {};
    }
    if (!d->readAll(*entity, error))
        return {};
    if (!request.sortDescriptors.isEmpty()) {
        QStringList sortAttributes;
        // Only the first part of a key path belongs to this entity: artist.name asks for what the
        // key artist reads. A key that is neither declared nor an attribute adds nothing and is
        // worked out while sorting.
        for (const SortDescriptor &descriptor : request.sortDescriptors)
            sortAttributes += entity->attributesForKey(descriptor.keyPath().section(QLatin1Char('.'), 0, 0));
        // Two descriptors on one attribute would otherwise queue each of its values for decoding
        // twice.
        sortAttributes.removeDuplicates();
        decodeValues(request.entity, sortAttributes);
    }
    Private::EntityState &state = d->entities[request.entity];
    // The ordered list is a cache that is dropped when objects are added or a deletion is saved.
    // Sorting the registry afresh is needed only then.
    if (!state.inOrder) {
        QList<StoredObjectPtr> sorted(state.objects.cbegin(), state.objects.cend());
        std::sort(sorted.begin(), sorted.end(),
                  [](const StoredObjectPtr &a, const StoredObjectPtr &b) { return a->m_id < b->m_id; });
        state.inOrder = std::move(sorted);
    }
    // A copy (shared, not copied): evaluating the predicate may read related objects in.
    const QList<StoredObjectPtr> all = *state.inOrder;
    QList<StoredObjectPtr> objects;
    objects.reserve(all.size());
    for (const StoredObjectPtr &object : all) {
        // The ordered list can still hold objects that are deleted but not saved, so the mark is
        // checked here.
        if (!object->m_deleted && (!request.predicate || request.predicate->evaluate(*object)))
            objects.append(object);
    }
    if (!request.sortDescriptors.isEmpty()) {
        const QList<KeyValueObject> sorted = SortDescriptor::sorted(
            QList<KeyValueObject>(objects.cbegin(), objects.cend()), request.sortDescriptors);
        // The sorted list holds the same objects under their base type; they all came from this
        // store, so the cast back needs no check.
        objects.clear();
        for (const KeyValueObject &object : sorted)
            objects.append(std::static_pointer_cast<StoredObject>(object));
    }
    // The cut comes after sorting, so it keeps the first objects in the requested order and not
    // merely those with the lowest numbers. Zero or less means no limit.
    if (request.limit > 0 && objects.size() > request.limit)
        objects.resize(request.limit);
    return objects;
}

// Counts an entity's objects, unsaved changes included, without reading them in. The result is -1
// for an unknown entity, which sets no error, and for a failed query, which does.
qint64 ObjectStore::count(const QString &entityName, Error *error)
{
    const EntityDescription *entity = d->model->entity(entityName);
    if (!entity)
        return -1;
    const Private::EntityState &state = d->entities[entityName];
    qint64 count = 0;
    if (!state.allFetched) {
        SqliteStatement statement =
            d->db->prepare(QStringLiteral("SELECT count(*) FROM %1").arg(SqliteDatabase::quoted(entityName)));
        if (!statement.step()) {
            setError(error, StoreError::make(StoreError::Damaged, d->db->path(), d->db->errorMessage()));
            return -1;
        }
        count = statement.integer(0);
    }
    // The file's count is corrected by what is pending. With ten rows, one of them deleted and two
    // new objects not yet saved, the result is 10 - 1 + 2 = 11. An object inserted and deleted
    // again counts neither way.
    for (const StoredObjectPtr &object : state.objects) {
        if (state.allFetched)
            count += object->m_deleted ? 0 : 1;
        else if (object->m_committed && object->m_deleted)
            --count;
        else if (!object->m_committed && !object->m_deleted)
            ++count;
    }
    return count;
}

// Finds the objects whose to-many list contains the given one, for a relationship whose join table
// is kept by the other side. The file answers for owners whose lists are not loaded, memory for
// the rest, and the results are merged by number.
QList<StoredObjectPtr> ObjectStore::inverseObjects(const StoredObject &object,
                                                   const QString &relationshipName)
{
    const EntityDescription &entity = object.entity();
    const int index = entity.relationshipIndex(relationshipName);
    if (index < 0)
        return {};
    const EntityDescription::Relationship &relationship = entity.relationships().at(index);
    const EntityDescription *owner = d->model->entity(relationship.destination);
    const int ownerIndex = owner ? owner->relationshipIndex(relationship.inverse) : -1;
    if (ownerIndex < 0)
        return {};
    QList<qint64> ids;
    // An object that was never saved cannot be in a join table; only lists in memory can name it.
    if (object.m_committed) {
        const QString join = owner->joinTable(owner->relationships().at(ownerIndex));
        SqliteStatement statement =
            d->db->prepare(QStringLiteral("SELECT \"source\" FROM %1 WHERE \"target\" = ?")
                               .arg(SqliteDatabase::quoted(join)));
        statement.bindInteger(1, object.m_id);
        while (statement.step())
            ids.append(statement.integer(0));
    }
    QList<StoredObjectPtr> result;
    QSet<qint64> seen;
    const auto &registered = d->entities[owner->name()].objects;
    for (qint64 id : std::as_const(ids)) {
        // A loaded list may have changed since the last save. If the file names owners 4 and 7,
        // but 7 has dropped the object in memory and the new owner 9 lists it, 4 comes from this
        // loop, 7 is skipped, and 9 is found by the next one.
        const StoredObjectPtr source = registered.value(id);
        // Objects in memory whose list is read answer for themselves below.
        if (source && source->m_toMany[std::size_t(ownerIndex)].loaded)
            continue;
        // This may read the owner in and register it. A deleted owner comes back as null and is
        // left out.
        if (const StoredObjectPtr found = objectWithID(owner->name(), id); found && !seen.contains(id)) {
            seen.insert(id);
            result.append(found);
        }
    }
    for (const StoredObjectPtr &source : registered) {
        const StoredObject::ToMany &slot = source->m_toMany[std::size_t(ownerIndex)];
        if (!source->m_deleted && slot.loaded && slot.ids.contains(object.m_id) &&
            !seen.contains(source->m_id)) {
            seen.insert(source->m_id);
            result.append(source);
        }
    }
    // The registry has no order of its own, so sorting makes the result the same from call to
    // call.
    std::sort(result.begin(), result.end(),
              [](const StoredObjectPtr &a, const StoredObjectPtr &b) { return a->m_id < b->m_id; });
    return result;
}

QVariantMap ObjectStore::metadata() const
{
    return d->metadata;
}

// Replaces the caller's part of the metadata. Identifier, identity and version are carried over
// whatever the map says, since a store with other values could not be opened again as the same
// one.
void ObjectStore::setMetadata(const QVariantMap &metadata)
{
    QVariantMap value = metadata;
    value.insert(modelIdentifierKey, d->metadata.value(modelIdentifierKey));
    value.insert(uuidKey, d->metadata.value(uuidKey));
    value.insert(schemaVersionKey, d->metadata.value(schemaVersionKey));
    // Setting the same contents again must not make the store look changed.
    if (value == d->metadata)
        return;
    d->metadata = value;
    d->metadataChanged = true;
}

QString ObjectStore::uuid() const
{
    return d->uuid;
}

bool ObjectStore::hasChanges() const
{
    return !d->changed.empty() || d->metadataChanged;
}

QList<StoredObjectPtr> ObjectStore::changedObjects(const QString &entity) const
{
    QList<StoredObjectPtr> objects;
    for (const StoredObjectPtr &object : d->changed) {
        // An object that was inserted and deleted since the last save leaves no trace in the file
        // and is not listed, while a deleted object that the file has is.
        if (object->m_entity->name() == entity && (object->m_committed || !object->m_deleted))
            objects.append(object);
    }
    return objects;
}

// Writes the pending changes to the store's own file. The marks are cleared only after the commit,
// so after a failure everything is still pending and the call can be repeated.
bool ObjectStore::save(Error *error)
{
    // A new store lives in memory until writeCopy() has made a file and adoptCopy() has taken it
    // over.
    if (d->db->path().isEmpty()) {
        Precondition::fail(lcStore(), QStringLiteral("save: the store has no file yet"));
        setError(error, StoreError::make(StoreError::CouldNotSave, QString()));
        return false;
    }
    if (!d->applyChanges(*d->db, d->db->path(), error))
        return false;
    d->markSaved();
    return true;
}

// Writes the store as it stands in memory to a new file: first the database as last saved, then
// the pending changes on top. The store keeps its own file and its changes stay pending, so the
// copy can be discarded or moved into place before adoptCopy() is called.
bool ObjectStore::writeCopy(const QString &path, Error *error)
{
    // An existing file is refused up front. This also makes the clean-up below harmless, as it can
    // then only remove what this call created.
    if (QFile::exists(path)) {
        setError(error, StoreError::make(StoreError::CouldNotSave, path, tr("The file exists already.")));
        return false;
    }
    auto removeCopy = [&path]() {
        // A write that broke off can leave SQLite's rollback journal beside the file, so both are
        // removed.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
    };
    SqliteDatabase copy;
    if (!copy.open(path, true) || !d->db->copyTo(copy)) {
        // The message belongs to the connection, so it is taken before closing, and closing comes
        // before the file is removed.
        const QString why = copy.errorMessage();
        copy.close();
        removeCopy();
        setError(error, StoreError::make(StoreError::CouldNotSave, path, why));
        return false;
    }
    const bool written = d->applyChanges(copy, path, error);
    // Closed before returning, so that the caller may rename the file or open it again.
    copy.close();
    if (!written)
        removeCopy();
    return written;
}

// Makes a file written by writeCopy() the store's own, keeping the objects in memory. It marks all
// pending changes as saved without comparing them with the file, so nothing may be changed between
// the two calls.
bool ObjectStore::adoptCopy(const QString &path, Error *error)
{
    auto db = std::make_unique<SqliteDatabase>();
    if (!db->open(path, false) || !db->hasTable(metadataTable)) {
        setError(error, StoreError::make(StoreError::CouldNotOpen, path, db->errorMessage()));
        return false;
    }
    // The old connection is closed only now that the new one is known to work; after a failure the
    // store goes on with its former database.
    d->db = std::move(db);
    d->markSaved();
    return true;
}

} // namespace platform
