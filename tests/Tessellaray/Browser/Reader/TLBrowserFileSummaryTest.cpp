/*
 * Checks what is read from a catalog file: the summary for each of three purposes, the answer
 * whether a password protects it, the rendered preview card, and the results of the thumbnailer
 * and extractor programs. The inputs are catalogs saved from a TLBrowserDocument by
 * writeCatalog(), or older record files laid out with OlderFileWriter. standardFile() and
 * standardSummary() describe the same content from both sides and must change together. Several
 * tests hash a file before reading and compare afterwards, because reading must leave it
 * unchanged.
 */
#include "tests/Tessellaray/Browser/Reader/TLBrowserFileSummaryTest.h"

#include "Platform/Archiving/KeyedArchiver.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/SqliteStatement.h"
#include "Platform/Values/PropertyList.h"
#include "Tessellaray/Source/Browser/Reader/TLBrowserFileSummary.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "TessellarayQLGenerator/TLBrowserPreviewCard.h"
#include "tests/Support/ChildReports.h"
#include "tests/Tessellaray/Browser/Reader/OlderFileWriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>

using Purpose = TLBrowserFileSummary::Purpose;
// olderFiles_data() keeps Purpose values in a test column, and QTest stores those through Qt's
// meta types. The macro has to stand at global scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(TLBrowserFileSummary::Purpose)

namespace {

QByteArray jpegOfColor(const QColor &color, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return data;
}

// Encoded once and used both in the written files and in the expected summaries. The tests compare
// these bytes as they are, without decoding, so both sides must share the one array.
const QByteArray preview = jpegOfColor(Qt::red, QSize(120, 80));
// One day after the start of 2001 in UTC, which matches the 86400 seconds that standardFile()
// writes into its "sdat" record.
const QDateTime snapshot(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC);

// Takes variants rather than strings so that a test can also archive numbers, as the row "volumes
// that are not strings" does with 1 and 2.
QByteArray volumesArchive(const QVariantList &names)
{
    return platform::KeyedArchiver::archivedData(names);
}

// Only the "desc" text is expected in a summary. The second entry is there to show that other
// entries of the same list are passed over.
QByteArray notes(const QString &description)
{
    return platform::PropertyList::write(QVariantMap{{QStringLiteral("desc"), description},
                                                     {QStringLiteral("auth"), QStringLiteral("someone")}},
                                         platform::PropertyList::Format::Binary);
}

// A tagged file of version 2 with every header record and two items of the same name.
QByteArray standardFile(bool littleEndian)
{
    // Each list count covers direct children only. The header has five: "prev", "kwds", "sdat",
    // "vlms" and "othr"; the "junk" record belongs to the count of "othr", so a reader that does
    // not skip the nested list loses its place. The item list has three entries: one with a name
    // and notes, one with no records at all, and one with only a name.
    OlderFileWriter writer(littleEndian);
    writer.list("hed#", 5)
        .record("prev", 0, preview)
        .string("kwds", QStringLiteral("sea, sky"))
        .date("sdat", 86400)
        .record("vlms", 0, volumesArchive({QStringLiteral("Disk"), QStringLiteral("Photos")}))
        .list("othr", 1)
        .record("junk", 0, "skipped with its list")
        .list("itm#", 3)
        .list("tag#", 2)
        .string("name", QStringLiteral("a.jpg"))
        .record("udat", 0, notes(QStringLiteral("first")))
        .list("tag#", 0)
        .list("tag#", 1)
        .string("name", QStringLiteral("a.jpg"));
    return writer.bytes();
}

// What read() must return for standardFile() under each purpose. A thumbnail needs the preview
// alone. A preview card adds keywords, date, volumes and item count. Metadata has all of those
// facts plus names and notes, but leaves the preview out.
QVariantMap standardSummary(Purpose purpose)
{
    QVariantMap summary;
    if (purpose != Purpose::Metadata)
        summary.insert(TLBrowserFileSummary::previewKey, preview);
    if (purpose == Purpose::Thumbnail)
        return summary;
    // The text "sea, sky" is split at the comma and not trimmed, so the second keyword keeps its
    // leading space.
    summary.insert(TLBrowserFileSummary::keywordsKey, QStringList{QStringLiteral("sea"), QStringLiteral(" sky")});
    summary.insert(TLBrowserFileSummary::snapshotDateKey, snapshot);
    summary.insert(TLBrowserFileSummary::sourceVolumesKey, QStringList{QStringLiteral("Disk"), QStringLiteral("Photos")});
    summary.insert(TLBrowserFileSummary::itemCountKey, quint32(3));
    if (purpose == Purpose::Metadata) {
        // Names are neither merged nor padded: three items give two equal names, since the middle
        // item has none, and a single note. The positions in these lists therefore do not match
        // item numbers.
        summary.insert(TLBrowserFileSummary::itemNamesKey, QStringList{QStringLiteral("a.jpg"), QStringLiteral("a.jpg")});
        summary.insert(TLBrowserFileSummary::itemNotesKey, QStringList{QStringLiteral("first")});
    }
    return summary;
}

// Opening for writing empties an existing file, so data rows and loops can reuse one path. A short
// write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable file gives an empty array, which cannot equal the 32 bytes of a real hash taken
// earlier; a file that has vanished therefore fails the later comparison.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// What a finished program left behind. The exit code stays -1 if the program did not start,
// crashed or ran out of time, so it matches none of the codes 0, 1 and 2 that the tests expect.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A tool that leaks fails the test as a leak, with its report, whatever its exit code says.
Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run result;
    // The id must be taken while the process runs, because QProcess reports 0 once it has ended. A
    // program that cannot start gets 0 here and then fails the wait below.
    const qint64 processId = process.waitForStarted() ? process.processId() : 0;
    // Allows one minute. On a timeout the QProcess destructor kills the program as the function
    // returns.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    tl::test::ChildReports::verifyNoneFrom(processId, QFileInfo(program).fileName(), __FILE__, __LINE__);
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

// A failed check here makes QTest skip the test functions, so they can count on the directory and
// the document controller. The password rounds are set for the whole class of documents, before
// writeCatalog() protects the first one.
void TLBrowserFileSummaryTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    TLError::registerTexts();
    QVERIFY(TLDocumentController::sharedDocumentController());
    TLBrowserDocument::setPasswordRounds(1000);
}

