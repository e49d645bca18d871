/*
 * Tests the browser document from creation to reopening, with real SQLite files in a temporary
 * folder. Items enter as file records, are numbered, moved, rated and given keywords, and are then
 * saved; the results are read back both through a second document and through plain SQLite, so
 * that what the file holds is checked apart from the code that wrote it. Password requests, the
 * secret store, the save panel and the store model are replaced through static hooks. These hooks
 * are shared by the whole process, so init sets fresh ones and cleanup removes those that a test
 * may have changed.
 */
#include "tests/Tessellaray/Browser/TLBrowserDocumentTest.h"

#include "Platform/Documents/SavePanel.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Secrets/MemorySecretStore.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/SqliteStatement.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Store/StoreModel.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLEncryptedDataTransformer.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSecurity.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "tests/Support/ScratchVolume.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStorageInfo>
#include <QTest>

#include <sqlite3.h>
#include <unistd.h>

#include <functional>

using platform::StoredObjectPtr;

namespace {

const QString password = QStringLiteral("correct horse");

// Remembers what it would have shown.
class RecordingBrowser : public TLBrowserDocument
{
public:
    bool presentError(const platform::Error &error) override
    {
        presented.append(error);
        return false;
    }
    QList<platform::Error> presented;
};

// JPEG is lossy even at quality 95, so tests that look at these colours compare against thresholds
// and not exact values.
QByteArray jpegOfColor(const QColor &color, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return data;
}

// Gives the stored index numbers, which may have gaps such as 0, 4, 5, 6, and not the positions in
// the list.
QList<qint32> indexes(const TLBrowserDocument &document)
{
    QList<qint32> list;
    for (const TLBrowserItemPtr &item : document.itemsSortedByIndex())
        list.append(item->index());
    return list;
}

QStringList pathsInOrder(const TLBrowserDocument &document)
{
    QStringList list;
    for (const TLBrowserItemPtr &item : document.itemsSortedByIndex())
        list.append(item->path());
    return list;
}

// Records with nothing but a path. The files need not exist, which lets most tests work with
// made-up names.
QList<QVariantMap> records(const QStringList &paths)
{
    QList<QVariantMap> list;
    for (const QString &path : paths)
        list.append({{QStringLiteral("path"), path}});
    return list;
}

// Has to return void because the QVERIFY macros leave by a plain return. They leave this helper
// and not the test that called it, so after a failure the test is marked failed but runs on.
void saveAs(TLBrowserDocument &document, const QString &path)
{
    platform::Error error;
    QVERIFY2(document.saveToURL(QUrl::fromLocalFile(path), TLBrowserDocument::writableTypes().first(),
                                platform::Document::SaveAsOperation, &error),
             qPrintable(error.localizedDescription()));
    QVERIFY(!document.isDocumentEdited());
}

// Returns null when reading fails, and the half-read document is destroyed here; the reason is
// then in error if the caller passed one.
std::unique_ptr<TLBrowserDocument> open(const QString &path, platform::Error *error = nullptr)
{
    auto document = std::make_unique<TLBrowserDocument>();
    if (!document->initWithContentsOfURL(QUrl::fromLocalFile(path), TLBrowserDocument::readableTypes().first(), error))
        return nullptr;
    return document;
}

// Takes up what room is left on the volume of the folder.
bool fillUp(const QString &folder)
{
    const QString path = folder + QStringLiteral("/filler");
    QFile filler(path);
    // Without a buffer each block reaches the volume at once, so the loop below meets the shortage
    // itself and not a later flush.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    // The loop ends at the first write that is cut short or refused, which may leave a last
    // partial block in the file.
    while (filler.write(block) == block.size()) {
    }
    filler.close();
    // Both conditions are needed: a filler that got no room, or a volume that still has some,
    // would not set up the failure the test is about.
    return QFileInfo(path).size() > 0 && QStorageInfo(folder).bytesAvailable() == 0;
}

// The metadata table as another program reads it: plain SQLite and a property-list reader.
QVariantMap metadataWithPlainSqlite(const QString &path)
{
    QVariantMap metadata;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM metadata", -1, &statement, nullptr) == SQLITE_OK) {
            // SQLite's column pointers hold only until the next step, so key and value are copied
            // into Qt types within the same pass.
            while (sqlite3_step(statement) == SQLITE_ROW)
                metadata.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))),
                                platform::PropertyList::read(QByteArray(
                                    static_cast<const char *>(sqlite3_column_blob(statement, 1)),
                                    sqlite3_column_bytes(statement, 1))));
        }
        sqlite3_finalize(statement);
    }
    // SQLite hands out a handle even when opening fails, so closing is done on both paths;
    // finalizing a null statement does nothing.
    sqlite3_close(db);
    return metadata;
}

// Answers the password request: each typed password goes through the panel's check, as a
// person would type them one after another; nothing once they run out (Cancel).
struct Typist
{
    QStringList typed;
    bool keychain = false;
    int asked = 0;
    QString prompt;

    TLBrowserDocument::PasswordRequest request()
    {
        return [this](const QString &text, const std::function<bool(const QString &)> &check, bool *save) {
            // Counts requests and not attempts: typing a wrong password and then the right one is
            // still one request.
            ++asked;
            prompt = text;
            *save = keychain;
            for (const QString &attempt : typed) {
                // The check decides whether an attempt opens the file; the first one accepted is
                // returned and the rest are not tried.
                if (check(attempt))
                    return std::optional<QString>(attempt);
            }
            return std::optional<QString>();
        };
    }
};

} // namespace

void TLBrowserDocumentTest::initTestCase()
{
    TLError::registerTexts();
    // Errors go to its log panel, never to an alert.
    QVERIFY(TLDocumentController::sharedDocumentController());
    // A static setting, so it holds for all browsers that the suite protects.
    TLBrowserDocument::setPasswordRounds(1000);
}

// Runs before each test and each data row. A new secret store keeps passwords remembered by one
// test from answering in the next.
void TLBrowserDocumentTest::init()
{
    QVERIFY(m_dir.isValid());
    m_secrets = std::make_shared<platform::MemorySecretStore>();
    platform::SecretStore::setDefaultStore(m_secrets);
    // By default being asked for a password fails the test and then acts as Cancel. A test that
    // expects the question installs its own Typist in place of this.
    TLBrowserDocument::setPasswordRequest([](const QString &, const std::function<bool(const QString &)> &, bool *) {
        QTest::qFail("asked for a password", __FILE__, __LINE__);
        return std::optional<QString>();
    });
}

// A request left over from a test would point at a Typist that no longer exists, and a replaced
// model provider would keep later tests from opening documents.
void TLBrowserDocumentTest::cleanup()
{
    TLBrowserDocument::setPasswordRequest({});
    TLBrowserDocument::setModelProvider({});
}

void TLBrowserDocumentTest::cleanupTestCase()
{
    platform::SecretStore::setDefaultStore(nullptr);
}

// The name of the running test goes in front, as in "saveAndReopen-catalog.brsr", because all
// tests share one folder. The rows of one test get the same path, so a file from an earlier row
// may already be there.
QString TLBrowserDocumentTest::file(const QString &name) const
{
    return m_dir.filePath(QString::fromUtf8(QTest::currentTestFunction()) + QLatin1Char('-') + name);
}

// Writes the same small JPEG whatever extension is asked for, so the name alone decides how a
// media file is called here.
QString TLBrowserDocumentTest::makeMedia(const QString &name) const
{
    const QString path = file(name);
    QFile media(path);
    if (media.open(QIODevice::WriteOnly))
        media.write(jpegOfColor(Qt::blue));
    return path;
}

