/*
 * Drives ObjectStore through its public calls against real SQLite files. A typical test builds a
 * store in memory with newStore, writes it with saveAs, loads the file into a separate store with
 * reopen and compares what comes back, so values can only have travelled through the file. Where a
 * test needs content the store would not write itself, it changes the file with runSql or raw
 * bytes between the save and the reopen, so that order matters. The tests share one directory, and
 * path() keeps their files apart by test name.
 */
#include "tests/Platform/Store/ObjectStoreTest.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Values/PropertyList.h"
#include "tests/Platform/Store/TestStoreModel.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>

using platform::Error;
using platform::FetchRequest;
using platform::ObjectStore;
using platform::StoredObjectPtr;
using platform::StoreError;

namespace {

// transformersBelongToOneStore searches the raw file for these bytes. The text is longer than the
// attribute name "secret", so the column name in the file's schema cannot match it by accident.
const QByteArray secretValue("a secret value");

// The store starts without a file. Each store made here gets a transformer with the same "A:" tag,
// so one can read the secrets another has saved. A test that needs a store unable to read them has
// to build it by hand.
std::unique_ptr<ObjectStore> newStore(int version = 1)
{
    auto store = std::make_unique<ObjectStore>(tl::test::makeTestStoreModel(version));
    store->setValueTransformer(QStringLiteral("secret"),
                               std::make_shared<tl::test::TaggingTransformer>("A:"));
    return store;
}

// What a document does on its first save: a copy beside, then taking it as the store's file.
void saveAs(ObjectStore &store, const QString &path)
{
    // The copy has to exist before it can be adopted. writeCopy alone leaves the store's path and
    // its unsaved state as they were, so it is the adoption that ends with no changes and makes
    // later save() calls go to this path.
    Error error;
    QVERIFY2(store.writeCopy(path, &error), qPrintable(error.localizedDescription()));
    QVERIFY2(store.adoptCopy(path, &error), qPrintable(error.localizedDescription()));
    QVERIFY(!store.hasChanges());
}

// Gives back null when the file cannot be opened and prints the reason as a warning. The store is
// a new one that shares no objects with the store that wrote the file.
std::unique_ptr<ObjectStore> reopen(const QString &path, int version = 1)
{
    auto store = newStore(version);
    Error error;
    if (!store->open(path, &error)) {
        qWarning("%s", qPrintable(error.localizedDescription()));
        return nullptr;
    }
    return store;
}

// Fetches all items in a defined order, which is what lets callers pick them by position. Unsaved
// inserts, changes and deletes of the given store are included.
QList<StoredObjectPtr> items(ObjectStore &store, const QString &sortKey = QStringLiteral("name"))
{
    FetchRequest request;
    request.entity = QStringLiteral("Item");
    request.sortDescriptors = {platform::SortDescriptor(sortKey)};
    return store.fetch(request);
}

// Runs one statement on the file with plain SQLite, as another program would.
bool runSql(const QString &path, const char *sql)
{
    // SQLite can hand out a handle even when opening fails, so the close below runs on both paths.
    // Closing a null handle does nothing.
    sqlite3 *db = nullptr;
    // sqlite3_open creates a missing file, which the "foreign" case relies on after removing the
    // store. sqlite3_exec also accepts several statements split by semicolons, and two callers
    // pass a pair that way.
    bool done = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

} // namespace

// Qt Test runs this before each test function and each data row. If the check fails, the test
// itself is not run.
void ObjectStoreTest::init()
{
    QVERIFY(m_dir.isValid());
}

// In copyLeavesTheStoreAndItsFileAlone the name "copy" gives
// "copyLeavesTheStoreAndItsFileAlone-copy". The names must differ because writeCopy refuses a path
// that already exists. Rows of a data-driven test share the function name, so such a test has to
// pass a different name for each row.
QString ObjectStoreTest::path(const QString &name) const
{
    return m_dir.filePath(QString::fromUtf8(QTest::currentTestFunction()) + QLatin1Char('-') + name);
}

// One item gets a value for each attribute tested and a second gets none, so the same round trip
// shows that values are kept and that absent ones stay absent.
void ObjectStoreTest::everyKindOfValueSurvivesSaveAndReopen()
{
    // The date lies before 1970 and has milliseconds, so a format that cannot hold times before
    // the epoch, or that drops fractions of a second, fails the comparison.
    const QDateTime date =
        QDateTime::fromString(QStringLiteral("1850-06-01T12:30:45.123Z"), Qt::ISODateWithMs);
    const QVariantMap info{{QStringLiteral("a"), qint64(1)},
                           {QStringLiteral("b"), QVariantList{QStringLiteral("x")}}};
    auto store = newStore();
    StoredObjectPtr item = store->insertObject(QStringLiteral("Item"));
    // Quotes and a closing bracket would end the statement early if the text were pasted into SQL
    // instead of being bound, and the non-ASCII letters test the text encoding.
    item->setValue(QStringLiteral("name"), QStringLiteral("Ünïcode \"quoted\" '); DROP TABLE Item; --"));
    item->setValue(QStringLiteral("count"), -70000);
    item->setValue(QStringLiteral("small"), -5);
    // This is 2^64 - 16, above the largest signed 64-bit integer. SQLite's integers are signed,
    // and the same bits read as signed would be -16, so the unsigned type has to be restored on
    // reading.
    item->setValue(QStringLiteral("size"), quint64(0xFFFFFFFFFFFFFFF0ull));
    item->setValue(QStringLiteral("ratio"), 0.25);
    item->setValue(QStringLiteral("flag"), true);
    item->setValue(QStringLiteral("date"), date);
    // The length is given because the data starts with a zero byte. Without it the array would end
    // there and be empty.
    item->setValue(QStringLiteral("blob"), QByteArray("\0\1\2", 3));
    item->setValue(QStringLiteral("info"), info);
    item->setValue(QStringLiteral("secret"), secretValue);
    // This attribute lives in the object only: it can be read back at once, but after the reopen
    // below it must have no value.
    item->setValue(QStringLiteral("scratch"), QStringLiteral("kept in memory"));
    QCOMPARE(item->value(QStringLiteral("scratch")).toString(), QStringLiteral("kept in memory"));
    store->insertObject(QStringLiteral("Item")); // every value absent
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);

