#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace platform {

// A failure handed back to a caller: a domain, a code within it and a user-info map. The texts
// a person reads are not stored but asked for each time (so they follow the language and the
// preferences of the moment): from the user info when it holds them, otherwise from the
// provider registered for the error's domain.
class Error
{
public:
    // User-info keys.
    static const QString filePathKey;
    static const QString underlyingErrorKey;
    static const QString localizedDescriptionKey;
    static const QString localizedRecoverySuggestionKey;

    // Answers a user-info key for errors of one domain that do not carry it themselves;
    // an invalid QVariant when it has nothing to say.
    using UserInfoValueProvider = std::function<QVariant(const Error &error, const QString &key)>;

    Error() = default;
    Error(const QString &domain, qint64 code, const QVariantMap &userInfo = {});

    bool isNull() const { return m_domain.isEmpty(); }
    QString domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    QVariantMap userInfo() const { return m_userInfo; }

    QString filePath() const;
    std::optional<Error> underlyingError() const;

    QString localizedDescription() const;
    // Empty when there is no suggestion.
    QString localizedRecoverySuggestion() const;

    static void setUserInfoValueProvider(const QString &domain, const UserInfoValueProvider &provider);

    friend bool operator==(const Error &a, const Error &b)
    {
        return a.m_domain == b.m_domain && a.m_code == b.m_code && a.m_userInfo == b.m_userInfo;
    }

private:
    QVariant userInfoValue(const QString &key) const;

    QString m_domain;
    qint64 m_code = 0;
    QVariantMap m_userInfo;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Error)
