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
    // The journal mode is answered as a row, so it is stepped rather than executed.
    SqliteStatement journal = prepare(QStringLiteral("PRAGMA journal_mode=DELETE"));
    journal.step();
    execute(QStringLiteral("PRAGMA synchronous=FULL"));
    // What is deleted is overwritten, not left in free pages where a reader of the file
    // would still find it (a dropped thumbnail, a removed note).
    execute(QStringLiteral("PRAGMA secure_delete=ON"));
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
    if (sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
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

void SqliteDatabase::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
}

bool SqliteDatabase::execute(const QString &sql) const
{
    if (!m_db)
        return false;
    return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString SqliteDatabase::errorMessage() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no database");
}

int SqliteDatabase::errorCode() const
{
    return m_db ? (sqlite3_errcode(m_db) & 0xff) : SQLITE_CANTOPEN;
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
