/*
 * Owns one compiled SQL statement and frees it when destroyed. The constructor compiles the text,
 * the bind methods fill parameters counted from 1, step() moves from row to row, and the column
 * readers take values, counted from 0, from the current row. A text that does not compile leaves
 * no handle, so binding does nothing and step() fails; callers can therefore check once, at the
 * step. reset() makes the statement ready for new values.
 */
#include "Platform/Store/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

namespace platform {

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in the text is compiled. A text without one, such as a lone
    // comment, gives SQLITE_OK and no handle, so the failure shows only at step().
    m_resultCode = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_statement, nullptr);
    if (m_resultCode != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_failed = true;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)), m_failed(other.m_failed),
      m_resultCode(other.m_resultCode)
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        // The old statement ends here, so assigning an empty one closes a query at once, as
        // SqliteDatabase::open does with its journal query.
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_failed = other.m_failed;
        m_resultCode = other.m_resultCode;
    }
    return *this;
}

void SqliteStatement::bindNull(int index)
{
    if (m_statement)
        sqlite3_bind_null(m_statement, index);
}

void SqliteStatement::bindInteger(int index, qint64 value)
{
    if (m_statement)
        sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bindReal(int index, double value)
{
    if (m_statement)
        sqlite3_bind_double(m_statement, index, value);
}

void SqliteStatement::bindText(int index, const QString &value)
{
    if (!m_statement)
        return;
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone when this method returns.
    sqlite3_bind_text64(m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

void SqliteStatement::bindBlob(int index, const QByteArray &value)
{
    if (!m_statement)
        return;
    // A null QByteArray has no data pointer; SQLite would store NULL for it.
    static const char empty = 0;
    sqlite3_bind_blob64(m_statement, index, value.isEmpty() ? &empty : value.constData(),
                        sqlite3_uint64(value.size()), SQLITE_TRANSIENT);
}

bool SqliteStatement::step()
{
    if (!m_statement) {
        m_failed = true;
        return false;
    }
    m_resultCode = sqlite3_step(m_statement);
    if (m_resultCode == SQLITE_ROW)
        return true;
    // False alone means either no more rows or an error; m_failed tells them apart and stays set
    // through reset().
    if (m_resultCode != SQLITE_DONE)
        m_failed = true;
    return false;
}

bool SqliteStatement::execute()
{
    step();
    // True only when the first step finishes the statement: one that answers with a row gives
    // false.
    const bool done = m_resultCode == SQLITE_DONE;
    reset();
    return done;
}

void SqliteStatement::reset()
{
    if (m_statement) {
        sqlite3_reset(m_statement);
        // sqlite3_reset keeps bound values; without this, a parameter not bound again would carry
        // over into the next run.
        sqlite3_clear_bindings(m_statement);
    }
}

int SqliteStatement::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

SqliteStatement::ColumnType SqliteStatement::columnType(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return ColumnType::Integer;
    case SQLITE_FLOAT:
        return ColumnType::Real;
    case SQLITE_TEXT:
        return ColumnType::Text;
    case SQLITE_BLOB:
        return ColumnType::Blob;
    default:
        return ColumnType::Null;
    }
}

qint64 SqliteStatement::columnBytes(int column) const
{
    return sqlite3_column_bytes(m_statement, column);
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its size, because fetching may convert the value to UTF-8 and
    // change the byte count.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView SqliteStatement::textBytes(int column) const
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // The view points into SQLite's memory and ends with the next step, reset or destruction.
    return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
}

QByteArray SqliteStatement::blob(int column) const
{
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return size > 0 ? QByteArray(bytes, size) : QByteArray("");
}

} // namespace platform