// Puts the name of the running test function in front, so two tests can both use "random.brsr"
// without touching each other's file. The data rows of one function do share a path and overwrite
// it in turn.
QString TLBrowserFileSummaryTest::file(const QString &name) const
{
    return m_dir.filePath(QString::fromUtf8(QTest::currentTestFunction()) + u'-' + name);
}

// Saves a catalog of two items through the document class itself and returns its path, or an empty
// string when saving fails. Only the first item has a thumbnail and a keyword, so a summary should
// count two items but list the one keyword "beach". With protect set, the password is applied
// before saving.
QString TLBrowserFileSummaryTest::writeCatalog(const QString &name, bool protect)
{
    TLBrowserDocument document;
    document.insertFileItems({{{QStringLiteral("path"), QStringLiteral("/photos/one.jpg")}},
                              {{QStringLiteral("path"), QStringLiteral("/photos/two.jpg")}}},
                             0);
    document.itemsSortedByIndex().first()->setThumbnail(TLThumbnail::thumbnailWithData(jpegOfColor(Qt::green, QSize(300, 200))));
    document.itemsSortedByIndex().first()->addObject(QStringLiteral("keywords"),
                                                     document.keywordObjectForKeyword(QStringLiteral("beach"), true));
    if (protect)
        document.encryptWithPassword(QStringLiteral("secret"));
    const QString path = file(name);
    platform::Error error;
    if (!document.saveToURL(QUrl::fromLocalFile(path), TLBrowserDocument::writableTypes().first(),
                            platform::Document::SaveAsOperation, &error))
        return QString();
    return path;
}

