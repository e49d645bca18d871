/*
 * Checks that a UserDefaults object answers from stored values first and registered ones second,
 * converts them on typed reads, and keeps them in a property list file. Each test gets a fresh
 * temporary directory from init(), and path() names the file inside it, so two UserDefaults built
 * in one test share that file while no stored value passes to the next test. Tests that look at
 * the file afterwards first call synchronize() or let the event loop turn.
 */
#include "tests/Platform/Preferences/UserDefaultsTest.h"

#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Values/PropertyList.h"
#include "tests/Support/PreconditionFailures.h"

#include <QDir>
#include <QSize>
#include <QSignalSpy>
#include <QTest>

using platform::PropertyList;
using platform::UserDefaults;

namespace {

// Given to each UserDefaults built here, and also the name under which persistentDomainForName()
// hands back the stored values.
const QString domain = QStringLiteral("com.tessellaray.Test");

} // namespace

// Qt Test calls this before each test function, and again before each data row, so every row
// starts without a preferences file.
void UserDefaultsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString UserDefaultsTest::path() const
{
    // The config directory is not created here. UserDefaults has to make it when it writes, and a
    // test that plants its own file calls mkpath() first.
    return m_dir->filePath(QStringLiteral("config/prefs.plist"));
}

void UserDefaultsTest::storedValuesWinOverRegisteredOnes()
{
    UserDefaults defaults(domain, path());
    defaults.registerDefaults({{QStringLiteral("Size"), qint64(256)}, {QStringLiteral("Shadows"), true}});
    QCOMPARE(defaults.integerForKey(QStringLiteral("Size")), 256);

    defaults.setObject(qint64(512), QStringLiteral("Size"));
    QCOMPARE(defaults.integerForKey(QStringLiteral("Size")), 512);
    // Storing 512 leaves the registered 256 untouched, which is why removing the stored value
    // brings 256 back below.
    QCOMPARE(defaults.registrationDomain().value(QStringLiteral("Size")).toLongLong(), 256);

    defaults.removeObjectForKey(QStringLiteral("Size"));
    QCOMPARE(defaults.integerForKey(QStringLiteral("Size")), 256);
    QVERIFY(!defaults.objectForKey(QStringLiteral("Missing")).isValid());
    // An unknown domain name gives an empty map, not the values of this object's own domain.
    QVERIFY(defaults.persistentDomainForName(QStringLiteral("other.domain")).isEmpty());
}

// Each row holds one stored value and what the bool, integer and double reads must make of it.
void UserDefaultsTest::typedReads_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<qint64>("asInteger");
    QTest::addColumn<double>("asDouble");
    QTest::newRow("true") << QVariant(true) << true << qint64(1) << 1.0;
    QTest::newRow("integer") << QVariant(qint64(7)) << true << qint64(7) << 7.0;
    // The integer read cuts 2.75 down to 2 instead of rounding it to 3, while the double read
    // keeps the fraction.
    QTest::newRow("real truncates") << QVariant(2.75) << true << qint64(2) << 2.75;
    QTest::newRow("zero") << QVariant(qint64(0)) << false << qint64(0) << 0.0;
    // YES counts as true but is not a number, so both numeric reads give 0.
    QTest::newRow("text YES") << QVariant(QStringLiteral("YES")) << true << qint64(0) << 0.0;
    // Spaces around the digits do no harm: the text reads as 12, and as true.
    QTest::newRow("numeric text") << QVariant(QStringLiteral(" 12 ")) << true << qint64(12) << 12.0;
    QTest::newRow("other text") << QVariant(QStringLiteral("maybe")) << false << qint64(0) << 0.0;
    QTest::newRow("dictionary") << QVariant(QVariantMap{{QStringLiteral("a"), 1}}) << false << qint64(0) << 0.0;
    // 1e300 lies far beyond the qint64 limit of about 9.2e18. The integer read must give 0, not
    // the nearest limit, while the bool read still sees a non-zero value.
    QTest::newRow("huge real") << QVariant(1e300) << true << qint64(0) << 1e300;
}

void UserDefaultsTest::typedReads()
{
    QFETCH(QVariant, value);
    QFETCH(bool, asBool);
    QFETCH(qint64, asInteger);
    QFETCH(double, asDouble);
    UserDefaults defaults(domain, path());
    defaults.setObject(value, QStringLiteral("Key"));
    QCOMPARE(defaults.boolForKey(QStringLiteral("Key")), asBool);
    QCOMPARE(defaults.integerForKey(QStringLiteral("Key")), asInteger);
    QCOMPARE(defaults.doubleForKey(QStringLiteral("Key")), asDouble);
}