    auto reopened = reopen(file);
    QVERIFY(reopened);
    const QList<StoredObjectPtr> read = items(*reopened, QStringLiteral("count"));
    QCOMPARE(read.size(), 2);
    const StoredObjectPtr empty = read.at(0); // no value sorts first
    const StoredObjectPtr full = read.at(1);
    QCOMPARE(full->value(QStringLiteral("name")).toString(), item->value(QStringLiteral("name")).toString());
    QCOMPARE(full->value(QStringLiteral("count")), QVariant(qint64(-70000)));
    QCOMPARE(full->value(QStringLiteral("small")), QVariant(qint64(-5)));
    QCOMPARE(full->value(QStringLiteral("size")), QVariant(quint64(0xFFFFFFFFFFFFFFF0ull)));
    QCOMPARE(full->value(QStringLiteral("ratio")), QVariant(0.25));
    QCOMPARE(full->value(QStringLiteral("flag")), QVariant(true));
    QCOMPARE(full->value(QStringLiteral("date")).toDateTime(), date);
    QCOMPARE(full->value(QStringLiteral("blob")).toByteArray(), QByteArray("\0\1\2", 3));
    QCOMPARE(full->value(QStringLiteral("info")).toMap(), info);
    QCOMPARE(full->value(QStringLiteral("secret")).toByteArray(), secretValue);
    QVERIFY(!full->value(QStringLiteral("scratch")).isValid());
    // Absent has to stay distinct from zero, an empty text or an empty map, so validity is checked
    // and not the converted value.
    for (const QString &key : {QStringLiteral("name"), QStringLiteral("count"), QStringLiteral("date"),
                               QStringLiteral("info"), QStringLiteral("secret")})
        QVERIFY2(!empty->value(key).isValid(), qPrintable(key));
    QVERIFY(full->objectID() != empty->objectID());
}

// Sets up two tags and two items: "first" has red, blue and a thumbnail, "second" has only red.
// Red therefore belongs to two items and blue to one, and the expectations below follow from that.
void ObjectStoreTest::relationshipsSurviveSaveAndReopen()
{
    auto store = newStore();
    StoredObjectPtr red = store->insertObject(QStringLiteral("Tag"));
    red->setValue(QStringLiteral("name"), QStringLiteral("red"));
    StoredObjectPtr blue = store->insertObject(QStringLiteral("Tag"));
    blue->setValue(QStringLiteral("name"), QStringLiteral("blue"));
    StoredObjectPtr first = store->insertObject(QStringLiteral("Item"));
    first->setValue(QStringLiteral("name"), QStringLiteral("first"));
    first->setObjects(QStringLiteral("tags"), {red, blue});
    StoredObjectPtr thumb = store->insertObject(QStringLiteral("Thumb"));
    thumb->setValue(QStringLiteral("data"), QByteArray("jpeg"));
    first->setObject(QStringLiteral("thumb"), thumb);
    StoredObjectPtr second = store->insertObject(QStringLiteral("Item"));
    second->setValue(QStringLiteral("name"), QStringLiteral("second"));
    second->addObject(QStringLiteral("tags"), red);
    // The side without the join table answers from unsaved changes too.
    QCOMPARE(red->objects(QStringLiteral("items")).size(), 2);
    QCOMPARE(first->valueForKeyPath(QStringLiteral("tags.name")).toList(),
             (QVariantList{QStringLiteral("red"), QStringLiteral("blue")}));
    // The @count step gives the number of related objects instead of a list of their values.
    QCOMPARE(red->valueForKeyPath(QStringLiteral("items.@count")), QVariant(qint64(2)));
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);

    auto reopened = reopen(file);
    QVERIFY(reopened);
    const QList<StoredObjectPtr> read = items(*reopened);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0)->valueForKeyPath(QStringLiteral("tags.name")).toList(),
             (QVariantList{QStringLiteral("red"), QStringLiteral("blue")}));
    QCOMPARE(read.at(0)->valueForKeyPath(QStringLiteral("thumb.data")).toByteArray(), QByteArray("jpeg"));
    // Predicates read through relationships.
    FetchRequest tagged{QStringLiteral("Item"),
                        platform::Predicate::fromString(QStringLiteral("ANY tags.name == \"blue\"")),
                        {},
                        0};
    // Only "first" carries blue. The next predicate picks the other item, since "second" has one
    // tag and "first" has two.
    QCOMPARE(reopened->fetch(tagged), QList<StoredObjectPtr>{read.at(0)});
    tagged.predicate = platform::Predicate::fromString(QStringLiteral("tags.@count == 1"));
    QCOMPARE(reopened->fetch(tagged), QList<StoredObjectPtr>{read.at(1)});
    // Sorting by name puts blue at 0 and red at 1, the reverse of the order in which they were
    // inserted. The same request is used again after the delete.
    FetchRequest tags{
        QStringLiteral("Tag"), std::nullopt, {platform::SortDescriptor(QStringLiteral("name"))}, 0};
    const QList<StoredObjectPtr> readTags = reopened->fetch(tags);
    QCOMPARE(readTags.size(), 2);
    QCOMPARE(readTags.at(1)->valueForKeyPath(QStringLiteral("items.name")).toList(),
             (QVariantList{QStringLiteral("first"), QStringLiteral("second")}));

    // Deleting an item cascades to its thumbnail and leaves the tags without it.
    reopened->deleteObject(read.at(0));
    // readTags was fetched before the delete. Its red tag must drop "first" at once, without a
    // save or a new fetch.
    QCOMPARE(readTags.at(1)->valueForKeyPath(QStringLiteral("items.name")).toList(),
             QVariantList{QStringLiteral("second")});
    Error error;
    QVERIFY(reopened->save(&error));
    // Another store checks what reached the file: the thumbnail is gone although it was never
    // deleted directly, and both tags remain, blue now with no items.
    auto again = reopen(file);
    QVERIFY(again);
    QCOMPARE(again->count(QStringLiteral("Thumb")), 0);
    QCOMPARE(again->count(QStringLiteral("Item")), 1);
    const QList<StoredObjectPtr> tagsAgain = again->fetch(tags);
    QCOMPARE(tagsAgain.at(0)->valueForKeyPath(QStringLiteral("items.@count")), QVariant(qint64(0)));
    QCOMPARE(tagsAgain.at(1)->valueForKeyPath(QStringLiteral("items.name")).toList(),
             QVariantList{QStringLiteral("second")});
}