// Covers the two kinds of entry the factory takes: plain path strings, whose details are read from
// the file, and records, whose details are taken as given.
void TLBrowserDocumentTest::browserFromPathsAndFileRecords()
{
    const QStringList paths{makeMedia(QStringLiteral("a.jpg")), makeMedia(QStringLiteral("b.png"))};
    std::unique_ptr<TLBrowserDocument> fromPaths(
        TLBrowserDocument::browserDocumentWithFiles({paths.at(0), paths.at(1)}, QStringLiteral("Trip"), false));
    QVERIFY(fromPaths);
    QCOMPARE(pathsInOrder(*fromPaths), paths);
    QCOMPARE(indexes(*fromPaths), (QList<qint32>{0, 1}));
    // A browser made from files counts as unsaved, yet adding those files is no step the person
    // could undo.
    QVERIFY(fromPaths->isDocumentEdited());
    QVERIFY(!fromPaths->undoManager()->canUndo());
    QCOMPARE(fromPaths->displayName(), QStringLiteral("Trip"));
    const TLBrowserItemPtr first = fromPaths->itemsSortedByIndex().first();
    QCOMPARE(first->type(), QStringLiteral("jpg"));
    QCOMPARE(first->value(QStringLiteral("fileSize")).toULongLong(), quint64(QFileInfo(paths.at(0)).size()));
    // Creating the item reads the file's size and type but does not load its picture.
    QVERIFY(!first->thumbnail()->hasImage());

    const QDateTime date = QDateTime::fromString(QStringLiteral("2020-01-02T03:04:05Z"), Qt::ISODate);
    // Record keys differ from the item's own: cdate becomes creationDate and size becomes
    // fileSize, while the entries of spotlightAttributes are set under their own names. The file
    // does not exist, so nothing can come from the disk.
    const QVariantMap record{{QStringLiteral("path"), QStringLiteral("/elsewhere/c.tif")},
                             {QStringLiteral("cdate"), date},
                             {QStringLiteral("size"), qint64(99)},
                             {QStringLiteral("rating"), qint64(4)},
                             {QStringLiteral("volume"), qint64(3)},
                             {QStringLiteral("spotlightAttributes"), QVariantMap{{QStringLiteral("notes"), QStringLiteral("n")}}}};
    std::unique_ptr<TLBrowserDocument> fromRecords(TLBrowserDocument::browserDocumentWithFiles({record}, {}, false));
    const TLBrowserItemPtr item = fromRecords->items().first();
    QCOMPARE(item->storedPath(), QStringLiteral("/elsewhere/c.tif"));
    QCOMPARE(item->value(QStringLiteral("creationDate")).toDateTime(), date);
    QCOMPARE(item->value(QStringLiteral("fileSize")).toULongLong(), quint64(99));
    QCOMPARE(item->rating(), qint8(4));
    QCOMPARE(item->volume(), qint16(3));
    QCOMPARE(item->value(QStringLiteral("notes")).toString(), QStringLiteral("n"));
    // A date that the record leaves out stays unset; it is not filled with the present time.
    QVERIFY(!item->value(QStringLiteral("modificationDate")).isValid());

    // An empty browser is changed all the same, without an action to undo.
    std::unique_ptr<TLBrowserDocument> empty(TLBrowserDocument::browserDocumentWithFiles({}, {}, false));
    QVERIFY(empty->isDocumentEdited());
    QCOMPARE(empty->itemCount(), 0);
    QVERIFY(empty->undoManager()->undoActionName().isEmpty());
}

// For an insert, a is the position and b the number of new items; for a move, a is the old
// position and b the new one. The start column holds index numbers, whose gaps show which items
// get renumbered.
void TLBrowserDocumentTest::insertingAndMovingRenumber_data()
{
    QTest::addColumn<QList<qint32>>("start");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<qint32>>("result");
    QTest::newRow("insert 3 at 0") << QList<qint32>{0, 1, 2} << "insert" << 0 << 3
                                   << QStringList{"n0", "n1", "n2", "p0", "p1", "p2"}
                                   << QList<qint32>{0, 1, 2, 3, 4, 5};
    // The new items take 2 and 3, so the item that stood at 7 follows at 4 and the gap is closed.
    QTest::newRow("insert after a gap") << QList<qint32>{0, 1, 7} << "insert" << 2 << 2
                                        << QStringList{"p0", "p1", "n0", "n1", "p2"}
                                        << QList<qint32>{0, 1, 2, 3, 4};
    // The moved item takes the number 6 of the place it goes to, and those it passes drop by one:
    // 1, 5 and 6 become 0, 4 and 5, so the gap survives.
    QTest::newRow("move 0 to 3") << QList<qint32>{0, 1, 5, 6} << "move" << 0 << 3
                                 << QStringList{"p1", "p2", "p3", "p0"} << QList<qint32>{0, 4, 5, 6};
    // The same the other way: the moved item takes 1, and those it passes rise by one, from 1 and
    // 5 to 2 and 6. The item at 0 is not touched.
    QTest::newRow("move 3 to 1") << QList<qint32>{0, 1, 5, 6} << "move" << 3 << 1
                                 << QStringList{"p0", "p3", "p1", "p2"} << QList<qint32>{0, 1, 2, 6};
    QTest::newRow("move in place") << QList<qint32>{0, 4} << "move" << 1 << 1 << QStringList{"p0", "p1"}
                                   << QList<qint32>{0, 4};
}

void TLBrowserDocumentTest::insertingAndMovingRenumber()
{
    QFETCH(QList<qint32>, start);
    QFETCH(QString, operation);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QStringList, order);
    QFETCH(QList<qint32>, result);
    TLBrowserDocument document;
    QStringList old;
    for (int i = 0; i < start.size(); ++i)
        old.append(QStringLiteral("/p%1").arg(i));
    document.insertFileItems(records(old), 0);
    // The list is taken before the numbers change, so each start number goes to the item it is
    // meant for. This sets up the gaps that inserting alone would not leave.
    const QList<TLBrowserItemPtr> sorted = document.itemsSortedByIndex();
    for (int i = 0; i < start.size(); ++i)
        sorted.at(i)->setIndex(start.at(i));
    if (operation == QLatin1String("insert")) {
        QStringList added;
        for (int i = 0; i < b; ++i)
            added.append(QStringLiteral("/n%1").arg(i));
        document.insertFileItems(records(added), a);
        QCOMPARE(document.undoManager()->undoActionName(), QStringLiteral("Add Items"));
    } else {
        document.moveItemFromIndex(a, b);
        QCOMPARE(document.undoManager()->undoActionName(), QStringLiteral("Move Items"));
    }
    QStringList names;
    for (const QString &path : pathsInOrder(document))
        names.append(path.mid(1));
    // The leading slash has been cut off, so "/n0" is compared as "n0": n for new items, p for
    // those present before.
    QCOMPARE(names, order);
    QCOMPARE(indexes(document), result);
}

void TLBrowserDocumentTest::insertAndMoveUndo()
{
    TLBrowserDocument document;
    platform::UndoManager *undo = document.undoManager();
    // No event loop runs between the steps, so grouping by event would put insert and move into
    // one undo. With explicit groups each undo takes back one step.
    undo->setGroupsByEvent(false);
    undo->beginUndoGrouping();
    document.insertFileItems(records({"/a", "/b", "/c"}), 0);
    undo->endUndoGrouping();
    QVERIFY(document.isDocumentEdited());
    undo->beginUndoGrouping();
    document.moveItemFromIndex(0, 2);
    undo->endUndoGrouping();
    QCOMPARE(pathsInOrder(document), (QStringList{"/b", "/c", "/a"}));
    undo->undo();
    QCOMPARE(pathsInOrder(document), (QStringList{"/a", "/b", "/c"}));
    undo->undo();
    QCOMPARE(document.itemCount(), 0);
    // Undoing as many changes as were made brings the document back to its unedited state, not
    // merely to an empty one.
    QVERIFY(!document.isDocumentEdited());
    undo->redo();
    QCOMPARE(pathsInOrder(document), (QStringList{"/a", "/b", "/c"}));
    // The thumbnails of items brought back are stale again.
    QVERIFY(document.items().first()->thumbnailNeedsUpdate());
}

// An average that lies halfway goes to the even neighbour: 3.5 gives 4 but 2.5 gives 2. The last
// row is 7 / 3, about 2.33, which gives 2, and no items give 0 instead of dividing by zero.
void TLBrowserDocumentTest::averageRating_data()
{
    QTest::addColumn<QList<int>>("ratings");
    QTest::addColumn<int>("average");
    QTest::newRow("empty") << QList<int>{} << 0;
    QTest::newRow("3 and 4") << QList<int>{3, 4} << 4;
    QTest::newRow("2 and 3") << QList<int>{2, 3} << 2;
    QTest::newRow("1, 1 and 5") << QList<int>{1, 1, 5} << 2;
}