void UserDefaultsTest::persistsAcrossInstancesKeepingTypes()
{
    // The values are picked so that a lost type shows: an integer 3 beside a real 3.0, bytes that
    // include a zero and so need an explicit length, and a date before 1970.
    const QVariantMap values{
        {QStringLiteral("Integer"), qint64(3)},
        {QStringLiteral("Real"), 3.0},
        {QStringLiteral("Data"), QByteArray("\x00\x01", 2)},
        {QStringLiteral("Date"), QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC)},
        {QStringLiteral("Options"), QVariantMap{{QStringLiteral("sorting"), qint64(2)}}},
    };
    {
        UserDefaults defaults(domain, path());
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            defaults.setObject(it.value(), it.key());
        QVERIFY(defaults.synchronize());
    }
    // The first object went out of scope with its block, so what this one returns has to come from
    // the file.
    UserDefaults reopened(domain, path());
    const QVariantMap stored = reopened.persistentDomainForName(domain);
    QCOMPARE(stored.keys(), values.keys());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // QVariant compares numbers by value, so qint64(3) equals 3.0. Without this check on the
        // type ids, an integer read back as a real would pass.
        QCOMPARE(stored.value(it.key()).typeId(), it.value().typeId());
        QCOMPARE(stored.value(it.key()), it.value());
    }
}

void UserDefaultsTest::unstorableValuesAreRefusedAndTheRestSaved_data()
{
    QTest::addColumn<QVariant>("value");
    // Only the float is refused; persistsAcrossInstancesKeepingTypes() stores a double without
    // trouble.
    QTest::newRow("a single-precision real") << QVariant(1.0f);
    QTest::newRow("a size") << QVariant(QSize(3, 4));
    // One unstorable entry deep in a dictionary is enough to refuse the whole value, although its
    // scale entry could be stored alone.
    QTest::newRow("a size inside a dictionary")
        << QVariant(QVariantMap{{QStringLiteral("scale"), qint64(100)}, {QStringLiteral("paper"), QSize(3, 4)}});
    QTest::newRow("a control character") << QVariant(QStringLiteral("a\x01b"));
    QTest::newRow("a date in the year 12000") << QVariant(QDateTime(QDate(12000, 1, 1), QTime(0, 0), Qt::UTC));
}

void UserDefaultsTest::unstorableValuesAreRefusedAndTheRestSaved()
{
    QFETCH(QVariant, value);
    {
        UserDefaults defaults(domain, path());
        defaults.setObject(qint64(100), QStringLiteral("Scale"));
        {
            // Collects the failures expected from the two writes below. Its block ends before the
            // valid writes that follow.
            tl::test::ExpectedPreconditionFailures failures;
            defaults.setObject(value, QStringLiteral("Scale"));
            defaults.setPersistentDomain({{QStringLiteral("Scale"), value}}, domain);
            // One message for each way in: setObject() and setPersistentDomain() both check the
            // value.
            QCOMPARE(failures.messages().size(), 2);
            QVERIFY2(failures.messages().first().contains(QLatin1String("Scale")),
                     qPrintable(failures.messages().first()));
        }
        // A refused write changes nothing, so the earlier 100 is still there. This also shows that
        // setPersistentDomain() does not clear the domain before it refuses.
        QCOMPARE(defaults.objectForKey(QStringLiteral("Scale")), QVariant(qint64(100)));
        defaults.setObject(true, QStringLiteral("Later"));
        QVERIFY(defaults.synchronize());
    }
    const QVariantMap stored = UserDefaults(domain, path()).persistentDomainForName(domain);
    // The whole map is compared, so a leftover of the refused value would fail the test as surely
    // as a missing Later.
    QCOMPARE(stored, (QVariantMap{{QStringLiteral("Scale"), qint64(100)}, {QStringLiteral("Later"), true}}));
}

void UserDefaultsTest::burstOfChangesIsOneWriteOnTheNextTurn()
{
    UserDefaults defaults(domain, path());
    // The loop does not return to the event loop, so a write put off until the next turn cannot
    // happen between two changes.
    for (int i = 0; i < 50; ++i)
        defaults.setObject(qint64(i), QStringLiteral("Counter"));
    // Nothing is written while the burst is going on...
    QVERIFY(!QFile::exists(path()));
    // ...and the last value is on disk once the event loop turns.
    QTRY_VERIFY(QFile::exists(path()));
    // The last pass stores i = 49, so that is the value the file must hold.
    QCOMPARE(PropertyList::readFile(path()).toMap().value(QStringLiteral("Counter")).toLongLong(), 49);
}