// Each row holds the file's bytes, the purpose, whether read() returns a summary at all, and the
// summary itself. The last two differ: a protected file is read but may give an empty map, while
// an unsupported one gives no map.
void TLBrowserFileSummaryTest::olderFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Purpose>("purpose");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QVariantMap>("expected");

    // The same records in either byte order must lead to the same summary, so both rows of a
    // purpose share one expected value.
    for (const Purpose purpose : {Purpose::Thumbnail, Purpose::Preview, Purpose::Metadata}) {
        const int p = int(purpose);
        QTest::addRow("big-endian, purpose %d", p) << standardFile(false) << purpose << true << standardSummary(purpose);
        QTest::addRow("little-endian, purpose %d", p) << standardFile(true) << purpose << true << standardSummary(purpose);
    }
    // This row and the next two are recognised as older files and yet give no summary: another
    // cookie, version 1 in place of 2, and a file that ends inside the two version bytes.
    QTest::newRow("untagged") << OlderFileWriter(false, "sNAP", 4).list("hed#", 0).bytes() << Purpose::Metadata
                              << false << QVariantMap();
    QTest::newRow("version 1") << OlderFileWriter(false, "BRSR", 0x0100).list("hed#", 0).bytes() << Purpose::Metadata
                               << false << QVariantMap();
    QTest::newRow("five bytes") << QByteArray("BRSR\x02", 5) << Purpose::Metadata << false << QVariantMap();

    // A password record hides everything behind it, and the whole item list.
    QTest::newRow("protected") << OlderFileWriter(false).list("hed#", 2).record("pwrd", 0, "v").record("prev", 0, preview)
                                      .list("itm#", 1).list("tag#", 1).string("name", "x").bytes()
                               << Purpose::Metadata << true << QVariantMap();
    // Order decides what is visible. The preview stands before the password record and is kept;
    // the item list comes after it, so not even the count is reported.
    QTest::newRow("preview before the password")
        << OlderFileWriter(false).list("hed#", 2).record("prev", 0, preview).record("pwrd", 0, "v").list("itm#", 1).bytes()
        << Purpose::Preview << true << QVariantMap{{TLBrowserFileSummary::previewKey, preview}};
    // string() writes type 5, whereas the password records of the two rows above have type 0. The
    // tag alone does not lock the file, and the preview behind it is still found.
    QTest::newRow("a password record of another type counts not")
        << OlderFileWriter(false).list("hed#", 2).string("pwrd", "v").record("prev", 0, preview).bytes()
        << Purpose::Thumbnail << true << QVariantMap{{TLBrowserFileSummary::previewKey, preview}};
    QTest::newRow("empty header, then the item count")
        << OlderFileWriter(true).list("hed#", 0).list("itm#", 0).bytes() << Purpose::Metadata << true
        << QVariantMap{{TLBrowserFileSummary::itemCountKey, quint32(0)}};
    // Without a header the extractor takes the first record as the count, the card the second.
    const QByteArray headless = OlderFileWriter(false).list("itm#", 4).list("itm#", 9).bytes();
    // The file starts straight with two item lists, of 4 and 9. The metadata reader reports 4, and
    // the next row gets 9 from the same bytes for the card.
    QTest::newRow("no header, metadata") << headless << Purpose::Metadata << true
                                         << QVariantMap{{TLBrowserFileSummary::itemCountKey, quint32(4)}};
    QTest::newRow("no header, card") << headless << Purpose::Preview << true
                                     << QVariantMap{{TLBrowserFileSummary::itemCountKey, quint32(9)}};
    // The archive itself is well formed but holds numbers, so the volumes key must be left out
    // altogether instead of being present with an empty list.
    QTest::newRow("volumes that are not strings")
        << OlderFileWriter(false).list("hed#", 1).record("vlms", 0, volumesArchive({1, 2})).bytes() << Purpose::Metadata
        << true << QVariantMap();
    // The first item has notes that are no property list and the second has no records. Both still
    // count, and the expected map has no key for names or notes.
    QTest::newRow("items without names or notes")
        << OlderFileWriter(false).list("hed#", 0).list("itm#", 2).list("tag#", 1).record("udat", 0, "not a list")
               .list("tag#", 0).bytes()
        << Purpose::Metadata << true << QVariantMap{{TLBrowserFileSummary::itemCountKey, quint32(2)}};
    // Counts far beyond the data end with it.
    QTest::newRow("cut after huge counts")
        << OlderFileWriter(false).list("hed#", 0x7FFFFFFF).bytes() << Purpose::Metadata << true << QVariantMap();
    // The count is reported as the file states it, 2147483647, not as the number of items found.
    // The single name before the end of the data is kept.
    QTest::newRow("cut in the item list")
        << OlderFileWriter(false).list("hed#", 0).list("itm#", 0x7FFFFFFF).list("tag#", 0x7FFFFFFF).string("name", "n").bytes()
        << Purpose::Metadata << true
        << QVariantMap{{TLBrowserFileSummary::itemCountKey, quint32(0x7FFFFFFF)},
                       {TLBrowserFileSummary::itemNamesKey, QStringList{QStringLiteral("n")}}};
}

// Writes the row's bytes and reads them back. isOlderFile() must say yes for every row, including
// those that read() then turns down.
void TLBrowserFileSummaryTest::olderFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Purpose, purpose);
    QFETCH(bool, read);
    QFETCH(QVariantMap, expected);
    const QString path = file(QStringLiteral("older.sshw"));
    QVERIFY(writeFile(path, bytes));
    QCOMPARE(TLBrowserFileSummary::isOlderFile(path), true);
    const std::optional<QVariantMap> summary = TLBrowserFileSummary::read(path, purpose);
    // QCOMPARE leaves the function on a mismatch, so the summary is known to exist when it is
    // dereferenced for a row that expects one.
    QCOMPARE(summary.has_value(), read);
    if (read)
        QCOMPARE(*summary, expected);
}