void TLBrowserDocumentTest::averageRating()
{
    QFETCH(QList<int>, ratings);
    QFETCH(int, average);
    TLBrowserDocument document;
    QList<QVariantMap> files;
    // All items share one path, so the document has to take duplicates as separate items for the
    // average to come out right.
    for (int rating : ratings)
        files.append({{QStringLiteral("path"), QStringLiteral("/x")}, {QStringLiteral("rating"), rating}});
    document.insertFileItems(files, 0);
    QCOMPARE(int(document.averageRating()), average);
}

void TLBrowserDocumentTest::keywordsMatchExactly()
{
    TLBrowserDocument document;
    // With true the keyword is made if it is missing. That marks the document as edited but
    // registers no undo step.
    const StoredObjectPtr abc = document.keywordObjectForKeyword(QStringLiteral("abc"), true);
    QVERIFY(abc);
    QVERIFY(document.isDocumentEdited());
    QVERIFY(!document.undoManager()->canUndo());
    // The same object comes back for the same text, so items that share a keyword share one stored
    // row.
    QCOMPARE(document.keywordObjectForKeyword(QStringLiteral("abc"), false), abc);
    // Wildcard characters are plain characters.
    QVERIFY(!document.keywordObjectForKeyword(QStringLiteral("a*"), false));
    QVERIFY(!document.keywordObjectForKeyword(QStringLiteral("a?c"), false));
    // Matching is by case as well, so "ABC" does not find "abc".
    QVERIFY(!document.keywordObjectForKeyword(QStringLiteral("ABC"), false));
    const StoredObjectPtr star = document.keywordObjectForKeyword(QStringLiteral("a*"), true);
    QVERIFY(star && star != abc);
    QCOMPARE(document.store()->count(QStringLiteral("Keyword")), 2);
    // Asking without insert changes nothing.
    QVERIFY(!document.keywordObjectForKeyword(QStringLiteral("new"), false));
    QCOMPARE(document.store()->count(QStringLiteral("Keyword")), 2);
}

// Follows one browser through save, raw file and reopening. The first item's file exists and the
// second's does not, because the two are stored differently.
void TLBrowserDocumentTest::saveAndReopen()
{
    const QString media = makeMedia(QStringLiteral("a.jpg"));
    std::unique_ptr<TLBrowserDocument> document(TLBrowserDocument::browserDocumentWithFiles({media}, {}, false));
    document->insertFileItems(records({"/gone/b.jpg"}), 1);
    const TLBrowserItemPtr second = document->itemsSortedByIndex().at(1);
    second->setValue(QStringLiteral("notes"), QStringLiteral("a secret note"));
    second->addObject(QStringLiteral("keywords"), document->keywordObjectForKeyword(QStringLiteral("holiday"), true));
    // Belongs to no item. It is there to show that saving drops keywords that nothing uses.
    document->keywordObjectForKeyword(QStringLiteral("unused"), true);
    second->setThumbnail(TLThumbnail::thumbnailWithData(jpegOfColor(Qt::red)));
    const qint32 numberBefore = document->documentID();
    const QString path = file(QStringLiteral("catalog.brsr"));
    saveAs(*document, path);
    // Saving gives the document a new number, so code that remembers the number from before a save
    // will not find the document by it.
    QVERIFY(document->documentID() != numberBefore);
    QCOMPARE(document->savedPath(), path);
    QVERIFY(!document->storeUUID().isEmpty());
    // The existing file got a bookmark; the missing one keeps its path.
    const TLBrowserItemPtr first = document->itemsSortedByIndex().at(0);
    QVERIFY(!first->bookmark().isEmpty());
    // Once there is a bookmark the stored path is emptied, and path() gets the location from the
    // bookmark instead. Code that needs the location should therefore ask path() and not
    // storedPath().
    QVERIFY(first->storedPath().isEmpty());
    QCOMPARE(first->path(), media);
    QCOMPARE(second->storedPath(), QStringLiteral("/gone/b.jpg"));
    // The save itself changes items, as with the bookmarks above, and those changes must be part
    // of what was written.
    QVERIFY(!second->hasChanges());

    // Encrypted attributes are not readable in the file (the metadata of an unprotected
    // browser lists names, notes and keywords on purpose).
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(!raw.readAll().contains("/gone/b.jpg"));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT notes FROM BrowserItem UNION ALL SELECT keyword FROM Keyword", -1,
                                &statement, nullptr),
             SQLITE_OK);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // An item without notes gives a null pointer and length 0, which becomes an empty array
        // and passes the check.
        const QByteArray value(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                               sqlite3_column_bytes(statement, 0));
        QVERIFY(!value.contains("secret") && !value.contains("holiday"));
        ++rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // Two items and the one keyword in use make 3 rows; the unused keyword would have made 4. The
    // count also shows that the loop above really looked at something.
    QCOMPARE(rows, 3);

    std::unique_ptr<TLBrowserDocument> reopened = open(path);
    QVERIFY(reopened);
    // Stored values are encrypted in an unprotected browser too, but its key lies in the file, so
    // it opens without a password and does not count as encrypted.
    QVERIFY(!reopened->encrypted());
    QCOMPARE(reopened->storeUUID(), document->storeUUID());
    QCOMPARE(pathsInOrder(*reopened), (QStringList{media, QStringLiteral("/gone/b.jpg")}));
    const TLBrowserItemPtr again = reopened->itemsSortedByIndex().at(1);
    QCOMPARE(again->value(QStringLiteral("notes")).toString(), QStringLiteral("a secret note"));
    QCOMPARE(again->arrangedKeywords(), QStringList{QStringLiteral("holiday")});
    QVERIFY(again->thumbnail()->hasImage());
    // The unused keyword went with the save.
    QCOMPARE(reopened->store()->count(QStringLiteral("Keyword")), 1);
    QCOMPARE(reopened->savedPath(), path);
    QVERIFY(reopened->thumbnail()->hasImage());
    // A second browser has its own key: the first still reads its values.
    QCOMPARE(second->value(QStringLiteral("notes")).toString(), QStringLiteral("a secret note"));
}

void TLBrowserDocumentTest::savingAgainWritesInPlace()
{
    TLBrowserDocument document;
    document.insertFileItems(records({"/a", "/b"}), 0);
    const QString path = file(QStringLiteral("catalog.brsr"));
    saveAs(document, path);
    // Reads the file's creation time, which stays the same when a file is written in place and
    // would be a later one if the save put a new file where the old one was.
    const auto inode = [&path] { return QFileInfo(path).fileTime(QFileDevice::FileBirthTime); };
    const QDateTime born = inode();
    document.moveItemFromIndex(0, 1);
    document.updateChangeCount(platform::Document::ChangeDone);
    platform::Error error;
    QVERIFY(document.saveToURL(document.fileURL(), document.fileType(), platform::Document::SaveOperation, &error));
    QVERIFY(!document.isDocumentEdited());
    QCOMPARE(inode(), born);
    // Reading the file with a second document shows that the move is on disk and not just in
    // memory.
    QCOMPARE(pathsInOrder(*open(path)), (QStringList{"/b", "/a"}));

    // Save To leaves the document and its file alone.
    document.insertFileItems(records({"/c"}), 2);
    const QString copy = file(QStringLiteral("copy.brsr"));
    // The third item is in memory and in the copy but not in the document's own file, hence 3
    // items there and 2 here.
    QVERIFY(document.saveToURL(QUrl::fromLocalFile(copy), document.fileType(), platform::Document::SaveToOperation,
                               &error));
    QCOMPARE(document.fileURL(), QUrl::fromLocalFile(path));
    QCOMPARE(open(path)->itemCount(), 2);
    QCOMPARE(open(copy)->itemCount(), 3);
    // Changes sent to a copy remain unsaved for the document's own store, so a later Save still
    // has to write them.
    QVERIFY(document.store()->hasChanges());
}

