/*
 * Checks where an Error takes its texts from and how it carries a second error. The first case
 * registers a provider for one domain and compares errors with and without their own text, then
 * one from a domain without a provider. The second nests one error in another's user info and
 * reads it back.
 */
#include "tests/Platform/Errors/ErrorTest.h"

#include "Platform/Errors/Error.h"

#include <QTest>

using platform::Error;

void ErrorTest::textsComeFromUserInfoThenDomainProvider()
{
    int asked = 0;
    Error::setUserInfoValueProvider(QStringLiteral("test.domain"),
                                    [&](const Error &error, const QString &key) -> QVariant {
                                        ++asked;
                                        if (key == Error::localizedDescriptionKey)
                                            return QStringLiteral("code %1").arg(error.code());
                                        // An empty value means the provider has no text for this
                                        // key, so the recovery suggestion checked below comes out
                                        // empty.
                                        return QVariant();
                                    });
    const Error provided(QStringLiteral("test.domain"), 4);
    QCOMPARE(provided.localizedDescription(), QStringLiteral("code 4"));
    QCOMPARE(provided.localizedDescription(), QStringLiteral("code 4"));
    QCOMPARE(asked, 2); // asked each time, never cached
    QVERIFY(provided.localizedRecoverySuggestion().isEmpty());

    const Error explicitText(QStringLiteral("test.domain"), 4,
                             {{Error::localizedDescriptionKey, QStringLiteral("Disk full")}});
    // The error's own text wins; the provider would have answered "code 4".
    QCOMPARE(explicitText.localizedDescription(), QStringLiteral("Disk full"));

    const Error unknown(QStringLiteral("other.domain"), 9);
    // Without a provider the description is a general one, and it still has to name the domain.
    QVERIFY(unknown.localizedDescription().contains(QStringLiteral("other.domain")));
    QVERIFY(Error().isNull());
    // A null error has no text at all, unlike an error of an unknown domain.
    QVERIFY(Error().localizedDescription().isEmpty());
}

void ErrorTest::underlyingErrorTravelsInUserInfo()
{
    const Error cause(QStringLiteral("io"), 28, {{Error::localizedDescriptionKey, QStringLiteral("No space")}});
    const Error error(QStringLiteral("app"), 13,
                      {{Error::underlyingErrorKey, QVariant::fromValue(cause)},
                       {Error::filePathKey, QStringLiteral("/tmp/a.mov")}});
    QCOMPARE(error.filePath(), QStringLiteral("/tmp/a.mov"));
    QVERIFY(error.underlyingError().has_value());
    // The cause went through a QVariant, so it is compared by value and not by identity.
    QCOMPARE(*error.underlyingError(), cause);
    QVERIFY(!cause.underlyingError().has_value());
}