// Runs the reader over damaged input in two ways: the standard file cut at every length, then the
// whole file with random bytes changed. The first part also checks the content, the second only
// that a summary comes back.
void TLBrowserFileSummaryTest::mutatedOlderFilesEnd()
{
    const QByteArray original = standardFile(false);
    const QStringList allNames = standardSummary(Purpose::Metadata).value(TLBrowserFileSummary::itemNamesKey).toStringList();
    const QString path = file(QStringLiteral("mutated.brsr"));
    // Every cut: what is read is the beginning of what the whole file holds.
    for (qsizetype length = 0; length <= original.size(); ++length) {
        QVERIFY(writeFile(path, original.left(length)));
        const std::optional<QVariantMap> summary = TLBrowserFileSummary::read(path, Purpose::Metadata);
        // The cookie takes four bytes and the version two. From six bytes on there is a complete
        // file header, and the reader must return a summary, even an empty one; with five or fewer
        // it must return none.
        QCOMPARE(summary.has_value(), length >= 6);
        if (summary) {
            const QStringList names = summary->value(TLBrowserFileSummary::itemNamesKey).toStringList();
            // Compares with as many leading names as were read. If more were read than the whole
            // file holds, mid() returns the shorter full list and the comparison fails.
            QCOMPARE(names, allNames.mid(0, names.size()));
        }
    }
    // Changed bytes anywhere: the reader ends, whatever it takes.
    QRandomGenerator random(20261215);
    // The generator's seed is fixed, so a failing round comes back with the same bytes on the next
    // run. Each round reads the file for all three purposes, 1200 reads in total.
    for (int round = 0; round < 400; ++round) {
        QByteArray mutated = original;
        // Positions start at 6 to keep cookie and version intact; a change there could make read()
        // return nothing, which the check below counts as failure. Up to four bytes differ, since
        // a position may be drawn twice or get its old value.
        for (int change = 0; change < 4; ++change)
            mutated[random.bounded(qsizetype(6), mutated.size())] = char(random.bounded(256));
        QVERIFY(writeFile(path, mutated));
        for (const Purpose purpose : {Purpose::Thumbnail, Purpose::Preview, Purpose::Metadata})
            QVERIFY(TLBrowserFileSummary::read(path, purpose).has_value());
    }
}

// Follows one saved catalog through the three purposes, then a protected one. Hash and
// modification time are taken before the first read, so that they cover all three.
void TLBrowserFileSummaryTest::catalogsTheProgramWrote()
{
    const QString path = writeCatalog(QStringLiteral("plain.brsr"), false);
    QVERIFY(!path.isEmpty());
    QVERIFY(!TLBrowserFileSummary::isOlderFile(path));
    const QByteArray hash = fileHash(path);
    const QDateTime modified = QFileInfo(path).lastModified();

    const auto thumbnail = TLBrowserFileSummary::read(path, Purpose::Thumbnail);
    QVERIFY(thumbnail);
    // Comparing the whole key list also proves that a thumbnail request brings nothing but the
    // preview.
    QCOMPARE(thumbnail->keys(), QStringList{TLBrowserFileSummary::previewKey});
    QVERIFY(!TLBrowserPreviewCard::previewImage(thumbnail->value(TLBrowserFileSummary::previewKey).toByteArray()).isNull());

    const auto metadata = TLBrowserFileSummary::read(path, Purpose::Metadata);
    QVERIFY(metadata);
    QVERIFY(!metadata->contains(TLBrowserFileSummary::previewKey));
    QCOMPARE(metadata->value(TLBrowserFileSummary::itemCountKey).toLongLong(), 2);
    QCOMPARE(metadata->value(TLBrowserFileSummary::keywordsKey).toStringList(), QStringList{QStringLiteral("beach")});
    // The key is present here in an open catalog and below in a protected one, so its presence
    // alone does not mean that a password is set.
    QVERIFY(metadata->contains(TLBrowserDocument::encryptionFormKey));

    const auto card = TLBrowserFileSummary::read(path, Purpose::Preview);
    QVERIFY(card && card->contains(TLBrowserFileSummary::previewKey) && card->contains(TLBrowserFileSummary::itemCountKey));

    // Read only: the file is as it was and nothing was left beside it.
    QCOMPARE(fileHash(path), hash);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));

    // Protected: none of the browser's own keys, but still a catalog.
    const QString protectedPath = writeCatalog(QStringLiteral("protected.brsr"), true);
    const auto hidden = TLBrowserFileSummary::read(protectedPath, Purpose::Metadata);
    QVERIFY(hidden);
    QVERIFY(!hidden->contains(TLBrowserFileSummary::itemCountKey));
    QVERIFY(!hidden->contains(TLBrowserFileSummary::keywordsKey));
    QVERIFY(hidden->contains(TLBrowserDocument::encryptionFormKey));
    // The summary exists but is empty. A protected catalog counts as readable with nothing to
    // show, unlike a file that is no catalog.
    QVERIFY(TLBrowserFileSummary::read(protectedPath, Purpose::Thumbnail)->isEmpty());
}