// Reads the metadata table without any of the document's code, since its entries are meant to be
// understood by programs that know only SQLite and property lists.
void TLBrowserDocumentTest::storeMetadataForOtherPrograms()
{
    TLBrowserDocument document;
    document.insertFileItems(
        {{{QStringLiteral("path"), QStringLiteral("/p/one.jpg")},
          {QStringLiteral("spotlightAttributes"), QVariantMap{{QStringLiteral("notes"), QStringLiteral("note")}}}},
         {{QStringLiteral("path"), QStringLiteral("/p/two.jpg")}}},
        0);
    const TLBrowserItemPtr first = document.itemsSortedByIndex().first();
    first->addObject(QStringLiteral("keywords"), document.keywordObjectForKeyword(QStringLiteral("zebra"), true));
    first->addObject(QStringLiteral("keywords"), document.keywordObjectForKeyword(QStringLiteral("Apple"), true));
    const QString path = file(QStringLiteral("catalog.brsr"));
    saveAs(document, path);

    QVariantMap metadata = metadataWithPlainSqlite(path);
    QCOMPARE(metadata.value(TLBrowserDocument::itemCountKey), QVariant(qint64(2)));
    QStringList names = metadata.value(TLBrowserDocument::itemNamesKey).toStringList();
    // The order of the names is not part of what is promised here, so they are sorted before
    // comparing. The keywords below are compared as they come: Apple stands before zebra although
    // it was added second.
    names.sort();
    QCOMPARE(names, (QStringList{"one.jpg", "two.jpg"}));
    QCOMPARE(metadata.value(TLBrowserDocument::itemNotesKey).toStringList(), QStringList{"note"});
    QCOMPARE(metadata.value(TLBrowserDocument::keywordsKey).toStringList(), (QStringList{"Apple", "zebra"}));
    QCOMPARE(metadata.value(TLBrowserDocument::encryptionFormKey), QVariant(TLBrowserDocument::currentEncryptionForm));
    // A browser without a snapshot date or a preview writes no entry for them, not an empty one.
    QVERIFY(!metadata.contains(TLBrowserDocument::snapshotDateKey));
    QVERIFY(!metadata.contains(TLBrowserDocument::previewKey));

    // The last note gone: its key goes at the next save.
    first->setValue(QStringLiteral("notes"), QVariant());
    document.updateChangeCount(platform::Document::ChangeDone);
    platform::Error error;
    QVERIFY(document.saveToURL(document.fileURL(), document.fileType(), platform::Document::SaveOperation, &error));
    metadata = metadataWithPlainSqlite(path);
    QVERIFY(!metadata.contains(TLBrowserDocument::itemNotesKey));
    QCOMPARE(metadata.value(TLBrowserDocument::itemCountKey), QVariant(qint64(2)));

    // Protected: none of the browser's keys.
    document.encryptWithPassword(password);
    // This save goes over a file that already holds the lists in the clear, so it has to delete
    // the entries and not just leave them unwritten.
    QVERIFY(document.saveToURL(document.fileURL(), document.fileType(), platform::Document::SaveOperation, &error));
    metadata = metadataWithPlainSqlite(path);
    for (const QString &key : {TLBrowserDocument::itemCountKey, TLBrowserDocument::itemNamesKey,
                               TLBrowserDocument::keywordsKey, TLBrowserDocument::sourceVolumesKey,
                               TLBrowserDocument::previewKey, TLBrowserDocument::snapshotDateKey,
                               TLBrowserDocument::itemNotesKey})
        QVERIFY2(!metadata.contains(key), qPrintable(key));
    // The encryption form stays in a protected file; it describes how values are stored and tells
    // nothing about the items.
    QCOMPARE(metadata.value(TLBrowserDocument::encryptionFormKey), QVariant(TLBrowserDocument::currentEncryptionForm));
}

namespace {

QStringList sortedStrings(const QVariant &list)
{
    QStringList strings = list.toStringList();
    strings.sort();
    return strings;
}

// A browser of four items, saved and opened again: its metadata lists come from the file.
std::unique_ptr<TLBrowserDocument> savedBrowserOfFour(const QString &path)
{
    TLBrowserDocument document;
    auto record = [](const char *itemPath, const char *note) {
        QVariantMap file{{QStringLiteral("path"), QString::fromLatin1(itemPath)}};
        if (note)
            file.insert(QStringLiteral("spotlightAttributes"),
                        QVariantMap{{QStringLiteral("notes"), QString::fromLatin1(note)}});
        return file;
    };
    document.insertFileItems({record("/v/one.jpg", "only"), record("/v/two.jpg", "shared"),
                              record("/w/two.jpg", "shared"), record("/w/three.jpg", nullptr)},
                             0);
    saveAs(document, path);
    // The document that wrote the file goes away here; the caller gets one that knows its lists
    // from the file alone.
    return open(path);
}

// For documents that already have a file. Like saveAs it returns void, so a failed save marks the
// test as failed without stopping it.
void saveInPlace(TLBrowserDocument &document)
{
    document.updateChangeCount(platform::Document::ChangeDone);
    platform::Error error;
    QVERIFY2(document.saveToURL(document.fileURL(), document.fileType(), platform::Document::SaveOperation, &error),
             qPrintable(error.localizedDescription()));
}

} // namespace

// Each case changes a freshly opened browser, saves it and compares the file's lists with those
// expected. The hard part is values that several items share: one may leave the list only when the
// last item that has it is changed or deleted.
void TLBrowserDocumentTest::metadataListsFollowTheChangedItems()
{
    using Items = QList<TLBrowserItemPtr>;
    // In the cases, items 0 to 3 are one.jpg with the note "only", two.jpg twice with "shared",
    // and three.jpg without a note.
    struct Case
    {
        const char *what;
        std::function<void(TLBrowserDocument &, const Items &)> change;
        QStringList names;
        QStringList notes;
    };
    const QStringList allNames{"one.jpg", "three.jpg", "two.jpg"};
    const QList<Case> cases{
        {"a rating", [](TLBrowserDocument &, const Items &items) { items[0]->setValue("rating", 3); }, allNames,
         {"only", "shared"}},
        {"a new note", [](TLBrowserDocument &, const Items &items) { items[3]->setValue("notes", "new"); }, allNames,
         {"new", "only", "shared"}},
        {"the only note of its kind changed",
         [](TLBrowserDocument &, const Items &items) { items[0]->setValue("notes", "other"); }, allNames,
         {"other", "shared"}},
        {"one of two like notes cleared",
         [](TLBrowserDocument &, const Items &items) { items[1]->setValue("notes", QVariant()); }, allNames,
         {"only", "shared"}},
        {"a note changed and changed back",
         [](TLBrowserDocument &, const Items &items) {
             // After both steps the item has the note it had in the file, so the net change is
             // none and "only" must still be listed.
             items[0]->setValue("notes", "other");
             items[0]->setValue("notes", "only");
         },
         allNames, {"only", "shared"}},
        {"one of two like names deleted",
         [](TLBrowserDocument &document, const Items &items) { document.store()->deleteObject(items[1]); }, allNames,
         {"only", "shared"}},
        {"the only item of its name deleted",
         [](TLBrowserDocument &document, const Items &items) { document.store()->deleteObject(items[0]); },
         {"three.jpg", "two.jpg"}, {"shared"}},
        {"an item moved",
         [](TLBrowserDocument &, const Items &items) { items[3]->setStoredPath("/w/four.jpg"); },
         {"four.jpg", "one.jpg", "two.jpg"}, {"only", "shared"}},
        {"an item added",
         [](TLBrowserDocument &document, const Items &) {
             // A note can arrive with a new item as well as by editing, so adding has to extend
             // both lists.
             const QVariantMap five{{"path", "/x/five.jpg"}, {"spotlightAttributes", QVariantMap{{"notes", "5"}}}};
             document.insertFileItems({five}, 4);
         },
         {"five.jpg", "one.jpg", "three.jpg", "two.jpg"}, {"5", "only", "shared"}},
        {"an item added and deleted again",
         [](TLBrowserDocument &document, const Items &) {
             document.insertFileItems(records({"/x/five.jpg"}), 4);
             // The item never reached the file, so neither adding nor deleting it may leave a
             // trace in the lists.
             document.store()->deleteObject(document.itemsSortedByIndex().last());
         },
         allNames, {"only", "shared"}},
    };
    int number = 0;
    for (const Case &test : cases) {
        // The number keeps the cases apart, since file() would give all of them the same path.
        const QString path = file(QStringLiteral("catalog-%1.brsr").arg(number++));
        std::unique_ptr<TLBrowserDocument> document = savedBrowserOfFour(path);
        QVERIFY(document);
        test.change(*document, document->itemsSortedByIndex());
        saveInPlace(*document);
        const QVariantMap metadata = metadataWithPlainSqlite(path);
        QVERIFY2(sortedStrings(metadata.value(TLBrowserDocument::itemNamesKey)) == test.names, test.what);
        QVERIFY2(sortedStrings(metadata.value(TLBrowserDocument::itemNotesKey)) == test.notes, test.what);
        // Every list is the one a browser works out from all its items.
        std::unique_ptr<TLBrowserDocument> reopened = open(path);
        QStringList names = reopened->names();
        names.sort();
        QVERIFY2(names == test.names, test.what);
        QVERIFY2(metadata.value(TLBrowserDocument::sourceVolumesKey).toStringList() == reopened->volumes(), test.what);
        QCOMPARE(metadata.value(TLBrowserDocument::itemCountKey).toLongLong(), qint64(reopened->itemCount().value()));
        // The next save starts from the lists this one wrote.
        reopened->itemsSortedByIndex().first()->setValue(QStringLiteral("rating"), 1);
        saveInPlace(*reopened);
        QVERIFY2(sortedStrings(metadataWithPlainSqlite(path).value(TLBrowserDocument::itemNamesKey)) == test.names,
                 test.what);
    }
}

