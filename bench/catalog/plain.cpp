// The catalog benchmark's reference: the same rows in a plain SQLite table, written and read
// back sorted by name in the same file-name order (Collation::compareFileNames), by a small
// program that does nothing else: no encryption, no objects, no relationships. Each step is a
// process of its own, as the catalog's are.
//
//   bench-catalog-plain --create <database> <count>   prints "save <seconds>"
//   bench-catalog-plain --read <database> <count>     prints "open <seconds> fetch <seconds>
//                                                      fetch-in-sql <seconds>"
//
// The fetch reads every row's values into memory and sorts them as the store sorts: by each
// name's collation key, the full comparison only between names equal but for case. The
// fetch in SQL lets SQLite sort with the collation registered under the name "filename", for
// comparison.

#include "Platform/Predicates/Collation.h"

#include <QCollator>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

// The catalog benchmark's records: the same names, folders, dates, sizes and ratings.
QString nameOf(int i)
{
    // Must stay the same as in the catalog benchmark, or the two programs sort different names.
    // The order check below builds its expected names from it too.
    return QStringLiteral("IMG_%1.jpg").arg(i);
}

QString pathOf(int i)
{
    return QStringLiteral("/photos/%1/%2").arg(i / 500).arg(nameOf(i));
}

// One row as read back, without the thumbnail, which the queries leave out. The fields stand in
// the order of the SELECT columns, because rowsOf fills them by position.
struct Row
{
    QString name;
    QString path;
    double created = 0;
    double modified = 0;
    qint64 size = 0;
    qint64 rating = 0;
    QString type;
};

// Closes the connection on each way out of a function. Declare it before any Statement on it:
// locals are destroyed in reverse order, and sqlite3_close refuses to close while a statement is
// still open.
struct Database
{
    sqlite3 *handle = nullptr;
    ~Database() { sqlite3_close(handle); }
};

struct Statement
{
    sqlite3_stmt *handle = nullptr;
    // Finalizing a null handle does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(handle); }
};

