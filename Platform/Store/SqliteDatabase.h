#pragma once

#include "Platform/Store/SqliteStatement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace platform {

// One SQLite connection, set up the way every store of ours wants it: a rollback journal
// that is deleted after each transaction (the store stays one self-contained file), full
// syncs, and a connection that trusts nothing in a file it did not write (no functions from
// the schema, defensive mode, a size limit on every value). Main thread only.
class SqliteDatabase
{
public:
    // The largest text or blob any value of a store may have.
    static constexpr int maximumValueLength = 256 * 1024 * 1024;

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // An empty path opens a private database in memory. create: make the file when missing.
    // False, with errorCode() and errorMessage() saying why, also for a file that is no
    // database or that cannot be switched to the rollback journal.
    [[nodiscard]] bool open(const QString &path, bool create);
    // Opens an existing file for reading only: nothing is ever written to it or beside it
    // (no journal), whoever owns the file.
    [[nodiscard]] bool openReadOnly(const QString &path);
    // Read-only on a file that nothing changes while it is open: SQLite takes no locks and
    // makes no files beside it (a write-ahead log not yet folded into the file is not read).
    [[nodiscard]] bool openImmutable(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }
    QString path() const { return m_path; }

    SqliteStatement prepare(const QString &sql) const { return SqliteStatement(m_db, sql); }
    // Runs statements without parameters; false (errorMessage() says why) on failure.
    [[nodiscard]] bool execute(const QString &sql) const;
    // Of the last failure: of the open call that failed, while no database is open.
    QString errorMessage() const;
    // The primary result code of the last failure: SQLITE_CORRUPT, SQLITE_NOTADB ...
    int errorCode() const;

    bool hasTable(const QString &table) const;
    // The table's column names; empty when there is no such table.
    QStringList columns(const QString &table) const;

    // Copies this whole database over the destination's content.
    [[nodiscard]] bool copyTo(SqliteDatabase &destination) const;

    // "name" with its quotes doubled: an identifier for statement text.
    static QString quoted(const QString &identifier);

private:
    // The uri, when given, is what SQLite opens; the path is what the database reports.
    [[nodiscard]] bool openWithFlags(const QString &path, int flags, const QByteArray &uri = QByteArray());
    // Closes, keeping the failure (SQLite's own when no code is given) for errorCode() and
    // errorMessage(); false.
    bool failOpen(int code = 0, const QString &message = QString());
    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_failureCode = 0;
    QString m_failureMessage;
};

} // namespace platform