// Covers saved catalogs and older files, each with and without protection, plus two paths that
// hold no catalog.
void TLBrowserFileSummaryTest::protectionIsReadWithoutThePassword()
{
    const QString plain = writeCatalog(QStringLiteral("plain.brsr"), false);
    const QString locked = writeCatalog(QStringLiteral("locked.brsr"), true);
    QVERIFY(!plain.isEmpty() && !locked.isEmpty());
    // Protection removed again: the keyring keeps no hash.
    const QString unlocked = file(QStringLiteral("unlocked.brsr"));
    {
        TLBrowserDocument document;
        document.encryptWithPassword(QStringLiteral("secret"));
        document.unencryptWithPassword(QStringLiteral("secret"));
        platform::Error error;
        QVERIFY(document.saveToURL(QUrl::fromLocalFile(unlocked), TLBrowserDocument::writableTypes().first(),
                                   platform::Document::SaveAsOperation, &error));
    }
    const QString olderPlain = file(QStringLiteral("older-plain"));
    const QString olderLocked = file(QStringLiteral("older-locked"));
    const QString text = file(QStringLiteral("text.brsr"));
    QVERIFY(writeFile(olderPlain, standardFile(false)));
    // The password record comes second, after a nested list. The reader must step over "othr" and
    // its "junk" record to find it.
    QVERIFY(writeFile(olderLocked, OlderFileWriter(true).list("hed#", 2).list("othr", 1).record("junk", 0, "x")
                                       .record("pwrd", 0, "v").bytes()));
    QVERIFY(writeFile(text, "no catalog at all"));
    const QByteArray lockedHash = fileHash(locked);

    // The answer has three states: true, false, and none for a file that is no catalog or does not
    // exist. The path "missing.brsr" is never written.
    const QList<std::pair<QString, std::optional<bool>>> cases{
        {plain, false},           {locked, true}, {unlocked, false},
        {olderPlain, false},      {olderLocked, true}, {text, std::nullopt},
        {file(QStringLiteral("missing.brsr")), std::nullopt},
    };
    for (const auto &[path, expected] : cases) {
        // Compares the optionals themselves. Testing only the value would let "not protected" pass
        // for "cannot tell", as both would look false.
        const std::optional<bool> answer = TLBrowserFileSummary::isPasswordProtected(path);
        QVERIFY2(answer == expected, qPrintable(QFileInfo(path).fileName()));
    }
    // Asked without the password, the file is only read.
    QCOMPARE(fileHash(locked), lockedHash);
    QVERIFY(!QFile::exists(locked + QStringLiteral("-journal")));
}

void TLBrowserFileSummaryTest::filesThatAreNoCatalog_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("random bytes") << QByteArray("\x13\x37 nothing we know of, really");
    // The length is given because the text contains zero bytes; without it the array would end
    // after "SQLite format 3". The 21 bytes are the 16 of the SQLite signature, four more, and the
    // literal's own closing zero, far short of SQLite's 100-byte header.
    QTest::newRow("cut database") << QByteArray("SQLite format 3\0\x10\0\x01\x01", 21);
}

// A refusal must come with an error text, and the file must keep its size. The empty row matters
// for this: an empty file is a valid new database to SQLite, and opening it for writing could fill
// it.
void TLBrowserFileSummaryTest::filesThatAreNoCatalog()
{
    QFETCH(QByteArray, bytes);
    const QString path = file(QStringLiteral("foreign.brsr"));
    QVERIFY(writeFile(path, bytes));
    QString error;
    QVERIFY(!TLBrowserFileSummary::read(path, Purpose::Metadata, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QFileInfo(path).size(), bytes.size());
}

void TLBrowserFileSummaryTest::storesTheProgramRefuses_data()
{
    // A metadata entry changed in a real catalog; an empty value removes every other table.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // One above the constant, so the row still means "newer" after the constant is raised.
    QTest::newRow("newer schema") << QStringLiteral("SchemaVersion")
                                  << QVariant(qint64(TLBrowserFileSummary::storeModelVersion + 1));
    QTest::newRow("another store model") << QStringLiteral("StoreModel") << QVariant(QStringLiteral("org.example.other"));
    QTest::newRow("any file with a metadata table") << QString() << QVariant();
}

// Changes the metadata of a properly saved catalog and expects the same refusal from the reader
// and from both programs, with neither leaving any output.
void TLBrowserFileSummaryTest::storesTheProgramRefuses()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const QString catalog = writeCatalog(QStringLiteral("refused.brsr"), false);
    {
        // The block closes the statement and then the database before the file is read again, so
        // the reader and the programs see the finished change.
        platform::SqliteDatabase db;
        QVERIFY(db.open(catalog, false));
        if (key.isEmpty()) {
            // Only the summary's own entries stay: no model, no version, no identity.
            QVERIFY(db.execute(QStringLiteral("DELETE FROM \"metadata\" WHERE \"key\" IN "
                                              "('StoreModel', 'SchemaVersion', 'StoreUUID')")));
        } else {
            platform::SqliteStatement update =
                db.prepare(QStringLiteral("UPDATE \"metadata\" SET \"value\" = ?1 WHERE \"key\" = ?2"));
            // The value is bound as a binary property list in a blob. Plain text or a plain
            // integer would test a badly stored entry instead of an unwelcome value.
            update.bindBlob(1, platform::PropertyList::write(value, platform::PropertyList::Format::Binary));
            update.bindText(2, key);
            QVERIFY(update.execute());
        }
    }
    QString error;
    QVERIFY(!TLBrowserFileSummary::read(catalog, Purpose::Preview, &error));
    QVERIFY(!error.isEmpty());

    const QString none = file(QStringLiteral("refused.png"));
    QCOMPARE(run(QStringLiteral(TL_THUMBNAILER), {QStringLiteral("-s"), QStringLiteral("128"), catalog, none}).exitCode, 1);
    QVERIFY(!QFile::exists(none));
    const Run extracted = run(QStringLiteral(TL_EXTRACTOR), {catalog});
    QCOMPARE(extracted.exitCode, 1);
    QVERIFY(extracted.out.isEmpty());
}