void ObjectStoreTest::fetchFiltersSortsAndLimitsWithUnsavedChanges()
{
    auto store = newStore();
    // Object numbers follow the order of insertion, so b, a, c and d get 1, 2, 3 and 4. The delete
    // below by number 4 therefore hits d.
    const QList<std::pair<QString, int>> rows{{QStringLiteral("b"), 2},
                                              {QStringLiteral("a"), 2},
                                              {QStringLiteral("c"), 1},
                                              {QStringLiteral("d"), 3}};
    for (const auto &[name, count] : rows) {
        StoredObjectPtr item = store->insertObject(QStringLiteral("Item"));
        item->setValue(QStringLiteral("name"), name);
        item->setValue(QStringLiteral("count"), count);
    }
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);
    auto reopened = reopen(file);
    QVERIFY(reopened);
    QCOMPARE(reopened->count(QStringLiteral("Item")), 4);
    // Unsaved: one deleted, one inserted; both count before the fetch reads the file.
    reopened->deleteObject(reopened->objectWithID(QStringLiteral("Item"), 4));
    StoredObjectPtr added = reopened->insertObject(QStringLiteral("Item"));
    added->setValue(QStringLiteral("name"), QStringLiteral("e"));
    added->setValue(QStringLiteral("count"), 2);
    // Four saved, less d, plus the unsaved e, is four again.
    QCOMPARE(reopened->count(QStringLiteral("Item")), 4);

    // Turns a result into its names so that both content and order can be compared in one step.
    auto names = [](const QList<StoredObjectPtr> &objects) {
        QStringList list;
        for (const StoredObjectPtr &object : objects)
            list.append(object->value(QStringLiteral("name")).toString());
        return list;
    };
    using platform::Predicate;
    using platform::SortDescriptor;
    FetchRequest request;
    request.entity = QStringLiteral("Item");
    // The second descriptor decides only between equal counts: a, b and e all have 2 and come in
    // name order, then c with 1. The deleted d has count 3 and would lead the list if the fetch
    // still saw its row in the file.
    request.sortDescriptors = {SortDescriptor(QStringLiteral("count"), false),
                               SortDescriptor(QStringLiteral("name"))};
    QCOMPARE(names(reopened->fetch(request)), (QStringList{"a", "b", "e", "c"}));
    // Three items match, a, b and e. The limit has to apply after the unsaved e is merged in and
    // the whole is sorted, which leaves a and b.
    request.predicate = Predicate::comparison(QStringLiteral("count"), Predicate::Operator::Equal, 2);
    request.limit = 2;
    QCOMPARE(names(reopened->fetch(request)), (QStringList{"a", "b"}));
    // The list names d, which is deleted but still in the file, and e, which is not in the file
    // yet. The answer must follow the unsaved state in both cases. A limit of 0 means no limit.
    request.predicate = Predicate::fromString(QStringLiteral("name IN {\"a\", \"e\", \"d\"}"));
    request.limit = 0;
    request.sortDescriptors = {SortDescriptor(QStringLiteral("name"), false)};
    QCOMPARE(names(reopened->fetch(request)), (QStringList{"e", "a"}));
    // Counted once more now that fetches have read the file. The first count ran before that, and
    // both must agree.
    QCOMPARE(reopened->count(QStringLiteral("Item")), 4);
}

// Two stores register different transformers under the same name, and each must decode with its
// own.
void ObjectStoreTest::transformersBelongToOneStore()
{
    auto store = newStore();
    store->insertObject(QStringLiteral("Item"))->setValue(QStringLiteral("secret"), secretValue);
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);

    // The file holds only what the transformer made.
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(!raw.readAll().contains(secretValue));

    // A second store with a transformer of its own cannot read the value; the first still can.
    auto other = std::make_unique<ObjectStore>(tl::test::makeTestStoreModel());
    other->setValueTransformer(QStringLiteral("secret"),
                               std::make_shared<tl::test::TaggingTransformer>("B:"));
    // A value that cannot be decoded is no reason to refuse the file. Opening succeeds and only
    // that value reads as absent.
    QVERIFY(other->open(file, nullptr));
    QVERIFY(!items(*other).at(0)->value(QStringLiteral("secret")).isValid());
    auto same = reopen(file);
    QCOMPARE(items(*same).at(0)->value(QStringLiteral("secret")).toByteArray(), secretValue);
}

void ObjectStoreTest::metadataIsReadableWithPlainSqlite()
{
    auto store = newStore();
    // The last entry uses a key that belongs to the store. The row in the file must still hold the
    // store's own uuid, as compared below.
    store->setMetadata({{QStringLiteral("Count"), qint64(3)},
                        {QStringLiteral("Names"), QVariantList{QStringLiteral("x"), QStringLiteral("y")}},
                        {ObjectStore::uuidKey, QStringLiteral("not taken")}});
    // Setting metadata counts as an unsaved change even though no object was touched.
    QVERIFY(store->hasChanges());
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);

    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT key, value FROM metadata", -1, &statement, nullptr), SQLITE_OK);
    QVariantMap read;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // SQLite's pointers last only until the next step or the finalize, so the bytes are copied
        // into the array here.
        const QByteArray value(static_cast<const char *>(sqlite3_column_blob(statement, 1)),
                               sqlite3_column_bytes(statement, 1));
        read.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))),
                    platform::PropertyList::read(value));
    }
    // The order matters: sqlite3_close refuses to close a connection that still has an unfinalized
    // statement.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    QCOMPARE(read.value(QStringLiteral("Count")), QVariant(qint64(3)));
    QCOMPARE(read.value(QStringLiteral("Names")).toList(),
             (QVariantList{QStringLiteral("x"), QStringLiteral("y")}));
    QCOMPARE(read.value(ObjectStore::uuidKey).toString(), store->uuid());
    QCOMPARE(read.value(ObjectStore::schemaVersionKey), QVariant(qint64(1)));
    // The static call reads metadata without a store being opened. The whole map is compared, so
    // it has to include the store's own keys as well as those set above.
    QCOMPARE(ObjectStore::metadataForStoreAtPath(file, nullptr), read);
}

