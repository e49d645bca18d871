/*
 * Checks the texts and user info of errors built by TLError::errorWithType from a code, an
 * optional path and an optional cause. The description depends on all three, while the recovery
 * suggestion also reads a preference. The table test covers single codes and both ends of the
 * range; the other tests cover the cause and the preference.
 */
#include "tests/Tessellaray/Core/TLErrorTest.h"

#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QTest>

using platform::Error;

void TLErrorTest::initTestCase()
{
    TLApplication::initializeClass();
}

void TLErrorTest::descriptions_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << 1 << QString() << QStringLiteral("Image could not be created.");
    QTest::newRow("6 names the file")
        << 6 << QStringLiteral("/data/a.xyz")
        << QStringLiteral("\"a.xyz\" could not be opened because it's in a format Tessellaray doesn't understand.");
    // The name itself holds a %1, which has to come out as it is and not be taken for a
    // placeholder by a later substitution.
    QTest::newRow("7 percent in name stays")
        << 7 << QStringLiteral("/x/100%1 done.jpg")
        << QStringLiteral("\"100%1 done.jpg\" could not be moved because a file with the same name already "
                          "exists in the destination folder.");
    QTest::newRow("9 has no file") << 9 << QString()
                                   << QStringLiteral("The files could not be copied because there isn't enough "
                                                     "free space on the destination volume.");
    QTest::newRow("13 without cause") << 13 << QStringLiteral("/m/clip.mov")
                                      << QStringLiteral("\"clip.mov\" could not be exported.");
    // Codes 0 and 14 lie just outside 1 to 13: the description is empty, yet domain and code are
    // still set as for the others.
    QTest::newRow("0 is outside") << 0 << QString() << QString();
    QTest::newRow("14 is outside") << 14 << QStringLiteral("/a") << QString();
}

void TLErrorTest::descriptions()
{
    QFETCH(int, code);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const Error error = TLError::errorWithType(code, path);
    QCOMPARE(error.domain(), QStringLiteral("com.tessellaray.Tessellaray"));
    QCOMPARE(error.code(), code);
    QCOMPARE(error.localizedDescription(), expected);
}

void TLErrorTest::userInfoHoldsOnlyWhatWasGiven()
{
    // Without a path or a cause no empty entries are stored.
    QVERIFY(TLError::errorWithType(5).userInfo().isEmpty());
    const Error cause(QStringLiteral("movie"), 3, {{Error::localizedDescriptionKey, QStringLiteral("The disk is full.")}});
    const Error error = TLError::errorWithType(13, QStringLiteral("/m/clip.mov"), cause);
    QCOMPARE(error.userInfo().keys(), (QStringList{Error::filePathKey, Error::underlyingErrorKey}));
    // The cause's description follows a colon in place of the full stop that ends the same message
    // without a cause.
    QCOMPARE(error.localizedDescription(), QStringLiteral("\"clip.mov\" could not be exported: The disk is full."));
    QVERIFY(error.localizedRecoverySuggestion().isEmpty());
}

// One error is kept across both changes, so the suggestion must be worked out when it is read, not
// when the error is made.
void TLErrorTest::suggestionFollowsPreferenceChanges()
{
    const Error error = TLError::errorWithType(12);
    QCOMPARE(error.localizedDescription(),
             QStringLiteral("The animated GIF could not be created because the movie selection is too long."));
    TLPreferences::setInt(20, MovieAnimationMaximumSeconds);
    QCOMPARE(error.localizedRecoverySuggestion(),
             QStringLiteral("Tessellaray can't create animated GIFs longer than 20 seconds. Adjust the selection and try again."));
    TLPreferences::setInt(45, MovieAnimationMaximumSeconds);
    // The leading space keeps a longer number that merely ends in 45 from matching.
    QVERIFY(error.localizedRecoverySuggestion().contains(QStringLiteral(" 45 seconds")));
}