// A catalog switched to write-ahead logging must be readable without side files being left next to
// it and without a changed byte.
void TLBrowserFileSummaryTest::catalogInWriteAheadLogModeStaysAsItIs()
{
    const QString catalog = writeCatalog(QStringLiteral("wal.brsr"), false);
    {
        platform::SqliteDatabase db;
        QVERIFY(db.open(catalog, false));
        platform::SqliteStatement wal = db.prepare(QStringLiteral("PRAGMA journal_mode=WAL"));
        QVERIFY(wal.step());
        QCOMPARE(wal.text(0), QStringLiteral("wal"));
    }
    // SQLite folds the log back and removes it when the last connection closes, while the mode
    // stays recorded in the database. The hash is taken only now, since the switch itself rewrites
    // part of the file.
    QVERIFY(!QFile::exists(catalog + QStringLiteral("-wal")));
    const QByteArray before = fileHash(catalog);

    QVERIFY(TLBrowserFileSummary::read(catalog, Purpose::Metadata));
    const QString thumbnail = file(QStringLiteral("wal.png"));
    QCOMPARE(run(QStringLiteral(TL_THUMBNAILER), {QStringLiteral("-s"), QStringLiteral("64"), catalog, thumbnail}).exitCode, 0);
    QCOMPARE(run(QStringLiteral(TL_EXTRACTOR), {catalog}).exitCode, 0);
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QVERIFY2(!QFile::exists(catalog + suffix), qPrintable(suffix));
    QCOMPARE(fileHash(catalog), before);
}

// Runs the thumbnailer over its two modes: "-s" with a size writes a scaled preview, "--preview"
// writes the card. Exit code 0 means a picture was written, 1 that there was none to write, and 2
// is expected for a size of zero.
void TLBrowserFileSummaryTest::thumbnailer()
{
    const QString catalog = writeCatalog(QStringLiteral("catalog.brsr"), false);
    const QImage stored = TLBrowserPreviewCard::previewImage(
        TLBrowserFileSummary::read(catalog, Purpose::Thumbnail)->value(TLBrowserFileSummary::previewKey).toByteArray());
    QVERIFY(!stored.isNull());

    const QString small = file(QStringLiteral("small.png"));
    QCOMPARE(run(QStringLiteral(TL_THUMBNAILER), {QStringLiteral("-s"), QStringLiteral("64"), catalog, small}).exitCode, 0);
    const QImage fitted(small, "PNG");
    QCOMPARE(qMax(fitted.width(), fitted.height()), 64);
    // QCOMPARE allows doubles only a tiny rounding error, so this holds only if the shorter side
    // comes out whole at 64. A 3:2 picture would become 64 × 42 or 43 and fail; keep that in mind
    // when changing the test thumbnail.
    QCOMPARE(double(fitted.width()) / fitted.height(), double(stored.width()) / stored.height());

    // Never enlarged.
    const QString large = file(QStringLiteral("large.png"));
    QCOMPARE(run(QStringLiteral(TL_THUMBNAILER), {QStringLiteral("-s"), QStringLiteral("2048"), catalog, large}).exitCode, 0);
    QCOMPARE(QImage(large, "PNG").size(), stored.size());

    // No preview, no output: catalogs without thumbnails, protected catalogs, older files,
    // files that are no catalog. Only a file that is no catalog is worth a word.
    const QString none = file(QStringLiteral("none.png"));
    // Same kind of catalog as writeCatalog() makes, but no item gets a thumbnail, so there is
    // nothing to build a preview from.
    const QString bare = file(QStringLiteral("bare.brsr"));
    {
        TLBrowserDocument document;
        document.insertFileItems({{{QStringLiteral("path"), QStringLiteral("/photos/one.jpg")}}}, 0);
        platform::Error error;
        QVERIFY(document.saveToURL(QUrl::fromLocalFile(bare), TLBrowserDocument::writableTypes().first(),
                                   platform::Document::SaveAsOperation, &error));
    }
    const QString older = file(QStringLiteral("older.brsr"));
    QVERIFY(writeFile(older, OlderFileWriter(false, "BRSR", 0x0300).bytes()));
    const QString random = file(QStringLiteral("random.brsr"));
    QVERIFY(writeFile(random, "not a catalog at all"));
    // The flag says whether the error output must be empty. For the file that is no catalog it is
    // not checked at all, only the exit code and the missing output.
    const std::pair<QString, bool> inputs[] = {
        {bare, true}, {writeCatalog(QStringLiteral("protected.brsr"), true), true}, {older, true}, {random, false}};
    for (const auto &[input, quiet] : inputs) {
        // Every input goes through both modes and they all name the same output path, so a file
        // left by any run shows up at once.
        for (const QStringList &mode : {QStringList{QStringLiteral("-s"), QStringLiteral("128")},
                                        QStringList{QStringLiteral("--preview")}}) {
            const Run result = run(QStringLiteral(TL_THUMBNAILER), mode + QStringList{input, none});
            QCOMPARE(result.exitCode, 1);
            QVERIFY(!QFile::exists(none));
            if (quiet)
                QVERIFY2(result.err.isEmpty(), result.err.constData());
        }
    }
    QCOMPARE(run(QStringLiteral(TL_THUMBNAILER), {QStringLiteral("-s"), QStringLiteral("0"), catalog, none}).exitCode, 2);

    // The card of an older file: its preview, 830 × 522.
    const QString olderWithPreview = file(QStringLiteral("older-preview.sshw"));
    QVERIFY(writeFile(olderWithPreview, standardFile(true)));
    const QString card = file(QStringLiteral("card.png"));
    QCOMPARE(run(QStringLiteral(TL_THUMBNAILER), {QStringLiteral("--preview"), olderWithPreview, card}).exitCode, 0);
    QCOMPARE(QImage(card, "PNG").size(), QSize(830, 522));
}