// Covers a kept, a changed, a removed and an added metadata key over two saves from one store,
// with an unreadable row in the file from the start.
void ObjectStoreTest::eachSaveLeavesTheMetadataAsSet()
{
    auto store = newStore();
    store->setMetadata({{QStringLiteral("Kept"), QStringLiteral("same")},
                        {QStringLiteral("Changed"), qint64(1)},
                        {QStringLiteral("Dropped"), QStringLiteral("gone soon")}});
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);
    // A row that is no property list, as a damaged or foreign writer leaves it.
    QVERIFY(runSql(file, "INSERT INTO metadata (key, value) VALUES ('Damaged', x'0102')"));

    auto reopened = reopen(file);
    QVERIFY(reopened);
    // The unreadable row is left out of the map and does not stop the store from opening.
    QVERIFY(!reopened->metadata().contains(QStringLiteral("Damaged")));
    // The map returned here includes the store's own keys. It is edited and handed back whole,
    // because setMetadata replaces the set: a key left out, such as "Dropped", is gone after the
    // save.
    QVariantMap metadata = reopened->metadata();
    metadata.remove(QStringLiteral("Dropped"));
    metadata.insert(QStringLiteral("Changed"), qint64(2));
    reopened->setMetadata(metadata);
    Error error;
    QVERIFY(reopened->save(&error));
    QCOMPARE(ObjectStore::metadataForStoreAtPath(file, nullptr), metadata);

    // Saved again with one change: the rest stays as it is.
    metadata.insert(QStringLiteral("Added"), QVariantList{QStringLiteral("x")});
    reopened->setMetadata(metadata);
    QVERIFY(reopened->save(&error));
    QCOMPARE(ObjectStore::metadataForStoreAtPath(file, nullptr), metadata);
    // The static reader and a newly opened store must give the same answer for the same file.
    QCOMPARE(reopen(file)->metadata(), metadata);
}

void ObjectStoreTest::undoRevertsChangesInsertsAndDeletes()
{
    platform::UndoManager undo;
    // With grouping by event off, a group exists only where the test opens one, so each step below
    // is exactly one undo.
    undo.setGroupsByEvent(false);
    auto store = newStore();
    store->setUndoManager(&undo);
    // Runs a change inside its own undo group, so that one call to undo() takes back all of it.
    auto step = [&undo](auto &&change) {
        undo.beginUndoGrouping();
        change();
        undo.endUndoGrouping();
    };
    StoredObjectPtr tag;
    StoredObjectPtr item;
    // Two inserts, a value and a relationship form a single group. The pointers are declared
    // outside so that the same objects can be checked after being undone.
    step([&] {
        tag = store->insertObject(QStringLiteral("Tag"));
        item = store->insertObject(QStringLiteral("Item"));
        item->setValue(QStringLiteral("name"), QStringLiteral("one"));
        item->addObject(QStringLiteral("tags"), tag);
    });
    step([&] { item->setValue(QStringLiteral("name"), QStringLiteral("two")); });
    const QString file = path(QStringLiteral("store"));
    // The save comes after two steps on purpose: undoing past it further down must still work.
    saveAs(*store, file);
    step([&] { store->deleteObject(item); });
    QCOMPARE(store->count(QStringLiteral("Item")), 0);
    QVERIFY(tag->objects(QStringLiteral("items")).isEmpty());

    undo.undo(); // the delete
    QCOMPARE(store->count(QStringLiteral("Item")), 1);
    // The restored item must be the object the test already holds, with its link to the tag back
    // in place.
    QCOMPARE(tag->objects(QStringLiteral("items")), QList<StoredObjectPtr>{item});
    undo.undo(); // the rename
    QCOMPARE(item->value(QStringLiteral("name")).toString(), QStringLiteral("one"));
    undo.redo();
    QCOMPARE(item->value(QStringLiteral("name")).toString(), QStringLiteral("two"));
    Error error;
    // The file now holds the item named "two". The two undos that follow therefore go back behind
    // a saved state.
    QVERIFY(store->save(&error));
    // Takes back the rename that was redone above, leaving the insert group as the next one to
    // undo.
    undo.undo();
    undo.undo(); // the insert: gone again, and from the file at the next save
    QCOMPARE(store->count(QStringLiteral("Item")), 0);
    QCOMPARE(store->count(QStringLiteral("Tag")), 0);
    // With both objects gone from memory, this save has to delete the rows that the previous one
    // left in the file.
    QVERIFY(store->save(&error));
    auto reopened = reopen(file);
    QCOMPARE(reopened->count(QStringLiteral("Item")), 0);

    // Registration off records nothing.
    undo.removeAllActions();
    undo.disableUndoRegistration();
    store->insertObject(QStringLiteral("Item"));
    undo.enableUndoRegistration();
    QVERIFY(!undo.canUndo());
}

// A document that redraws on the undo manager's notifications reads the store then: before
// the step on "will", after the whole of it on "did".
void ObjectStoreTest::undoListenersReadTheStoreAsTheStepLeftIt()
{
    platform::UndoManager undo;
    undo.setGroupsByEvent(false);
    auto store = newStore();
    store->setUndoManager(&undo);
    StoredObjectPtr item;
    // Describes the store as a listener would see it. A null or deleted item gives "-", so this
    // can be called at any moment, including halfway through a step.
    const auto state = [&] {
        return QStringLiteral("%1 items, name %2")
            .arg(store->count(QStringLiteral("Item")))
            .arg(item && !item->isDeleted() ? item->value(QStringLiteral("name")).toString() : QStringLiteral("-"));
    };
    // Collects one line for each notification, made up of its name and the state of the store at
    // the moment it arrived.
    QStringList told;
    QObject listener;
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : {platform::UndoManagerWillUndoChangeNotification, platform::UndoManagerDidUndoChangeNotification,
                                platform::UndoManagerWillRedoChangeNotification, platform::UndoManagerDidRedoChangeNotification,
                                platform::UndoManagerDidCloseUndoGroupNotification}) {
        // The name is captured by value because the loop variable changes with each round. The
        // test's own variables are captured by reference, so the callback sees their current
        // values. Only notifications from this undo manager are heard.
        center->addObserver(&listener, name, &undo, [&, name](const platform::Notification &) {
            told.append(name + QStringLiteral(": ") + state());
        });
    }
    // Expects three messages in order: "will" with the old state, then the closing of the group
    // and "did", both with the new one. The new state is taken here, after undo() or redo() has
    // returned, so a listener told halfway through the step would show a different text.
    const auto expectTold = [&](const QString &will, const QString &before, const QString &did) {
        const QString after = state();
        QCOMPARE(told, (QStringList{will + QStringLiteral(": ") + before, platform::UndoManagerDidCloseUndoGroupNotification + QStringLiteral(": ") + after,
                                    did + QStringLiteral(": ") + after}));
        told.clear();
    };

    undo.beginUndoGrouping();
    item = store->insertObject(QStringLiteral("Item"));
    item->setValue(QStringLiteral("name"), QStringLiteral("one"));
    undo.endUndoGrouping();
    QCOMPARE(told, QStringList{platform::UndoManagerDidCloseUndoGroupNotification + QStringLiteral(": 1 items, name one")});
    told.clear();
    // This group changes a name and inserts an item, so it has states in between: "1 items, name
    // two" would show a listener that the undo was only partly done.
    undo.beginUndoGrouping();
    item->setValue(QStringLiteral("name"), QStringLiteral("two"));
    store->insertObject(QStringLiteral("Item"));
    undo.endUndoGrouping();
    // Drops the message from closing this group, which is of the same kind as the one checked
    // above, so that the next check starts from an empty list.
    told.clear();

    undo.undo();
    expectTold(platform::UndoManagerWillUndoChangeNotification, QStringLiteral("2 items, name two"),
               platform::UndoManagerDidUndoChangeNotification);
    // A failed comparison inside the lambda returns from the lambda only. Without this check the
    // test would carry on into the redo.
    if (QTest::currentTestFailed())
        return;
    // expectTold takes the new state from the store itself, so the expected text is also fixed
    // here in full.
    QCOMPARE(state(), QStringLiteral("1 items, name one"));
    undo.redo();
    expectTold(platform::UndoManagerWillRedoChangeNotification, QStringLiteral("1 items, name one"),
               platform::UndoManagerDidRedoChangeNotification);
    QCOMPARE(state(), QStringLiteral("2 items, name two"));
    // The notification centre is shared, while the callback refers to local variables of this
    // test.
    center->removeObserver(&listener);
}

