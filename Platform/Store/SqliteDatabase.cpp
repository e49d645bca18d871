#include "Platform/Store/SqliteDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace platform {

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString &path, bool create)
{
    int flags = SQLITE_OPEN_READWRITE;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    if (!openWithFlags(path, flags))
        return false;
    // A store is one self-contained file that can be moved, copied or trashed: a database that
    // keeps its journal (a write-ahead log another program holds open) is not taken as one.
    // The mode is answered as a row, so it is stepped rather than executed; a database in
    // memory answers "memory", and a file that is no database fails here already.
    SqliteStatement journal = prepare(QStringLiteral("PRAGMA journal_mode=DELETE"));
    if (!journal.step())
        return failOpen();
    const QString mode = journal.text(0);
    journal = SqliteStatement();
    if (mode != (path.isEmpty() ? QStringLiteral("memory") : QStringLiteral("delete")))
        return failOpen(SQLITE_BUSY, QStringLiteral("The database stays in journal mode \"%1\".").arg(mode));
    // What is deleted is overwritten, not left in free pages where a reader of the file
    // would still find it (a dropped thumbnail, a removed note).
    if (!execute(QStringLiteral("PRAGMA synchronous=FULL")) ||
        !execute(QStringLiteral("PRAGMA secure_delete=ON")))
        return failOpen();
    return true;
}

bool SqliteDatabase::openReadOnly(const QString &path)
{
    if (path.isEmpty())
        return false;
    return openWithFlags(path, SQLITE_OPEN_READONLY) && execute(QStringLiteral("PRAGMA query_only=1"));
}

bool SqliteDatabase::openImmutable(const QString &path)
{
    if (path.isEmpty())
        return false;
    // A URI, so that "immutable" applies; the path is percent-encoded into it, and nothing the
    // path holds can add parameters of its own.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(QStringLiteral("immutable=1"));
    if (!openWithFlags(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, uri.toEncoded()))
        return false;
    return execute(QStringLiteral("PRAGMA query_only=1"));
}

bool SqliteDatabase::openWithFlags(const QString &path, int flags, const QByteArray &uri)
{
    close();
    flags |= SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    const QByteArray name = !uri.isEmpty() ? uri : path.isEmpty() ? QByteArray(":memory:") : QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) != SQLITE_OK)
        return failOpen();
    m_path = path;
    sqlite3_extended_result_codes(m_db, 0);
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, maximumValueLength);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_busy_timeout(m_db, 2000);
    return true;
}

bool SqliteDatabase::failOpen(int code, const QString &message)
{
    const int failureCode = code ? code : errorCode();
    const QString failureMessage = !message.isEmpty() ? message : errorMessage();
    close();
    m_failureCode = failureCode;
    m_failureMessage = failureMessage;
    return false;
}

void SqliteDatabase::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    m_failureCode = 0;
    m_failureMessage.clear();
}

bool SqliteDatabase::execute(const QString &sql) const
{
    if (!m_db)
        return false;
    return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString SqliteDatabase::errorMessage() const
{
    if (m_db)
        return QString::fromUtf8(sqlite3_errmsg(m_db));
    return !m_failureMessage.isEmpty() ? m_failureMessage : QStringLiteral("no database");
}

int SqliteDatabase::errorCode() const
{
    if (m_db)
        return sqlite3_errcode(m_db) & 0xff;
    return m_failureCode ? m_failureCode : SQLITE_CANTOPEN;
}

bool SqliteDatabase::hasTable(const QString &table) const
{
    SqliteStatement statement =
        prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    statement.bindText(1, table);
    return statement.step();
}

QStringList SqliteDatabase::columns(const QString &table) const
{
    QStringList names;
    SqliteStatement statement = prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    statement.bindText(1, table);
    while (statement.step())
        names.append(statement.text(0));
    return names;
}

bool SqliteDatabase::copyTo(SqliteDatabase &destination) const
{
    if (!m_db || !destination.m_db)
        return false;
    sqlite3_backup *backup = sqlite3_backup_init(destination.m_db, "main", m_db, "main");
    if (!backup)
        return false;
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    return stepped == SQLITE_DONE && finished == SQLITE_OK;
}

QString SqliteDatabase::quoted(const QString &identifier)
{
    QString text = identifier;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace platform