// Copies the text, since SQLite's pointer holds only until the next step of the statement. A NULL
// column has no bytes and gives an empty string.
QString textOf(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

int create(const QByteArray &file, int count)
{
    QElapsedTimer timer;
    timer.start();
    Database database;
    // BEGIN puts all the inserts into one transaction. Without it each insert would commit by
    // itself, and the figure would mostly measure waits for the disk.
    if (sqlite3_open(file.constData(), &database.handle) != SQLITE_OK ||
        sqlite3_exec(database.handle,
                     "CREATE TABLE item (name TEXT, path TEXT, cdate REAL, mdate REAL, size INTEGER, "
                     "rating INTEGER, type TEXT, thumbnail BLOB); BEGIN;",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    Statement insert;
    if (sqlite3_prepare_v2(database.handle, "INSERT INTO item VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert.handle,
                           nullptr) != SQLITE_OK)
        return 1;
    QRandomGenerator random(7);
    QByteArray thumbnail(16 * 1024, Qt::Uninitialized);
    const double start = 1600000000;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = nameOf(i).toUtf8();
        const QByteArray path = pathOf(i).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes: name and path end with this pass of the
        // loop, while the binding outlives it. The literal "jpg" lives as long as the program and
        // can be bound as SQLITE_STATIC.
        sqlite3_bind_text(insert.handle, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.handle, 2, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert.handle, 3, start + i);
        sqlite3_bind_double(insert.handle, 4, start + 2.0 * i);
        sqlite3_bind_int64(insert.handle, 5, random.bounded(100000, 30000000));
        sqlite3_bind_int64(insert.handle, 6, random.bounded(6));
        sqlite3_bind_text(insert.handle, 7, "jpg", 3, SQLITE_STATIC);
        if (i % 10 == 0) {
            for (char &byte : thumbnail)
                byte = char(random.bounded(256));
            // Copied as well, because the same buffer is filled again ten rows later.
            sqlite3_bind_blob(insert.handle, 8, thumbnail.constData(), int(thumbnail.size()), SQLITE_TRANSIENT);
        } else {
            // Needed because sqlite3_reset keeps the bindings: without it rows 1 to 9 would store
            // the thumbnail of row 0 again.
            sqlite3_bind_null(insert.handle, 8);
        }
        // The reset readies the statement for the next row; SQLite refuses new bindings on a
        // statement that has been stepped and not reset.
        if (sqlite3_step(insert.handle) != SQLITE_DONE || sqlite3_reset(insert.handle) != SQLITE_OK)
            return 1;
    }
    // The commit belongs to the timed work. A return before it leaves the transaction open, and
    // closing the connection rolls it back.
    if (sqlite3_exec(database.handle, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    std::printf("save %.3f\n", timer.nsecsElapsed() / 1e9);
    return 0;
}

// The callback behind the "filename" collation. SQLite hands over lengths in bytes and does not
// promise a terminating zero, so both strings are built from pointer and length. The unused first
// argument is the null context given at registration.
int compareNames(void *, int length, const void *text, int otherLength, const void *other)
{
    return platform::Collation::compareFileNames(
        QString::fromUtf8(static_cast<const char *>(text), length),
        QString::fromUtf8(static_cast<const char *>(other), otherLength));
}

// The rows of the query, in its order.
std::optional<std::vector<Row>> rowsOf(sqlite3 *database, const char *query)
{
    Statement select;
    if (sqlite3_prepare_v2(database, query, -1, &select.handle, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::vector<Row> rows;
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(select.handle)) == SQLITE_ROW)
        rows.push_back(Row{textOf(select.handle, 0), textOf(select.handle, 1), sqlite3_column_double(select.handle, 2),
                           sqlite3_column_double(select.handle, 3), sqlite3_column_int64(select.handle, 4),
                           sqlite3_column_int64(select.handle, 5), textOf(select.handle, 6)});
    // The loop ends on any status but SQLITE_ROW. Only SQLITE_DONE means that all rows were read;
    // an error in the middle gives nullopt instead of a short list.
    if (status != SQLITE_DONE)
        return std::nullopt;
    return rows;
}

bool inFileNameOrder(const std::vector<Row> &rows, int count)
{
    // Tests the number of rows and the first two names. The tests of size and count come first, so
    // at(0) and at(1) are reached only with two rows or more.
    return int(rows.size()) == count && count > 1 && rows.at(0).name == nameOf(0) && rows.at(1).name == nameOf(1);
}

int read(const QByteArray &file, int count)
{
    QElapsedTimer timer;
    timer.start();
    Database database;
    // A collation belongs to its connection, so it is registered before any query names it;
    // preparing the ORDER BY query would fail otherwise. Its registration counts as part of
    // opening.
    if (sqlite3_open_v2(file.constData(), &database.handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_create_collation_v2(database.handle, "filename", SQLITE_UTF8, nullptr, compareNames, nullptr) !=
            SQLITE_OK)
        return 1;
    const double opened = timer.nsecsElapsed() / 1e9;

    timer.restart();
    std::optional<std::vector<Row>> rows =
        rowsOf(database.handle, "SELECT name, path, cdate, mdate, size, rating, type FROM item");
    if (!rows)
        return 1;
    const QCollator collator = platform::Collation::caseInsensitiveNumericCollator();
    // One key per row, at the row's own index, so the collation work on a name is done once and
    // most comparisons in the sort are between ready keys.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows->size());
    for (const Row &row : *rows)
        keys.push_back(collator.sortKey(row.name));
    // Sorts indices, not rows: only small numbers move, and keys and rows stay matched by index.
    // With names b, c, a the order becomes 2, 0, 1.
    std::vector<size_t> order(rows->size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int result = keys[a].compare(keys[b]);
        return result != 0 ? result < 0 : platform::Collation::compareFileNames(rows->at(a).name, rows->at(b).name) < 0;
    });
    // Brings the rows into sorted order within the timed part, so the result is a full list as the
    // SQL sort gives. The strings are moved, so rows must not be read after this.
    std::vector<Row> sorted;
    sorted.reserve(rows->size());
    for (const size_t index : order)
        sorted.push_back(std::move(rows->at(index)));
    const double fetched = timer.nsecsElapsed() / 1e9;

    timer.restart();
    const std::optional<std::vector<Row>> sortedInSql = rowsOf(
        database.handle, "SELECT name, path, cdate, mdate, size, rating, type FROM item ORDER BY name COLLATE filename");
    const double fetchedInSql = timer.nsecsElapsed() / 1e9;
    // Both results are checked after the last time is taken, so the checks cost neither figure
    // anything.
    if (!sortedInSql || !inFileNameOrder(sorted, count) || !inFileNameOrder(*sortedInSql, count)) {
        std::fprintf(stderr, "the plain table did not give %d rows in file-name order\n", count);
        return 1;
    }
    std::printf("open %.3f fetch %.3f fetch-in-sql %.3f\n", opened, fetched, fetchedInSql);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench-catalog-plain --create|--read <database> <count>\n");
        return 2;
    }
    const QByteArray step(argv[1]);
    const QByteArray file = QFile::encodeName(QString::fromLocal8Bit(argv[2]));
    const int count = QByteArray(argv[3]).toInt();
    // Exit status 2 stands for a wrong call, 1 for a step that failed.
    if (step == "--create")
        return create(file, count);
    if (step == "--read")
        return read(file, count);
    return 2;
}