// The three items have numbers 1, 2 and 3 and counts 0, 1 and 2. One is changed, one deleted and
// one left alone, and the row left alone reveals whether the save wrote more than it had to.
void ObjectStoreTest::savingInPlaceWritesOnlyTheChanges()
{
    auto store = newStore();
    for (int i = 0; i < 3; ++i)
        store->insertObject(QStringLiteral("Item"))->setValue(QStringLiteral("count"), i);
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);
    // Another program's change to a row we leave alone survives our save.
    QVERIFY(runSql(file, "UPDATE Item SET name = 'outside' WHERE id = 3"));
    // Position 2 here is the item with number 3, whose row was just changed from outside. It is
    // not modified through the store. A save that wrote all rows would put its old, absent name
    // back over 'outside'.
    const QList<StoredObjectPtr> read = items(*store, QStringLiteral("count"));
    read.at(0)->setValue(QStringLiteral("name"), QStringLiteral("changed"));
    store->deleteObject(read.at(1));
    Error error;
    QVERIFY(store->save(&error));
    QVERIFY(!store->hasChanges());
    // SQLite keeps its rollback journal beside the database while a transaction is open. Finding
    // none shows that the save has ended its transaction and left a single file.
    QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
    auto reopened = reopen(file);
    const QList<StoredObjectPtr> again = items(*reopened, QStringLiteral("count"));
    QCOMPARE(again.size(), 2);
    QCOMPARE(again.at(0)->value(QStringLiteral("name")).toString(), QStringLiteral("changed"));
    QCOMPARE(again.at(1)->value(QStringLiteral("name")).toString(), QStringLiteral("outside"));
}

// Tests the saved values that a store keeps beside the current ones, for changed, deleted,
// untouched and new objects, and then how a save moves that baseline forward.
void ObjectStoreTest::changesSinceTheLastSaveKeepTheSavedValues()
{
    auto store = newStore();
    for (const char *name : {"a", "b", "c"}) {
        const StoredObjectPtr item = store->insertObject(QStringLiteral("Item"));
        item->setValue(QStringLiteral("name"), QString::fromLatin1(name));
        item->setValue(QStringLiteral("secret"), QByteArray(name) + "-secret");
    }
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);
    QVERIFY(store->changedObjects(QStringLiteral("Item")).isEmpty());

    auto reopened = reopen(file);
    const QList<StoredObjectPtr> read = items(*reopened);
    // These are references into the list, which is const and stays alive to the end of the test.
    const StoredObjectPtr &a = read.at(0);
    const StoredObjectPtr &b = read.at(1);
    const StoredObjectPtr &c = read.at(2);
    // Changed twice, the saved value is still the file's; an encrypted one comes decoded.
    a->setValue(QStringLiteral("name"), QStringLiteral("x"));
    a->setValue(QStringLiteral("name"), QStringLiteral("y"));
    a->setValue(QStringLiteral("secret"), QByteArray("new"));
    reopened->deleteObject(b);
    const StoredObjectPtr added = reopened->insertObject(QStringLiteral("Item"));
    added->setValue(QStringLiteral("name"), QStringLiteral("added"));
    // Inserted and deleted between two saves, this object never reaches the file and must not be
    // listed as a change.
    reopened->deleteObject(reopened->insertObject(QStringLiteral("Item")));
    // A change to another entity, which must not show up when changes to items are asked for.
    reopened->insertObject(QStringLiteral("Tag"));

    // The deleted b is listed, since its row is still in the file. The untouched c, the item that
    // was inserted and deleted, and the tag are not.
    QCOMPARE(reopened->changedObjects(QStringLiteral("Item")), (QList<StoredObjectPtr>{a, b, added}));
    QVERIFY(a->hasChangedValue(QStringLiteral("name")));
    QCOMPARE(a->committedValue(QStringLiteral("name")), QVariant(QStringLiteral("a")));
    QCOMPARE(a->committedValue(QStringLiteral("secret")), QVariant(QByteArray("a-secret")));
    QVERIFY(!a->hasChangedValue(QStringLiteral("count")));
    // Deleted in memory but not yet in the file: both hold until the save, which is why its saved
    // name can still be read below.
    QVERIFY(b->isInSavedFile() && b->isDeleted());
    QCOMPARE(b->committedValue(QStringLiteral("name")), QVariant(QStringLiteral("b")));
    QVERIFY(!c->hasChangedValue(QStringLiteral("name")));
    QCOMPARE(c->committedValue(QStringLiteral("name")), QVariant(QStringLiteral("c")));
    QVERIFY(!added->isInSavedFile());
    // An object that was never saved has no saved values, whatever its current ones are.
    QVERIFY(!added->committedValue(QStringLiteral("name")).isValid());
    // This attribute is not written to the file, so it has no saved value even on a saved object.
    QVERIFY(!a->committedValue(QStringLiteral("scratch")).isValid());

    Error error;
    QVERIFY(reopened->save(&error));
    QVERIFY(reopened->changedObjects(QStringLiteral("Item")).isEmpty());
    QVERIFY(!a->hasChangedValue(QStringLiteral("name")));
    // The save makes "y" the new baseline. In the same way the new item's saved name becomes
    // "added", and renaming it afterwards leaves that as it is.
    QCOMPARE(a->committedValue(QStringLiteral("name")), QVariant(QStringLiteral("y")));
    QVERIFY(added->isInSavedFile());
    added->setValue(QStringLiteral("name"), QStringLiteral("renamed"));
    QCOMPARE(added->committedValue(QStringLiteral("name")), QVariant(QStringLiteral("added")));
}