// Renders a card directly and probes single pixels. The preview is 512 pixels square with a margin
// of 5 on each side, which makes the height 5 + 512 + 5 = 522; it covers pixels 5 to 516 both
// ways, hence the two corner probes.
void TLBrowserFileSummaryTest::previewCard()
{
    TLBrowserPreviewCard::Facts facts;
    facts.preview = QImage(512, 512, QImage::Format_RGB32);
    facts.preview.fill(Qt::green);
    facts.displayName = QStringLiteral("Holidays with a name long enough to need the second line of the title.brsr");
    facts.byteCount = 1234567;
    facts.itemCount = 1;
    facts.volumes = QStringLiteral("Disk");
    const QImage card = TLBrowserPreviewCard::render(facts);
    QCOMPARE(card.size(), QSize(830, 522));
    // 512 × 512 fills the left area exactly at (5, 5) in both directions.
    QCOMPARE(card.pixelColor(5, 5), QColor(Qt::green));
    QCOMPARE(card.pixelColor(516, 516), QColor(Qt::green));
    // Clear around it but for the soft edge of the shadow.
    QVERIFY(qAlpha(card.pixel(0, 100)) < 4);
    QVERIFY(qAlpha(card.pixel(100, 0)) < 4);
    // The shadow falls right and down.
    QVERIFY(qAlpha(card.pixel(518, 300)) > 0);
    QVERIFY(qAlpha(card.pixel(300, 518)) > 0);
    // Text only in the column beside it.
    int inked = 0;
    // Counts pixels that are not fully clear in 90 rows of 298 columns. More than 100 of them
    // prove that text was drawn without tying the test to a font. Column 826 must stay clear in
    // every one of these rows, so the long title may not run past the text column.
    for (int y = 10; y < 100; ++y) {
        for (int x = 527; x < 825; ++x)
            inked += qAlpha(card.pixel(x, y)) > 0;
        QCOMPARE(qAlpha(card.pixel(826, y)), 0);
    }
    QVERIFY(inked > 100);

    // Without a preview there is no card at all, not a card with text only.
    facts.preview = QImage();
    QVERIFY(TLBrowserPreviewCard::render(facts).isNull());
}

// Sizes use steps of 1000. 500 bytes is 0.5 KB, which rounds to the even 0 and so stays in bytes;
// rounding halves up would give 1 KB, and only this row tells the two rules apart. 999,500 bytes
// rounds to 1000 KB and moves on to 1.0 MB. With zero items the item part is left out.
void TLBrowserFileSummaryTest::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("expected");
    QTest::newRow("499 bytes") << qint64(499) << 0 << "499 bytes";
    QTest::newRow("500 bytes, half to even") << qint64(500) << 0 << "500 bytes";
    QTest::newRow("1,000 bytes") << qint64(1000) << 0 << "1 KB";
    QTest::newRow("1,500 bytes, half to even") << qint64(1500) << 0 << "2 KB";
    QTest::newRow("999,499") << qint64(999499) << 0 << "999 KB";
    QTest::newRow("999,500") << qint64(999500) << 0 << "1.0 MB";
    QTest::newRow("1,234,567") << qint64(1234567) << 0 << "1.2 MB";
    QTest::newRow("2,500,000,000") << qint64(2500000000) << 0 << "2.50 GB";
    QTest::newRow("one item") << qint64(1000) << 1 << "1 KB, 1 item";
    QTest::newRow("items") << qint64(0) << 12 << "0 bytes, 12 items";
}