// Shows which of two ways a save goes: it carries the file's lists forward, or works them out from
// the items. The two give equal results on a proper file, so the test plants a name that belongs
// to no item and looks whether it survives.
void TLBrowserDocumentTest::metadataListsAreBroughtForwardFromTheFile()
{
    const QString path = file(QStringLiteral("catalog.brsr"));
    // Dropping the document closes it before the file is changed from outside.
    savedBrowserOfFour(path).reset();
    // A name only the metadata lists shows what a save read: a save that changes no name
    // keeps the file's list as it is, without reading where every item is.
    QVariantMap metadata = metadataWithPlainSqlite(path);
    QVariantList names = metadata.value(TLBrowserDocument::itemNamesKey).toList();
    names.append(QStringLiteral("listed.jpg"));
    // Replaces the names and the item count together, because the count tells a save whether the
    // lists belong to the items. The checks inside return from the lambda and not from the test.
    auto writeNames = [&path](const QVariantList &list, qint64 count) {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "UPDATE metadata SET value = ? WHERE key = ?", -1, &statement, nullptr),
                 SQLITE_OK);
        const QList<std::pair<QString, QVariant>> entries{{TLBrowserDocument::itemNamesKey, list},
                                                          {TLBrowserDocument::itemCountKey, count}};
        for (const auto &[key, value] : entries) {
            const QByteArray data = platform::PropertyList::write(value, platform::PropertyList::Format::Binary);
            const QByteArray keyText = key.toUtf8();
            // The buffers die at the end of each pass while the bindings survive sqlite3_reset, so
            // SQLite is told to make its own copies.
            sqlite3_bind_blob(statement, 1, data.constData(), int(data.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, keyText.constData(), int(keyText.size()), SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(statement), SQLITE_DONE);
            // A statement has to be reset before it can be bound and run for the second entry.
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
    };
    // The count matches the 4 items, so the altered list is taken as valid and the planted name
    // stays.
    writeNames(names, 4);
    std::unique_ptr<TLBrowserDocument> document = open(path);
    document->itemsSortedByIndex().first()->setValue(QStringLiteral("rating"), 2);
    saveInPlace(*document);
    QVERIFY(sortedStrings(metadataWithPlainSqlite(path).value(TLBrowserDocument::itemNamesKey))
                .contains(QStringLiteral("listed.jpg")));

    // Lists written with another item count are not the items': the save works them out anew.
    writeNames(names, 5);
    document = open(path);
    document->itemsSortedByIndex().first()->setValue(QStringLiteral("rating"), 3);
    saveInPlace(*document);
    QCOMPARE(sortedStrings(metadataWithPlainSqlite(path).value(TLBrowserDocument::itemNamesKey)),
             (QStringList{"one.jpg", "three.jpg", "two.jpg"}));
}

void TLBrowserDocumentTest::savePanelChoicesStartTheNextPanel()
{
    // Both preferences are put into a known state first, so the values found later must come from
    // this save.
    TLPreferences::setBool(false, ::HideBrowserFileExtension);
    TLPreferences::setObject(QVariant(), ::LastBrowserDirectory);
    const QString folder = m_dir.path();
    // The person hides the extension and saves into the folder; the next panel starts so.
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        panel.extensionHidden = true;
        panel.directory = folder;
        panel.choose({file(QStringLiteral("catalog.brsr"))});
        return int(platform::SavePanel::OK);
    });
    {
        TLBrowserDocument document;
        // The window matters: as the end of the test shows, a panel run without one leaves the
        // preferences alone.
        document.addWindowController(new platform::WindowController(new platform::Window));
        document.insertFileItems(records({"/a"}), 0);
        document.saveDocumentAs(nullptr);
        QCOMPARE(document.fileURL(), QUrl::fromLocalFile(file(QStringLiteral("catalog.brsr"))));
        // The document lets go of its panel once the save is over.
        QVERIFY(!document.savePanel());
    }
    QVERIFY(TLPreferences::boolForKey(::HideBrowserFileExtension));
    // The folder is remembered as bookmark data and not as a path, so it has to be resolved before
    // it can be compared.
    const QByteArray remembered = TLPreferences::objectForKey(::LastBrowserDirectory).toByteArray();
    QCOMPARE(TLBookmark::resolvedBookmarkWithUI(remembered, false), QUrl::fromLocalFile(folder));
    platform::SavePanel next;
    TLBrowserDocument other;
    QVERIFY(other.prepareSavePanel(&next));
    QVERIFY(next.extensionHidden);
    QCOMPARE(next.directory, folder);

    // Without a window the panel runs on its own and its choices are not kept.
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        // Both choices differ from the remembered ones, so keeping them by mistake would show in
        // the preferences below.
        panel.extensionHidden = false;
        panel.directory = QDir::tempPath();
        return int(platform::SavePanel::Cancel);
    });
    other.saveDocumentAs(nullptr);
    platform::SavePanel::setTestRunner(nullptr);
    QVERIFY(!other.savePanel());
    QVERIFY(TLPreferences::boolForKey(::HideBrowserFileExtension));
    QCOMPARE(TLPreferences::objectForKey(::LastBrowserDirectory).toByteArray(), remembered);
}

void TLBrowserDocumentTest::failedSaveKeepsTheCatalog_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("fullVolume"); // else a folder that cannot be written
    QTest::newRow("Save in place on a full volume") << int(platform::Document::SaveOperation) << true;
    QTest::newRow("Save As over a catalog on a full volume") << int(platform::Document::SaveAsOperation) << true;
    QTest::newRow("Save in place in a read-only folder") << int(platform::Document::SaveOperation) << false;
    QTest::newRow("Save As over a catalog in a read-only folder") << int(platform::Document::SaveAsOperation) << false;
}

