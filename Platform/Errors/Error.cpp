/*
 * Produces the texts and details of an error on request. A text is looked up first in the error's
 * own map and then through a function registered for its domain, kept in one mutex-guarded table
 * for the whole process. A description has a last resort made from the domain and code.
 */
#include "Platform/Errors/Error.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>

namespace platform {

const QString Error::filePathKey = QStringLiteral("filePath");
const QString Error::underlyingErrorKey = QStringLiteral("underlyingError");
const QString Error::localizedDescriptionKey = QStringLiteral("localizedDescription");
const QString Error::localizedRecoverySuggestionKey = QStringLiteral("localizedRecoverySuggestion");

namespace {

// Providers are registered at start-up and read from any thread that reports an error.
struct Providers
{
    QMutex mutex;
    QHash<QString, Error::UserInfoValueProvider> byDomain;
};

Providers &providers()
{
    static Providers instance;
    return instance;
}

} // namespace

Error::Error(const QString &domain, qint64 code, const QVariantMap &userInfo)
    : m_domain(domain), m_code(code), m_userInfo(userInfo)
{
}

QString Error::filePath() const
{
    return m_userInfo.value(filePathKey).toString();
}

std::optional<Error> Error::underlyingError() const
{
    const QVariant value = m_userInfo.value(underlyingErrorKey);
    // A missing key gives an invalid QVariant, which does not convert, so it ends here too.
    if (!value.canConvert<Error>())
        return std::nullopt;
    return value.value<Error>();
}

QString Error::localizedDescription() const
{
    const QVariant description = userInfoValue(localizedDescriptionKey);
    // A stored empty description is valid and returned as it is. When neither source has one,
    // domain "Disk" with code 7 ends in "(Disk error 7.)", while a null error gives an empty text.
    if (description.isValid() || isNull())
        return description.toString();
    return QCoreApplication::translate("platform::Error",
                                       "The operation couldn't be completed. (%1 error %2.)")
        .arg(m_domain)
        .arg(m_code);
}

QString Error::localizedRecoverySuggestion() const
{
    return userInfoValue(localizedRecoverySuggestionKey).toString();
}

void Error::setUserInfoValueProvider(const QString &domain, const UserInfoValueProvider &provider)
{
    Providers &all = providers();
    QMutexLocker locker(&all.mutex);
    all.byDomain.insert(domain, provider);
}

QVariant Error::userInfoValue(const QString &key) const
{
    const auto stored = m_userInfo.constFind(key);
    if (stored != m_userInfo.constEnd())
        return *stored;
    UserInfoValueProvider provider;
    {
        Providers &all = providers();
        QMutexLocker locker(&all.mutex);
        // Copied under the lock and called after its release: a provider that asks another error
        // for its texts would otherwise deadlock on the non-recursive mutex.
        provider = all.byDomain.value(m_domain);
    }
    return provider ? provider(*this, key) : QVariant();
}

} // namespace platform