void TLBrowserFileSummaryTest::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(int, items);
    QFETCH(QString, expected);
    QCOMPARE(TLBrowserPreviewCard::sizeText(bytes, items), expected);
}

// Runs the extractor on a saved catalog and on an older file and reads its standard output as one
// JSON object. The keys are those of the summary map, and the preview must not be among them.
void TLBrowserFileSummaryTest::extractor()
{
    const QString catalog = writeCatalog(QStringLiteral("catalog.brsr"), false);
    Run result = run(QStringLiteral(TL_EXTRACTOR), {catalog});
    QCOMPARE(result.exitCode, 0);
    QJsonObject json = QJsonDocument::fromJson(result.out).object();
    QCOMPARE(json.value(TLBrowserFileSummary::itemCountKey).toInt(), 2);
    QVERIFY(!json.contains(TLBrowserFileSummary::previewKey));
    QCOMPARE(json.value(TLBrowserFileSummary::itemNamesKey).toVariant().toStringList().size(), 2);

    const QString older = file(QStringLiteral("older.sshw"));
    QVERIFY(writeFile(older, standardFile(false)));
    result = run(QStringLiteral(TL_EXTRACTOR), {older});
    QCOMPARE(result.exitCode, 0);
    json = QJsonDocument::fromJson(result.out).object();
    // JSON has no date type, so the date arrives as text in UTC with milliseconds: 86400 seconds
    // after the start of 2001.
    QCOMPARE(json.value(TLBrowserFileSummary::snapshotDateKey).toString(), QStringLiteral("2001-01-02T00:00:00.000Z"));
    QCOMPARE(json.value(TLBrowserFileSummary::itemNotesKey).toVariant().toStringList(), QStringList{QStringLiteral("first")});
    QCOMPARE(json.value(TLBrowserFileSummary::keywordsKey).toVariant().toStringList(),
             (QStringList{QStringLiteral("sea"), QStringLiteral(" sky")}));

    // A newer version behind the right magic, and bytes that are no catalog: an error, no output.
    const QString newer = file(QStringLiteral("newer.brsr"));
    QVERIFY(writeFile(newer, OlderFileWriter(false, "BRSR", 0x0300).list("hed#", 0).bytes()));
    const QString random = file(QStringLiteral("random.brsr"));
    QVERIFY(writeFile(random, QByteArray(4096, '\x5A')));
    // Both inputs must fail with exit code 1 and name the program on the error output, while
    // standard output stays empty so that a caller never parses half an object.
    for (const QString &input : {newer, random}) {
        result = run(QStringLiteral(TL_EXTRACTOR), {input});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.out.isEmpty());
        QVERIFY(result.err.contains("tessellaray-extract"));
    }
}

// Installs the MIME package into a private data directory and asks gio for the type of a new and
// an older catalog, so the result does not depend on the package being installed on the system.
void TLBrowserFileSummaryTest::desktopKnowsTheCatalogType()
{
    const QString prefix = file(QStringLiteral("share"));
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/mime/packages")));
    QVERIFY(QFile::copy(QStringLiteral(TL_MIME_PACKAGE), prefix + QStringLiteral("/mime/packages/tessellaray.xml")));
    // Must run before gio is asked: the XML file has no effect until this program has turned it
    // into the database that lookups use.
    QCOMPARE(run(QStringLiteral("update-mime-database"), {prefix + QStringLiteral("/mime")}).exitCode, 0);

    const QString catalog = writeCatalog(QStringLiteral("catalog.brsr"), false);
    // The name avoids the .brsr and .sshw endings used elsewhere, so the match cannot be owed to
    // them.
    const QString older = file(QStringLiteral("older.dat"));
    QVERIFY(writeFile(older, standardFile(true)));
    QProcess gio;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The private directory comes first; the usual ones follow so that the system's own types
    // remain known. Only the gio child process gets this environment.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), prefix + QStringLiteral(":/usr/local/share:/usr/share"));
    gio.setProcessEnvironment(environment);
    for (const QString &path : {catalog, older}) {
        gio.start(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::content-type"), path});
        QVERIFY(gio.waitForFinished(30000));
        QVERIFY2(gio.readAllStandardOutput().contains("standard::content-type: application/x-tessellaray-browser"),
                 qPrintable(path));
    }
}
