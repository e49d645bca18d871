#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One prepared SQLite statement. Values always go in as bound parameters, never as text of
// the statement. Columns are read by their storage class, so a caller can tell a value of the
// wrong kind from a missing one. Used by the thread that owns the connection.
class SqliteStatement
{
public:
    enum class ColumnType { Integer, Real, Text, Blob, Null };

    SqliteStatement() = default;
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return m_statement != nullptr; }

    // Parameters count from 1.
    void bindNull(int index);
    void bindInteger(int index, qint64 value);
    void bindReal(int index, double value);
    void bindText(int index, const QString &value);
    void bindBlob(int index, const QByteArray &value);

    // True while a row is there to read; false at the end and on failure (see failed()).
    bool step();
    // Runs a statement that returns no rows; true when it completed.
    [[nodiscard]] bool execute();
    void reset();
    bool failed() const { return m_failed; }
    int resultCode() const { return m_resultCode; }

    int columnCount() const;
    ColumnType columnType(int column) const;
    // The size in bytes of a text or blob column, before reading it.
    qint64 columnBytes(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The UTF-8 bytes of a text column, valid until the next step or reset.
    QByteArrayView textBytes(int column) const;
    QByteArray blob(int column) const;

private:
    sqlite3_stmt *m_statement = nullptr;
    bool m_failed = false;
    int m_resultCode = 0;
};

} // namespace platform