// Makes a save fail after the catalog exists and checks that nothing is lost: the old file is
// intact, the document still holds its changes, and the same save works once the obstacle is gone.
void TLBrowserDocumentTest::failedSaveKeepsTheCatalog()
{
    QFETCH(int, operation);
    QFETCH(bool, fullVolume);
    // Permission bits do not hold root back, so the read-only rows could not fail as they have to.
    if (!fullVolume && ::geteuid() == 0)
        QSKIP("root writes into read-only folders");
    std::unique_ptr<tl::test::ScratchVolume> volume;
    QString folder;
    if (fullVolume) {
        // A volume of one megabyte fills up quickly and leaves the real disk alone. Where it
        // cannot be mounted the row is skipped and not failed.
        volume = std::make_unique<tl::test::ScratchVolume>("tmpfs", "size=1m");
        if (!volume->isValid())
            QSKIP(volume->skipReason());
        folder = volume->path();
    } else {
        // The operation's number gives each read-only row a folder of its own.
        folder = file(QString::number(operation));
        QVERIFY(QDir().mkpath(folder));
    }
    // The earlier catalog: this document's own file for Save, another one's for Save As.
    const QString catalog = folder + QStringLiteral("/Trip.brsr");
    RecordingBrowser document;
    document.insertFileItems(records({"/a", "/b"}), 0);
    if (operation == platform::Document::SaveOperation) {
        saveAs(document, catalog);
    } else {
        // For Save As the document under test has no file yet, so the catalog at the target is
        // made by another document, with the same two items.
        TLBrowserDocument earlier;
        earlier.insertFileItems(records({"/a", "/b"}), 0);
        saveAs(earlier, catalog);
    }
    // Enough new items that their pages need room.
    QStringList added;
    // A handful of items might fit into pages the file already has, and the save would then
    // succeed on a full volume.
    for (int i = 0; i < 200; ++i)
        added.append(QStringLiteral("/new/picture-%1-with-a-long-name-to-take-room.jpg").arg(i));
    document.insertFileItems(records(added), 0);
    document.updateChangeCount(platform::Document::ChangeDone);
    const QString fileBefore = document.filePath();
    if (fullVolume)
        QVERIFY(fillUp(folder));
    else
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Answers the panel that Save As brings up by choosing the existing catalog; Save in place has
    // a file and needs no answer.
    platform::SavePanel::setTestRunner([&catalog](platform::SavePanel &panel) {
        panel.choose({catalog});
        return int(platform::SavePanel::OK);
    });

    const bool saved = document.saveDocumentWithOperation(platform::Document::SaveOperationType(operation));
    platform::SavePanel::setTestRunner({});
    // Listed before the folder is put right, with hidden files included, so that a leftover
    // temporary file would be found whatever its name.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Restored before the first check that can end the test, because the temporary folder could
    // not be removed otherwise.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (fullVolume)
        QVERIFY(QFile::remove(folder + QStringLiteral("/filler")));
    QVERIFY(!saved);
    // Told once, naming the catalog the person saves.
    QCOMPARE(document.presented.size(), 1);
    QCOMPARE(document.presented.first().localizedDescription(),
             platform::StoreError::make(platform::StoreError::CouldNotSave, catalog).localizedDescription());
    // Still edited, still the document it was; the earlier catalog as it was, with nothing beside it.
    QVERIFY(document.isDocumentEdited());
    // For Save As this is the empty path: a failed save must not tie the document to the file it
    // could not write.
    QCOMPARE(document.filePath(), fileBefore);
    left.removeAll(QStringLiteral("filler"));
    QCOMPARE(left, QStringList{QStringLiteral("Trip.brsr")});
    std::unique_ptr<TLBrowserDocument> reopened = open(catalog);
    QVERIFY(reopened);
    QCOMPARE(pathsInOrder(*reopened), (QStringList{"/a", "/b"}));

    // With room again, the same document saves all of it.
    platform::SavePanel::setTestRunner([&catalog](platform::SavePanel &panel) {
        panel.choose({catalog});
        return int(platform::SavePanel::OK);
    });
    QVERIFY(document.saveDocumentWithOperation(platform::Document::SaveOperationType(operation)));
    platform::SavePanel::setTestRunner({});
    // The 2 first items and the 200 added ones: the failed attempt lost none of them and saved
    // none twice.
    QCOMPARE(open(catalog)->itemCount(), 202);
}

void TLBrowserDocumentTest::previewCollage()
{
    TLBrowserDocument document;
    // The item "/sound" never gets a picture. The collage has to pass over it, so that the item
    // after it becomes the second picture and not the third.
    document.insertFileItems(records({"/one", "/sound", "/two", "/three"}), 0);
    QList<TLBrowserItemPtr> items = document.itemsSortedByIndex();
    // Without any picture the preview stays as it was.
    document.updatePreviewThumbnail();
    QVERIFY(!document.thumbnail()->hasImage());

    items.at(0)->setThumbnail(TLThumbnail::thumbnailWithData(jpegOfColor(Qt::red, QSize(300, 200))));
    document.updatePreviewThumbnail();
    QImage preview = QImage::fromData(document.thumbnail()->sourceData(), "JPEG");
    QCOMPARE(preview.size(), QSize(512, 512));
    // One picture alone lies in the centre; the corners are the dark background.
    QVERIFY(qRed(preview.pixel(256, 256)) > 200 && qGreen(preview.pixel(256, 256)) < 60);
    QVERIFY(qRed(preview.pixel(20, 20)) < 100);
    // The header holds the same bytes as the thumbnail, which is how the preview gets into the
    // saved file.
    QCOMPARE(document.header()->value(QStringLiteral("preview")).toByteArray(), document.thumbnail()->sourceData());

    // Three pictures: the first in the centre, the second top left, the third top right. Each
    // lies at a random tilt of up to 11.25 degrees, and at the steepest the centre picture's
    // white border comes within two pixels of the corner pictures' middles; the points looked
    // at sit well inside a corner picture and well outside the centre one at every tilt.
    items.at(2)->setThumbnail(TLThumbnail::thumbnailWithData(jpegOfColor(Qt::green, QSize(300, 200))));
    items.at(3)->setThumbnail(TLThumbnail::thumbnailWithData(jpegOfColor(Qt::blue, QSize(300, 200))));
    // The tilt is drawn anew at each update, so one run would prove little; twenty make a layout
    // that fails at some angles likely to be caught.
    for (int tries = 0; tries < 20; ++tries) {
        document.updatePreviewThumbnail();
        preview = QImage::fromData(document.thumbnail()->sourceData(), "JPEG");
        QVERIFY(qRed(preview.pixel(256, 256)) > 200);
        QVERIFY(qGreen(preview.pixel(104, 104)) > 150 && qRed(preview.pixel(104, 104)) < 80);
        QVERIFY(qBlue(preview.pixel(408, 104)) > 150 && qRed(preview.pixel(408, 104)) < 80);
        // The lower left has no picture when there are three, so the dark background must show
        // there.
        QVERIFY(qRed(preview.pixel(128, 420)) < 100 && qGreen(preview.pixel(128, 420)) < 100);
    }

    // A converted browser keeps the preview it came with.
    const QByteArray kept = document.thumbnail()->sourceData();
    // A snapshot date marks the browser as converted. The thumbnails are unchanged, but a new
    // collage would tilt them differently, so equal bytes mean that none was made.
    document.setSnapshotDate(QDateTime::currentDateTimeUtc());
    document.updatePreviewThumbnail();
    QCOMPARE(document.thumbnail()->sourceData(), kept);
}

// Watches the keyring while protection is switched on and off. An unprotected browser holds its
// 32-byte key as it is; a protected one holds the key in sealed form together with a value for
// checking the password.
void TLBrowserDocumentTest::passwordProtection()
{
    TLBrowserDocument document;
    document.insertFileItems(records({"/a"}), 0);
    const QByteArray key = document.keyring()->value(QStringLiteral("changeKey")).toByteArray();
    QCOMPARE(key.size(), 32);
    // An empty password protects nothing: the call leaves the browser unencrypted and its key the
    // same.
    document.encryptWithPassword(QString(""));
    QVERIFY(!document.encrypted());
    QCOMPARE(document.keyring()->value(QStringLiteral("changeKey")).toByteArray(), key);

    document.encryptWithPassword(password);
    QVERIFY(document.encrypted());
    // The new forms: the key sealed under a salted password key, a salted verifier.
    QVERIFY(document.keyring()->value(QStringLiteral("changeKey")).toByteArray().startsWith("TLEP"));
    QVERIFY(document.keyring()->value(QStringLiteral("passwordHash")).toByteArray().startsWith("TLEV"));
    const QByteArray sealed = document.keyring()->value(QStringLiteral("changeKey")).toByteArray();
    // Already protected, so the call is ignored and the first password stays in force. Changing a
    // password therefore takes an unencrypt with the old one first.
    document.encryptWithPassword(QStringLiteral("another"));
    QCOMPARE(document.keyring()->value(QStringLiteral("changeKey")).toByteArray(), sealed);

    // A wrong password leaves everything as it was. The method reports nothing here, so a caller
    // has to look at encrypted() to learn how it went.
    document.unencryptWithPassword(QStringLiteral("wrong"));
    QVERIFY(document.encrypted());
    QCOMPARE(document.keyring()->value(QStringLiteral("changeKey")).toByteArray(), sealed);
    document.unencryptWithPassword(password);
    QVERIFY(!document.encrypted());
    // A new key in the clear: neither the one protected nor the one before.
    const QByteArray clear = document.keyring()->value(QStringLiteral("changeKey")).toByteArray();
    QCOMPARE(clear.size(), 32);
    QVERIFY(clear != key);
    // The verifier goes along with the password, so no later open has anything to ask for.
    QVERIFY(!document.keyring()->value(QStringLiteral("passwordHash")).isValid());
    QVERIFY(!document.undoManager()->canUndo() || document.undoManager()->undoActionName() == QStringLiteral("Add Items"));
}