void ObjectStoreTest::copyLeavesTheStoreAndItsFileAlone()
{
    auto store = newStore();
    store->insertObject(QStringLiteral("Item"))->setValue(QStringLiteral("name"), QStringLiteral("saved"));
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);
    store->insertObject(QStringLiteral("Item"))->setValue(QStringLiteral("name"), QStringLiteral("unsaved"));

    const QString copy = path(QStringLiteral("copy"));
    Error error;
    // The copy includes the unsaved item, so it holds two while the store's own file still holds
    // one. The store goes on with its old path and still counts as changed.
    QVERIFY(store->writeCopy(copy, &error));
    QVERIFY(store->hasChanges());
    QCOMPARE(store->path(), file);
    QCOMPARE(reopen(file)->count(QStringLiteral("Item")), 1);
    QCOMPARE(reopen(copy)->count(QStringLiteral("Item")), 2);
    // A copy never replaces a file.
    QVERIFY(!store->writeCopy(copy, &error));
    QCOMPARE(error.code(), qint64(StoreError::CouldNotSave));
}

// Goes through both directions: a newer model opens an older file and upgrades it, then the older
// model is turned away from the result.
void ObjectStoreTest::olderSchemaIsMigrated()
{
    auto store = newStore(1);
    store->insertObject(QStringLiteral("Item"))->setValue(QStringLiteral("name"), QStringLiteral("old"));
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);
    // Lets go of the file before a store with another model opens it.
    store.reset();

    auto newer = reopen(file, 2);
    QVERIFY(newer);
    // Opening alone raises the version, with no save called by the test.
    QCOMPARE(newer->metadata().value(ObjectStore::schemaVersionKey), QVariant(qint64(2)));
    StoredObjectPtr item = items(*newer).at(0);
    QCOMPARE(item->value(QStringLiteral("name")).toString(), QStringLiteral("old"));
    // Items from before the migration have no value for the new attribute until one is set.
    QVERIFY(!item->value(QStringLiteral("extra")).isValid());
    item->setValue(QStringLiteral("extra"), QStringLiteral("new"));
    // Writes to an entity as well as an attribute that the older store never used, so the save
    // fails if the migration left out a table or a column.
    newer->insertObject(QStringLiteral("Note"))->setValue(QStringLiteral("text"), QStringLiteral("note"));
    Error error;
    QVERIFY(newer->save(&error));
    newer.reset();

    // Now the older program meets a store of a newer version.
    auto older = newStore(1);
    QVERIFY(!older->open(file, &error));
    QCOMPARE(error.code(), qint64(StoreError::NewerVersion));
    // Opening once more with version 2 shows that the refused attempt left the newer data
    // readable.
    auto current = reopen(file, 2);
    QCOMPARE(items(*current).at(0)->value(QStringLiteral("extra")).toString(), QStringLiteral("new"));
}

void ObjectStoreTest::badFilesAreRefusedWithTheirReason_data()
{
    // The damage word picks the branch in the test and also names its file. Each row must give its
    // values in the order in which the columns are added here.
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<int>("code");
    QTest::newRow("not SQLite") << QByteArray("text") << int(StoreError::NotAStore);
    QTest::newRow("empty file") << QByteArray("empty") << int(StoreError::NotAStore);
    QTest::newRow("foreign SQLite") << QByteArray("foreign") << int(StoreError::NotAStore);
    QTest::newRow("another model") << QByteArray("model") << int(StoreError::NotAStore);
    QTest::newRow("no metadata table") << QByteArray("nometadata") << int(StoreError::NotAStore);
    // In these four rows the file can still be recognised as a store of this model, but something
    // it needs is absent. That is reported as damage and not as a file of another kind.
    QTest::newRow("no version") << QByteArray("noversion") << int(StoreError::Damaged);
    QTest::newRow("missing table") << QByteArray("notable") << int(StoreError::Damaged);
    QTest::newRow("missing column") << QByteArray("nocolumn") << int(StoreError::Damaged);
    QTest::newRow("truncated") << QByteArray("truncated") << int(StoreError::Damaged);
    QTest::newRow("header damaged") << QByteArray("header") << int(StoreError::NotAStore);
    // A store is one file: one that another program holds in write-ahead mode is not opened.
    QTest::newRow("held open with a write-ahead log") << QByteArray("wal") << int(StoreError::CouldNotOpen);
}