void UserDefaultsTest::unreadableFileIsMovedAsideNotOverwritten_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("garbage") << QByteArray("this is not a property list");
    QTest::newRow("truncated binary") << QByteArray("bplist00\xd1\x01\x02", 11);
    // This one is well-formed, but its root is an array where preferences need a dictionary, so it
    // is treated like the damaged files.
    QTest::newRow("array instead of dictionary")
        << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
}

void UserDefaultsTest::unreadableFileIsMovedAsideNotOverwritten()
{
    QFETCH(QByteArray, contents);
    QDir().mkpath(QFileInfo(path()).absolutePath());
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // Has to be set up before UserDefaults meets the file. It also makes the warning a
    // requirement: Qt Test fails the test if the message does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
    UserDefaults defaults(domain, path());
    defaults.registerDefaults({{QStringLiteral("Size"), qint64(256)}});
    QCOMPARE(defaults.integerForKey(QStringLiteral("Size")), 256);

    // The end of the new name is not fixed by the test, so the file is found by pattern, and there
    // must be exactly one.
    const QStringList aside = QDir(QFileInfo(path()).absolutePath())
                                  .entryList({QStringLiteral("prefs.plist.unreadable-*")});
    QCOMPARE(aside.size(), 1);
    QFile kept(QFileInfo(path()).absolutePath() + u'/' + aside.first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The file moved aside must keep its contents byte for byte, so that nothing in it is lost.
    QCOMPARE(kept.readAll(), contents);

    // The old path is free again, and saving there works as it would for a new file.
    defaults.setObject(qint64(1), QStringLiteral("Fresh"));
    QVERIFY(defaults.synchronize());
    QCOMPARE(PropertyList::readFile(path()).toMap().value(QStringLiteral("Fresh")).toLongLong(), 1);
}

void UserDefaultsTest::observersSeeEffectiveChangesUntilOwnerGoes()
{
    UserDefaults defaults(domain, path());
    defaults.registerDefaults({{QStringLiteral("Remote"), false}});
    auto owner = std::make_unique<QObject>();
    QVariantList seen;
    // The owner bounds the observer's life: the callback is no longer called once that object is
    // destroyed.
    defaults.addObserver(owner.get(), QStringLiteral("Remote"),
                         [&](const QVariant &value) { seen.append(value); });

    defaults.setObject(true, QStringLiteral("Remote"));
    defaults.setObject(true, QStringLiteral("Remote"));   // no change, no call
    defaults.setObject(qint64(5), QStringLiteral("Other")); // another key
    defaults.removeObjectForKey(QStringLiteral("Remote")); // back to the registered value
    defaults.registerDefaults({{QStringLiteral("Remote"), true}}); // the registered value changes
    // Five changes give three calls: true when stored, false when the removal uncovers the
    // registered value, and true when that registered value changes.
    QCOMPARE(seen, (QVariantList{true, false, true}));

    owner.reset();
    // The registered value is true by now, so storing false is an effective change. Only the
    // owner's destruction keeps the count at 3.
    defaults.setObject(false, QStringLiteral("Remote"));
    QCOMPARE(seen.size(), 3);
}

void UserDefaultsTest::observerMayRemoveAnotherDuringNotification()
{
    UserDefaults defaults(domain, path());
    QObject first;
    auto second = std::make_unique<QObject>();
    int secondCalls = 0;
    // Destroys the second observer's owner while the change is still being delivered, and the
    // second must then be skipped. The test relies on observers being called in the order they
    // were added.
    defaults.addObserver(&first, QStringLiteral("Key"), [&](const QVariant &) { second.reset(); });
    defaults.addObserver(second.get(), QStringLiteral("Key"), [&](const QVariant &) { ++secondCalls; });
    defaults.setObject(qint64(1), QStringLiteral("Key"));
    QCOMPARE(secondCalls, 0);
}

void UserDefaultsTest::standardDefaultsLiveUnderXdgConfigHome()
{
    // The test run has to set XDG_CONFIG_HOME; without it the expected path would begin at
    // /tessellaray.
    QCOMPARE(UserDefaults::standardFilePath(),
             qEnvironmentVariable("XDG_CONFIG_HOME")
                 + QStringLiteral("/tessellaray/com.tessellaray.Tessellaray.plist"));
}