namespace {

// How many of the file's values (outside its metadata table) the key decrypts.
int valuesOpenedByKey(const QString &path, const QByteArray &key)
{
    const TLEncryptedDataTransformer transformer(key);
    platform::SqliteDatabase db;
    if (!db.openReadOnly(path))
        return -1;
    QStringList tables;
    platform::SqliteStatement names =
        db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'metadata'"));
    while (names.step())
        tables.append(names.text(0));
    int opened = 0;
    for (const QString &table : std::as_const(tables)) {
        // A table name cannot be bound as a parameter, so it is quoted and put into the SQL text.
        platform::SqliteStatement rows = db.prepare(QStringLiteral("SELECT * FROM ") + platform::SqliteDatabase::quoted(table));
        while (rows.step()) {
            for (int column = 0; column < rows.columnCount(); ++column) {
                // The type is tested first, so numbers, text and nulls never reach the decryption.
                if (rows.columnType(column) == platform::SqliteStatement::ColumnType::Blob
                    && transformer.reverseTransformedValue(rows.blob(column)).isValid())
                    ++opened;
            }
        }
    }
    return opened;
}

} // namespace

// Protecting a browser has to replace its key, not merely seal the old one, because the old one
// was readable in earlier copies of the file. The same holds the other way when protection is
// removed.
void TLBrowserDocumentTest::protectionTakesANewKey()
{
    TLBrowserDocument document;
    document.insertFileItems(records({"/a", "/b"}), 0);
    document.items().first()->setValue(QStringLiteral("notes"), QStringLiteral("before"));
    const QString path = file(QStringLiteral("rekeyed.brsr"));
    saveAs(document, path);
    // An unprotected file keeps its key in the clear: whoever has a copy has the key.
    const QByteArray oldKey = document.keyring()->value(QStringLiteral("changeKey")).toByteArray();
    // Shows that the counter does find values when the key is right; without it the zeros expected
    // below would mean nothing.
    QVERIFY(valuesOpenedByKey(path, oldKey) > 0);

    document.encryptWithPassword(password);
    // Added between protecting and saving, so the test covers values that were already in the file
    // as well as new ones.
    document.insertFileItems(records({"/c"}), 2);
    document.itemsSortedByIndex().last()->setValue(QStringLiteral("notes"), QStringLiteral("later"));
    platform::Error error;
    QVERIFY(document.saveToURL(document.fileURL(), document.fileType(), platform::Document::SaveOperation, &error));
    // Values that the person did not touch have to be encrypted anew too; one left under the old
    // key would be counted here.
    QCOMPARE(valuesOpenedByKey(path, oldKey), 0);

    Typist typist;
    typist.typed = {password};
    TLBrowserDocument::setPasswordRequest(typist.request());
    std::unique_ptr<TLBrowserDocument> reopened = open(path, &error);
    QVERIFY(reopened);
    QStringList notes;
    for (const TLBrowserItemPtr &item : reopened->itemsSortedByIndex())
        notes.append(item->value(QStringLiteral("notes")).toString());
    // The middle item never had a note and reads as an empty string; the other two show that old
    // and new values open with the new key.
    QCOMPARE(notes, (QStringList{QStringLiteral("before"), QString(), QStringLiteral("later")}));

    // Unprotected again: the clear key that the file now holds opens none of the values of the
    // protected file's copies, and the browser reads as before.
    const QByteArray protectedFile = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    reopened->unencryptWithPassword(password);
    QVERIFY(reopened->saveToURL(reopened->fileURL(), reopened->fileType(), platform::Document::SaveOperation, &error));
    // This key now stands unsealed in the file, so it must differ from the one that encrypted the
    // protected version.
    const QByteArray clearKey = reopened->keyring()->value(QStringLiteral("changeKey")).toByteArray();
    const QString copy = file(QStringLiteral("protected-copy.brsr"));
    QFile written(copy);
    QVERIFY(written.open(QIODevice::WriteOnly) && written.write(protectedFile) == protectedFile.size());
    written.close();
    QCOMPARE(valuesOpenedByKey(copy, clearKey), 0);
    // The Typist is still installed from before, so the open would succeed even if it asked; the
    // count is what shows that it did not.
    typist.asked = 0;
    reopened = open(path, &error);
    QVERIFY(reopened);
    QCOMPARE(typist.asked, 0);
    QCOMPARE(reopened->itemsSortedByIndex().last()->value(QStringLiteral("notes")).toString(), QStringLiteral("later"));
}

// Goes through the sources of a password in turn: the person, the keychain, a keychain entry that
// is out of date or gone, and finally a file that needs none. The steps build on one another and
// on the same file, so their order matters.
void TLBrowserDocumentTest::passwordAtOpen()
{
    TLBrowserDocument document;
    document.insertFileItems(records({"/a", "/b"}), 0);
    document.items().first()->setValue(QStringLiteral("notes"), QStringLiteral("kept"));
    document.encryptWithPassword(password);
    const QString path = file(QStringLiteral("protected.brsr"));
    saveAs(document, path);

    // Cancelled after a wrong password: the open fails with the password error.
    Typist typist;
    // The wrong password is the only one typed, so the list runs out and the request ends as if
    // cancelled.
    typist.typed = {QStringLiteral("wrong")};
    TLBrowserDocument::setPasswordRequest(typist.request());
    platform::Error error;
    QVERIFY(!open(path, &error));
    QCOMPARE(error.domain(), TLError::domain());
    QCOMPARE(error.code(), qint64(TLError::WrongPassword));
    QCOMPARE(typist.prompt, QStringLiteral("Enter password to open \"%1\".").arg(QFileInfo(path).fileName()));

    // The right password, remembered in the keychain on request.
    typist.typed = {QStringLiteral("wrong"), password};
    typist.keychain = true;
    std::unique_ptr<TLBrowserDocument> reopened = open(path, &error);
    QVERIFY(reopened);
    QVERIFY(reopened->encrypted());
    QCOMPARE(reopened->itemCount(), 2);
    QCOMPARE(reopened->itemsSortedByIndex().first()->value(QStringLiteral("notes")).toString(), QStringLiteral("kept"));
    // The choice made in the request becomes the preference, and the password is filed under the
    // store's UUID, not under the path, so moving the file does not lose it.
    QVERIFY(TLPreferences::boolForKey(SaveBrowserPasswordsInKeychain));
    QCOMPARE(TLSecurity::passwordForBrowserWithUUID(reopened->storeUUID()), password);

    // Next time the keychain answers.
    typist.asked = 0;
    QVERIFY(open(path, &error));
    QCOMPARE(typist.asked, 0);

    // A keychain password that no longer matches is passed over; so is a deleted entry.
    TLSecurity::savePassword(QStringLiteral("stale"), reopened->storeUUID(), QStringLiteral("x"));
    typist.typed = {password};
    typist.keychain = false;
    QVERIFY(open(path, &error));
    QCOMPARE(typist.asked, 1);
    // Saving an empty password deletes the entry. The count is not reset in between, so this
    // second question brings it to 2.
    TLSecurity::savePassword(QString(), reopened->storeUUID(), QString());
    QVERIFY(open(path, &error));
    QCOMPARE(typist.asked, 2);
    // Keychain was not chosen in the last two requests, and that choice is remembered just as the
    // earlier one was.
    QVERIFY(!TLPreferences::boolForKey(SaveBrowserPasswordsInKeychain));

    // Unprotected and saved: no password asked any more.
    reopened->unencryptWithPassword(password);
    QVERIFY(reopened->saveToURL(reopened->fileURL(), reopened->fileType(), platform::Document::SaveOperation, &error));
    typist.asked = 0;
    QVERIFY(open(path, &error));
    QCOMPARE(typist.asked, 0);
}