void ObjectStoreTest::badFilesAreRefusedWithTheirReason()
{
    QFETCH(QByteArray, damage);
    QFETCH(int, code);
    // Named after the damage because all rows run under the same test function and would otherwise
    // meet the file of the row before.
    const QString file = path(QString::fromLatin1(damage));
    auto store = newStore();
    // 300 names of 200 letters come to at least 60,000 bytes, so the file spans many pages.
    // Cutting it in half later loses pages of content while the start stays whole.
    for (int i = 0; i < 300; ++i)
        store->insertObject(QStringLiteral("Item"))
            ->setValue(QStringLiteral("name"), QString(200, QLatin1Char('n')));
    saveAs(*store, file);
    // The store has to release the file before its bytes are changed behind its back.
    store.reset();

    // Stays null except in the write-ahead case. The guard takes it by reference so that it closes
    // whatever is open when the test ends, including after a failed check.
    sqlite3 *holder = nullptr;
    const auto closeHolder = qScopeGuard([&holder] { sqlite3_close(holder); });
    // Replaces the whole content of the file and keeps its name.
    auto rewrite = [&file](const QByteArray &content) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
    };
    if (damage == "text") {
        rewrite("just some text, long enough to look like a header of something.");
    } else if (damage == "empty") {
        // SQLite itself accepts a file of zero bytes as an empty database, so the store has to
        // notice that it is not one of its own.
        rewrite(QByteArray());
    } else if (damage == "foreign") {
        // Without the removal the new table would be added to a complete store, which would still
        // open.
        QFile::remove(file);
        QVERIFY(
            runSql(file, "CREATE TABLE photos (id INTEGER, name TEXT); INSERT INTO photos VALUES (1, 'x');"));
    } else if (damage == "model") {
        // The value is written as a proper property list, so the row can be read and only the
        // model it names is wrong.
        const QByteArray value = platform::PropertyList::write(QStringLiteral("other.store"),
                                                               platform::PropertyList::Format::Binary);
        QVERIFY(runSql(
            file,
            ("UPDATE metadata SET value = x'" + value.toHex() + "' WHERE key = 'StoreModel'").constData()));
    } else if (damage == "nometadata") {
        QVERIFY(runSql(file, "DROP TABLE metadata"));
    } else if (damage == "noversion") {
        QVERIFY(runSql(file, "DELETE FROM metadata WHERE key = 'SchemaVersion'"));
    } else if (damage == "notable") {
        QVERIFY(runSql(file, "DROP TABLE Tag"));
    } else if (damage == "nocolumn") {
        QVERIFY(runSql(file, "ALTER TABLE Item DROP COLUMN count"));
    } else if (damage == "truncated") {
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray content = in.readAll();
        in.close();
        rewrite(content.left(content.size() / 2));
    } else if (damage == "header") {
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray content = in.readAll();
        in.close();
        // Both texts are six bytes long, so only the first byte of SQLite's signature changes and
        // the rest of the file stays where it was.
        content.replace(0, 6, "XQLite");
        rewrite(content);
    } else if (damage == "wal") {
        // This connection stays open while the reader tries the file. The query makes it use the
        // database in the new mode and not merely set it.
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder, "PRAGMA journal_mode=WAL; SELECT count(*) FROM Item", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
    }
    // Taken after the damage and before the reader touches the file, for the comparison at the
    // end.
    const QByteArray before = [&file] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();

    auto reader = newStore();
    Error error;
    bool opened = reader->open(file, &error);
    if (opened) {
        // Some damage shows only when the rows are read.
        FetchRequest request{QStringLiteral("Item"), std::nullopt, {}, 0};
        // An empty result together with an error counts as a refusal. Rows, or an empty result
        // without an error, count as opened and fail the test.
        opened = !reader->fetch(request, &error).isEmpty() || error.isNull();
    }
    QVERIFY(!opened);
    QCOMPARE(error.domain(), StoreError::domain);
    QCOMPARE(error.code(), qint64(code));
    QVERIFY(!error.localizedDescription().isEmpty());
    // A store that refuses at open() keeps no path. A truncated file may pass the opening and fail
    // only in the fetch, and then the path is already set.
    QVERIFY(reader->path().isEmpty() || damage == "truncated");
    // Refusing a file never changes it.
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

// Damage to single values must stay local: the file opens, the item is found and its intact name
// reads normally.
void ObjectStoreTest::wrongTypedAndOversizedValuesReadAsNoValue()
{
    auto store = newStore();
    StoredObjectPtr item = store->insertObject(QStringLiteral("Item"));
    item->setValue(QStringLiteral("name"), QStringLiteral("kept"));
    item->setValue(QStringLiteral("count"), 1);
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);
    // Each column gets its own kind of wrong content: text for a number or a date, 300 for the
    // small integer, a blob for the flag, bytes that are no property list, a secret without the
    // transformer's tag, 2048 bytes where the blob may not be that long, and text where a
    // reference belongs.
    QVERIFY(runSql(file, "UPDATE Item SET count = 'text', small = 300, flag = x'01', date = 'yesterday', "
                         "info = x'00', secret = 'plain', blob = zeroblob(2048), thumb = 'x'"));
    auto reopened = reopen(file);
    QVERIFY(reopened);
    const StoredObjectPtr read = items(*reopened).at(0);
    QCOMPARE(read->value(QStringLiteral("name")).toString(), QStringLiteral("kept"));
    for (const QString &key :
         {QStringLiteral("count"), QStringLiteral("small"), QStringLiteral("flag"), QStringLiteral("date"),
          QStringLiteral("info"), QStringLiteral("secret"), QStringLiteral("blob")})
        QVERIFY2(!read->value(key).isValid(), qPrintable(key));
    // A broken reference must give no object, in the same way as a relationship that was never
    // set.
    QVERIFY(!read->object(QStringLiteral("thumb")));
    // Changing another value and saving keeps the damaged ones as they were.
    read->setValue(QStringLiteral("name"), QStringLiteral("renamed"));
    Error error;
    QVERIFY(reopened->save(&error));
}

void ObjectStoreTest::decodingManyAtOnceReadsWhatOneByOneReads()
{
    // Enough objects for the work to be shared among threads; every seventh secret is
    // damaged in the file and must read as no value either way.
    constexpr int count = 5000;
    // Two stores later open the same file. One decodes each value when it is asked for and the
    // other decodes them all beforehand, and they must not differ.
    auto store = newStore();
    for (int i = 0; i < count; ++i) {
        StoredObjectPtr item = store->insertObject(QStringLiteral("Item"));
        item->setValue(QStringLiteral("name"), QStringLiteral("item %1").arg(i));
        item->setValue(QStringLiteral("secret"), QByteArray::number(i));
        item->setValue(QStringLiteral("info"), QVariantMap{{QStringLiteral("n"), qint64(i)}});
    }
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);
    QVERIFY(runSql(file, "UPDATE Item SET secret = x'5a3a' WHERE id % 7 = 0"));

    auto oneByOne = reopen(file);
    auto atOnce = reopen(file);
    QVERIFY(oneByOne && atOnce);
    // This comes before the values are asked for. The last two names are an attribute that does
    // not exist and one that is not stored, and both must be passed over without harm to the rest.
    atOnce->decodeValues(QStringLiteral("Item"),
                         {QStringLiteral("secret"), QStringLiteral("info"), QStringLiteral("noSuchAttribute"),
                          QStringLiteral("scratch")});
    // No item here has a count, so all of them tie in the sort. Both stores must still list them
    // in the same order, which the comparison of object numbers checks.
    const QList<StoredObjectPtr> expected = items(*oneByOne, QStringLiteral("count"));
    const QList<StoredObjectPtr> actual = items(*atOnce, QStringLiteral("count"));
    QCOMPARE(actual.size(), count);
    int damaged = 0;
    for (int i = 0; i < count; ++i) {
        QCOMPARE(actual.at(i)->objectID(), expected.at(i)->objectID());
        for (const QString &key : {QStringLiteral("name"), QStringLiteral("secret"), QStringLiteral("info")})
            QCOMPARE(actual.at(i)->value(key), expected.at(i)->value(key));
        damaged += actual.at(i)->value(QStringLiteral("secret")).isValid() ? 0 : 1;
    }
    // Numbers run from 1 to 5000, and 714 of them divide by 7, which is what the integer division
    // gives.
    QCOMPARE(damaged, count / 7);
    // Position 1 is the item with number 2, made in the round where i was 1. Seven does not divide
    // its number, so its secret is undamaged.
    QCOMPARE(actual.at(1)->value(QStringLiteral("secret")).toByteArray(), QByteArray("1"));

    // Decoded values are the object's own: changed and saved like any other.
    actual.at(1)->setValue(QStringLiteral("secret"), QByteArray("changed"));
    Error error;
    QVERIFY(atOnce->save(&error));
    // Object numbers come from the file, so the number from one store finds the same item in
    // another.
    QCOMPARE(reopen(file)
                 ->objectWithID(QStringLiteral("Item"), actual.at(1)->objectID())
                 ->value(QStringLiteral("secret")),
             QVariant(QByteArray("changed")));
}

void ObjectStoreTest::largeTablesReadInPartsKeepOrderAndObjects()
{
    // Enough rows for the reading to be shared among connections, with a gap in the numbers
    // across the middle and an oversized value after it.
    constexpr int count = 40000;
    auto store = newStore();
    // Starting at 1 makes the number, the count and the digits in the name equal for each item. A
    // row that got mixed up while the parts were put together shows at once.
    for (int i = 1; i <= count; ++i) {
        StoredObjectPtr item = store->insertObject(QStringLiteral("Item"));
        QCOMPARE(item->objectID(), qint64(i));
        item->setValue(QStringLiteral("name"), QStringLiteral("item %1").arg(i));
        item->setValue(QStringLiteral("count"), i);
    }
    const QString file = path(QStringLiteral("store"));
    saveAs(*store, file);
    store.reset();
    // The range includes both ends, so 20000 - 100 + 1 = 19901 rows go and 20099 remain.
    QVERIFY(runSql(file, "DELETE FROM Item WHERE id BETWEEN 100 AND 20000; "
                         "UPDATE Item SET blob = zeroblob(2048) WHERE id = 30000"));

    auto reopened = reopen(file);
    QVERIFY(reopened);
    // Read before the others: the fetch must hand out this object, not a second one.
    const StoredObjectPtr early = reopened->objectWithID(QStringLiteral("Item"), 25000);
    QVERIFY(early);
    FetchRequest request;
    request.entity = QStringLiteral("Item");
    // The request has no sort descriptor, so the order checked below is the one a fetch gives by
    // itself.
    const QList<StoredObjectPtr> all = reopened->fetch(request);
    QCOMPARE(all.size(), count - 19901);
    qint64 previous = 0;
    for (const StoredObjectPtr &item : all) {
        // Strictly rising numbers rule out a wrong order and also a row read twice where two parts
        // meet. Starting from 0 works because the first number is 1.
        QVERIFY(item->objectID() > previous);
        previous = item->objectID();
        QCOMPARE(item->value(QStringLiteral("count")).toLongLong(), item->objectID());
        QCOMPARE(item->value(QStringLiteral("name")).toString(),
                 QStringLiteral("item %1").arg(item->objectID()));
    }
    QVERIFY(all.contains(early));
    // Objects are compared by pointer here, so a second object for row 25000 would not be counted
    // as this one.
    QCOMPARE(std::count(all.cbegin(), all.cend(), early), 1);
    QVERIFY(!reopened->objectWithID(QStringLiteral("Item"), 30000)->value(QStringLiteral("blob")).isValid());
    QCOMPARE(reopened->count(QStringLiteral("Item")), qint64(count - 19901));
}

// A child process saves to the file over and over and is killed at varying moments. The item
// counts and the "generation" metadata start at 0 together and must still agree after each kill,
// which shows that a save is taken as a whole or not at all.
void ObjectStoreTest::killDuringSaveLeavesTheLastSavedState()
{
    const QString file = path(QStringLiteral("store"));
    {
        // The inner block ends this store's hold on the file before a child starts writing. The
        // rounds then share the file, each going on from what the last kill left.
        auto store = newStore();
        for (int i = 0; i < 2000; ++i)
            store->insertObject(QStringLiteral("Item"))->setValue(QStringLiteral("count"), 0);
        store->setMetadata({{QStringLiteral("generation"), qint64(0)}});
        saveAs(*store, file);
    }
    // Kills after different amounts of saving, each time mid-way through some save.
    for (int delay : {0, 7, 23, 61}) {
        QProcess child;
        child.setProgram(QStringLiteral(TL_STORE_SAVE_CHILD));
        child.setArguments({file});
        child.start();
        QVERIFY(child.waitForStarted());
        // Waits for the first report, for up to a minute, so that even a delay of 0 does not kill
        // the child before it has printed anything.
        QVERIFY(child.waitForReadyRead(60000));
        QTest::qWait(delay);
        // The output is read before the kill. The child may finish further saves in between, so
        // the file can be ahead of the last report but must not be behind it.
        const QByteArray printed = child.readAllStandardOutput();
        child.kill();
        // The process has to be gone, and its locks on the file with it, before the store is
        // opened.
        QVERIFY(child.waitForFinished());
        // Trimming removes the final line break, which would otherwise leave an empty last entry
        // that reads as 0.
        const QList<QByteArray> lines = printed.trimmed().split('\n');
        const qint64 lastReported = lines.last().toLongLong();

        auto store = reopen(file);
        QVERIFY2(store, "the store must open after a kill");
        const qint64 generation = store->metadata().value(QStringLiteral("generation")).toLongLong();
        QVERIFY(generation >= lastReported);
        const QList<StoredObjectPtr> all = items(*store, QStringLiteral("count"));
        QCOMPARE(all.size(), 2000);
        // The items are sorted by count, so the first has the smallest and the last the largest.
        // If both equal the generation, so do the 2000 between them, and no item is left over from
        // another save.
        QCOMPARE(all.first()->value(QStringLiteral("count")).toLongLong(), generation);
        QCOMPARE(all.last()->value(QStringLiteral("count")).toLongLong(), generation);
    }
}