void TLBrowserDocumentTest::pendingKeychainPassword()
{
    // Protected before its first save, with the keychain chosen: filed under the new UUID.
    TLBrowserDocument document;
    document.encryptWithPassword(password);
    // Passwords are filed by store UUID, which a browser gets with its first save. Until then the
    // password waits in the document, and the save files it and clears it.
    document.setPasswordToSave(password);
    saveAs(document, file(QStringLiteral("first.brsr")));
    QVERIFY(document.passwordToSave().isEmpty());
    QCOMPARE(TLSecurity::passwordForBrowserWithUUID(document.storeUUID()), password);

    // Save To of an untitled browser leaves it without a file, so without an identity: the
    // person is told the password was not remembered.
    RecordingBrowser untitled;
    untitled.encryptWithPassword(password);
    untitled.setPasswordToSave(password);
    platform::Error error;
    QVERIFY(untitled.saveToURL(QUrl::fromLocalFile(file(QStringLiteral("copy.brsr"))), untitled.fileType(),
                               platform::Document::SaveToOperation, &error));
    // The waiting password is cleared even though it could not be filed, so it does not linger in
    // the document.
    QVERIFY(untitled.passwordToSave().isEmpty());
    QCOMPARE(untitled.presented.size(), 1);
    QVERIFY(untitled.presented.first().localizedDescription().contains(QStringLiteral("keyring")));
    // Waits for outstanding writes to the secret store; the count could otherwise miss an entry
    // that is still on its way. The one entry is that of the first browser.
    platform::SecretStore::finishChanges();
    QCOMPARE(m_secrets->count(), 1);
}

void TLBrowserDocumentTest::badFilesGiveTheDocumentErrors_data()
{
    QTest::addColumn<QByteArray>("damage");
    // The expected outcome: a TLError code, 0 for an open that fails without an error of its own,
    // or -1 for a file that opens all the same.
    QTest::addColumn<int>("code");
    QTest::newRow("foreign SQLite") << QByteArray("CREATE TABLE t (x); DROP TABLE metadata;")
                                    << int(TLError::UnknownFormat);
    // The version is written as a property list, in the form the metadata table uses, and put into
    // the SQL as a hex blob.
    QTest::newRow("newer schema")
        << QByteArray("UPDATE metadata SET value = x'") + platform::PropertyList::write(qint64(99), platform::PropertyList::Format::Binary).toHex() + "' WHERE key = 'SchemaVersion';"
        << int(TLError::CreatedWithNewerVersion);
    QTest::newRow("missing table") << QByteArray("DROP TABLE Header;") << int(TLError::UnknownFormat);
    QTest::newRow("no keyring") << QByteArray("DELETE FROM Keyring;") << 0;
    // Two bytes are too short for a key, so reading must stop here and not go on with values it
    // cannot decrypt.
    QTest::newRow("damaged key") << QByteArray("UPDATE Keyring SET changeKey = x'0102';") << int(TLError::UnknownFormat);
    QTest::newRow("oversized header") << QByteArray("UPDATE Header SET preview = zeroblob(70000000);") << -1;
}

// Each row saves a proper catalog, damages it with one piece of SQL and opens it again, so that
// the damage is the only difference from a file that works.
void TLBrowserDocumentTest::badFilesGiveTheDocumentErrors()
{
    QFETCH(QByteArray, damage);
    QFETCH(int, code);
    TLBrowserDocument document;
    document.insertFileItems(records({"/a"}), 0);
    const QString path = file(QStringLiteral("catalog.brsr"));
    saveAs(document, path);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const int done = sqlite3_exec(db, damage.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Confirms that the SQL ran; an undamaged file would make the checks below fail for the wrong
    // reason.
    QCOMPARE(done, SQLITE_OK);

    platform::Error error;
    std::unique_ptr<TLBrowserDocument> reopened = open(path, &error);
    if (code < 0) {
        // A value too large to be a preview reads as none; the browser opens.
        QVERIFY(reopened);
        QVERIFY(!reopened->thumbnail()->hasImage());
        return;
    }
    QVERIFY(!reopened);
    if (code == 0) {
        // No error of its own: the document controller reports the unknown format.
        QVERIFY(error.isNull());
        return;
    }
    QCOMPARE(error.domain(), TLError::domain());
    QCOMPARE(error.code(), qint64(code));
    // The message names the file, since the person may have opened several at once.
    QVERIFY(error.localizedDescription().contains(QStringLiteral("catalog.brsr")));
}

// Without a model neither opening nor creating can work, but they report it differently: opening
// fills in the caller's error, while creating has no such parameter and returns null after writing
// to the log.
void TLBrowserDocumentTest::missingModelIsAnErrorThePersonSees()
{
    TLBrowserDocument saved;
    const QString path = file(QStringLiteral("catalog.brsr"));
    saveAs(saved, path);
    // Installed after the file has been saved, because saving needs a model too; cleanup takes the
    // provider away again.
    TLBrowserDocument::setModelProvider([] { return std::shared_ptr<platform::StoreModel>(); });
    platform::Error error;
    QVERIFY(!open(path, &error));
    QCOMPARE(error.code(), qint64(TLError::CouldNotOpen));
    QVERIFY(!error.localizedRecoverySuggestion().isEmpty());

    TLLogPanelController *log = TLLogPanelController::sharedInstance();
    const int before = log->countOfEntries();
    QVERIFY(!TLBrowserDocument::browserDocumentWithFiles({}, {}, false));
    // Exactly one entry more, so the failure is reported once and not by several layers.
    QCOMPARE(log->countOfEntries(), before + 1);
    QVERIFY(log->entries().first().value(QStringLiteral("message")).toString().contains(QStringLiteral("model")));
}

void TLBrowserDocumentTest::documentControllerOpensBrowserFiles()
{
    // Tells the document controller which class to use for browser files; it has to happen before
    // the controller is asked to open one.
    registerBrowserDocumentClass();
    TLBrowserDocument saved;
    saved.insertFileItems(records({"/a"}), 0);
    const QString path = file(QStringLiteral("catalog.brsr"));
    saveAs(saved, path);

    TLDocumentController *controller = TLDocumentController::sharedDocumentController();
    platform::Error error;
    // The caller owns a document made this way, and it is not entered in the controller's list, as
    // the count of 1 after openFiles shows.
    std::unique_ptr<platform::Document> document(controller->makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), &error));
    auto *browser = qobject_cast<TLBrowserDocument *>(document.get());
    QVERIFY2(browser, qPrintable(error.localizedDescription()));
    QCOMPARE(browser->itemCount(), 1);
    QCOMPARE(browser->fileURL(), QUrl::fromLocalFile(path));
    QVERIFY(!browser->isDocumentEdited());

    // Opened from the program: the browser shows its items in a window of its own.
    controller->openFiles({path});
    QCOMPARE(controller->documentCount(), 1);
    auto *opened = qobject_cast<TLBrowserDocument *>(controller->documents().first());
    QVERIFY(opened);
    QCOMPARE(opened->windowControllers().size(), 1);
    auto *window = qobject_cast<TLBrowserController *>(opened->windowControllers().first());
    QVERIFY(window);
    QCOMPARE(window->arrangedItems().size(), 1);
    opened->close();
    // The document may leave the controller's list only once events have been processed, so the
    // count is polled and not read straight after close().
    QTRY_COMPARE(controller->documentCount(), 0);
}
