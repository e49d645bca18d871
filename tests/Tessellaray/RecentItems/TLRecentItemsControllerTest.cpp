/*
 * Runs TLRecentItemsController against a real SQLite file at the path the controller itself
 * reports, and checks keyring and password handling, unusable stores, the recording and matching
 * of documents, and saving at quit. Many tests write with one controller in an inner block, let it
 * be destroyed, and build a second one to see what reached the file. The secret store, the
 * password request and the preferences are global state: init() sets them for each test, and
 * cleanup() deletes the store files so that the next test starts with none. The file-local helpers
 * look at the store either through the controller or straight from disk, past its decryption.
 */
#include "tests/Tessellaray/RecentItems/TLRecentItemsControllerTest.h"

#include "Platform/Secrets/MemorySecretStore.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/SqliteStatement.h"
#include "Platform/Store/StoreModel.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLPasswordPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSecurity.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"
#include "tests/Tessellaray/RecentItems/RecentItemsFixtures.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using platform::StoredObjectPtr;
using Check = std::function<bool(const QString &)>;

namespace {

// A marker that must never appear in the file of a protected store.
const QByteArray secretBookmark = QByteArrayLiteral("bookmark-of-/home/me/Pictures/holiday.jpg");

// The path belongs to the controller and not to m_files, so the tests share one location and rely
// on cleanup() to empty it.
QString storePath()
{
    return TLRecentItemsController::recentItemsFilePath();
}

// Where a store that cannot be used is expected to end up, beside the original: number 1 gives
// "Recent Items-1.sqlite". The tests expect the lowest number not yet taken.
QString asidePath(int number)
{
    return QFileInfo(storePath()).absoluteDir().filePath(QStringLiteral("Recent Items-%1.sqlite").arg(number));
}

// A file that is missing or cannot be opened gives the same empty bytes as an empty one, so
// existence has to be checked separately where that matters.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from the function it stands in, so a failure here is recorded but the calling
// test goes on to its next line.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// The context is used unchecked, so the controller must have an open store. A store without a
// keyring gives null.
StoredObjectPtr keyring(TLRecentItemsController &controller)
{
    const QList<StoredObjectPtr> keyrings =
        controller.managedObjectContext()->fetch({QStringLiteral("Keyring"), std::nullopt, {}, 0});
    return keyrings.isEmpty() ? nullptr : keyrings.last();
}

// Inserts the entity directly instead of going through addDocument(), so that the bookmark is
// exactly the marker bytes the tests look for later. It saves at once, which lets the caller drop
// the controller straight afterwards.
void addItem(TLRecentItemsController &controller)
{
    platform::ObjectStore *store = controller.managedObjectContext();
    QVERIFY(store);
    StoredObjectPtr item = store->insertObject(QStringLiteral("RecentItem"));
    item->setValue(QStringLiteral("bookmark"), secretBookmark);
    item->setValue(QStringLiteral("host"), QStringLiteral("studio"));
    QVERIFY(controller.save());
}

// The one item's bookmark and host as the controller reads them.
QStringList itemValues(TLRecentItemsController &controller)
{
    platform::ObjectStore *store = controller.managedObjectContext();
    // No store, or below any number of items other than one, gives an empty list. That never
    // equals the two strings of expectedItem, so a lost or doubled item fails the comparison
    // instead of crashing.
    if (!store)
        return {};
    const QList<StoredObjectPtr> items = store->fetch({QStringLiteral("RecentItem"), std::nullopt, {}, 0});
    if (items.size() != 1)
        return {};
    return {QString::fromUtf8(items.first()->value(QStringLiteral("bookmark")).toByteArray()),
            items.first()->value(QStringLiteral("host")).toString()};
}

// Built from secretBookmark during static initialization, which follows the order of definition
// within a file, so it has to stay below that constant.
const QStringList expectedItem{QString::fromUtf8(secretBookmark), QStringLiteral("studio")};

} // namespace

void TLRecentItemsControllerTest::init()
{
    // A new, empty store in memory for each test: passwords saved by one test do not reach the
    // next, and the person's own keyring is left alone.
    m_secrets = std::make_shared<platform::MemorySecretStore>();
    platform::SecretStore::setDefaultStore(m_secrets);
    TLRecentItemsController::setPasswordRounds(1000);
    m_prompts = 0;
    // Any prompt not expected by a test cancels and is counted.
    TLRecentItemsController::setPasswordRequest([this](const QString &, const Check &, bool *) {
        ++m_prompts;
        return std::optional<QString>();
    });
    // Tests change both preferences, for example to a maximum of 3 or -3, so each test starts
    // again from known values. A maximum of 100 is far above what any test adds.
    TLPreferences::setBool(false, SaveRecentItemsPasswordInKeychain);
    TLPreferences::setInt(100, NumberOfRecentItems);
    m_files = std::make_unique<QTemporaryDir>();
}

// Runs after the test function has returned, when its local controllers are already destroyed. The
// pattern also takes in the numbered files set aside; a leftover "Recent Items-1.sqlite" would
// shift the number the next test expects.
void TLRecentItemsControllerTest::cleanup()
{
    const QDir folder = QFileInfo(storePath()).absoluteDir();
    for (const QString &name : folder.entryList({QStringLiteral("Recent Items*")}, QDir::Files))
        QFile::remove(folder.filePath(name));
    // Several tests install a request that captures their local variables by reference. Those are
    // gone by now, so the request must not stay installed.
    TLRecentItemsController::setPasswordRequest({});
    platform::SecretStore::setDefaultStore(nullptr);
    m_secrets.reset();
    m_files.reset();
}

void TLRecentItemsControllerTest::newStoreHasPlainKeyring()
{
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    QVERIFY(QFile::exists(storePath()));
    QVERIFY(controller.enabled());
    QVERIFY(!controller.encrypted());
    const StoredObjectPtr ring = keyring(controller);
    QVERIFY(ring);
    // A plain keyring holds the key itself, at exactly its raw length, and no password hash.
    QCOMPARE(ring->value(QStringLiteral("changeKey")).toByteArray().size(), TLData::keySize);
    QVERIFY(ring->value(QStringLiteral("passwordHash")).toByteArray().isEmpty());
    QCOMPARE(m_prompts, 0);

    // The key survives reopening, so items written before can be read.
    addItem(controller);
    TLRecentItemsController reopened;
    QCOMPARE(itemValues(reopened), expectedItem);
    // Reopening has to use the keyring already there. A second one could bring a different key,
    // and keyring() would then return that one.
    QCOMPARE(reopened.managedObjectContext()->count(QStringLiteral("Keyring")), 1);
}

void TLRecentItemsControllerTest::newStoreTakesKeychainPassword()
{
    const QString password = QStringLiteral("kept in the keyring");
    // The password has to be in the secret store before the controller makes its new store,
    // because the keyring is expected to carry its hash from the start, without a call to
    // encryptWithPassword().
    TLSecurity::saveRecentItemsPassword(password);
    {
        TLRecentItemsController controller;
        QVERIFY(controller.managedObjectContext());
        QVERIFY(controller.encrypted());
        QVERIFY(TLSecurity::verifyPassword(password, keyring(controller)->value(QStringLiteral("passwordHash")).toByteArray()));
        QVERIFY(controller.validatePassword(password));
        QVERIFY(!controller.validatePassword(QStringLiteral("another")));
        addItem(controller);
    }
    // Searches the raw bytes on disk, not the values the controller returns, since those come back
    // decrypted either way.
    QVERIFY(!fileContents(storePath()).contains(secretBookmark));
    // With the password still in the keychain the store opens without asking.
    TLRecentItemsController reopened;
    QCOMPARE(itemValues(reopened), expectedItem);
    QVERIFY(reopened.encrypted());
    QCOMPARE(m_prompts, 0);
}

void TLRecentItemsControllerTest::protectedStoreAsksOnlyWithoutKeychainPassword()
{
    const QString password = QStringLiteral("s3cret");
    {
        TLRecentItemsController controller;
        addItem(controller);
        // The item was saved while the store was still plain and has to stay readable afterwards.
        // The test calls no save() after this line, yet the next controller must find a protected
        // store in the file.
        controller.encryptWithPassword(password);
        QVERIFY(controller.encrypted());
    }
    // Nothing in the keychain: the person is asked once; the panel refuses a wrong entry.
    bool wrongAccepted = true;
    // All three flags start at the value that fails the checks below, so those checks can pass
    // only if the request really ran.
    bool rightAccepted = false;
    bool boxOnEntry = true;
    QString shownPrompt;
    TLRecentItemsController::setPasswordRequest([&](const QString &prompt, const Check &check, bool *save) {
        ++m_prompts;
        shownPrompt = prompt;
        // The save flag works in both directions. It is expected to arrive as false, because
        // init() turned the preference off, and setting it to true asks the controller to keep the
        // password.
        boxOnEntry = *save;
        // The second check runs only if the first entry was refused, so the flag ends up false
        // only when both the guess and the empty password are refused.
        wrongAccepted = check(QStringLiteral("guess")) || check(QString());
        rightAccepted = check(password);
        *save = true;
        return std::optional<QString>(password);
    });
    {
        TLRecentItemsController controller;
        QCOMPARE(itemValues(controller), expectedItem);
        QVERIFY(controller.encrypted());
    }
    QCOMPARE(m_prompts, 1);
    QCOMPARE(shownPrompt, TLRecentItemsController::passwordPrompt);
    // The prompt names the system's secret store with the word of the panel's check box.
    const auto panel = TLPasswordPanelController::passwordPanelController();
    // The check box is found by its object name and used without a null check, so the panel must
    // keep the name "saveInKeychain".
    const QString box = panel->window()->findChild<QCheckBox *>(QStringLiteral("saveInKeychain"))->text();
    QVERIFY(box.contains(QStringLiteral("keyring")));
    QVERIFY(shownPrompt.contains(QStringLiteral("keyring")));
    QVERIFY(!shownPrompt.contains(QStringLiteral("keychain"), Qt::CaseInsensitive));
    QVERIFY(!wrongAccepted);
    QVERIFY(rightAccepted);
    QVERIFY(!boxOnEntry);
    QCOMPARE(TLSecurity::recentItemsPassword(), password);
    QVERIFY(TLPreferences::boolForKey(SaveRecentItemsPasswordInKeychain));

    // Now the keychain answers.
    TLRecentItemsController controller;
    QCOMPARE(itemValues(controller), expectedItem);
    // The counting request is still installed, so another prompt would have raised the number to
    // 2.
    QCOMPARE(m_prompts, 1);
}

void TLRecentItemsControllerTest::cancelledPromptKeepsOldStoreAside()
{
    {
        TLRecentItemsController controller;
        addItem(controller);
        controller.encryptWithPassword(QStringLiteral("forgotten"));
    }
    // Read while no controller is open, to compare with the file set aside later: the old store
    // must be moved byte for byte, so that its password could still open it.
    const QByteArray protectedStore = fileContents(storePath());
    // Occupies the first name. The old store then has to go to number 2, and the file at number 1
    // must keep its contents.
    writeFile(asidePath(1), "taken");
    // The request installed by init() cancels. The controller then gives up on the protected
    // store, moves it aside and carries on with a new one that is empty and has no password.
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    QCOMPARE(m_prompts, 1);
    QVERIFY(!controller.encrypted());
    QCOMPARE(controller.managedObjectContext()->count(QStringLiteral("RecentItem")), 0);
    QCOMPARE(fileContents(asidePath(1)), QByteArray("taken"));
    QCOMPARE(fileContents(asidePath(2)), protectedStore);
}

void TLRecentItemsControllerTest::unusableStoreIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("taken");

    // Replaces the first 16 bytes with the 15 characters of SQLite's header string and its closing
    // zero byte, so the length stays 8192. The file looks like a database at its start and proves
    // unusable only after that.
    QByteArray damaged(8192, 'x');
    damaged.replace(0, 16, QByteArrayLiteral("SQLite format 3\0"));
    QTest::newRow("not a database") << QByteArray(4096, '\x5a') << 0;
    QTest::newRow("damaged database, first name taken") << damaged << 1;
    // SQLite takes a file of no bytes as a valid, empty database. This row therefore fails for
    // lack of the store's own contents and not because SQLite rejects the file.
    QTest::newRow("empty SQLite file of no store") << QByteArray() << 0;
}

void TLRecentItemsControllerTest::unusableStoreIsMovedAside()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, taken);
    writeFile(storePath(), contents);
    // With taken at 1, the first name is occupied and the store has to turn up at number 2; with 0
    // the loop does nothing and number 1 is expected.
    for (int number = 1; number <= taken; ++number)
        writeFile(asidePath(number), "taken");

    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    QVERIFY(controller.enabled());
    // Needed besides the comparison below: for the row with empty contents, a missing file would
    // compare as equal.
    QVERIFY(QFile::exists(asidePath(taken + 1)));
    QCOMPARE(fileContents(asidePath(taken + 1)), contents);
    QVERIFY(keyring(controller));
    QVERIFY(controller.save());
}

void TLRecentItemsControllerTest::storeInUseOrNewerIsLeftAlone_data()
{
    QTest::addColumn<bool>("newer");
    QTest::newRow("locked by another process") << false;
    QTest::newRow("written by a newer version") << true;
}

// Both stores are sound but cannot be used at the moment. Unlike a damaged store they must be
// neither moved aside nor replaced, so the controller runs without a store: it is not enabled and
// save() reports failure.
void TLRecentItemsControllerTest::storeInUseOrNewerIsLeftAlone()
{
    QFETCH(bool, newer);
    {
        TLRecentItemsController controller;
        addItem(controller);
    }
    if (newer) {
        const auto current = TLRecentItemsController::makeModel();
        // Identifier and entities are the same as in the current model and only the version is one
        // higher, so a refusal can rest on the version alone.
        auto later = std::make_shared<platform::StoreModel>(current->identifier(), current->version() + 1);
        for (const platform::EntityDescription &entity : current->entities())
            later->addEntity(entity);
        platform::ObjectStore store(later);
        platform::Error error;
        QVERIFY(store.open(storePath(), &error));
        // Gives save() a change to write while the later model is in force.
        store.insertObject(QStringLiteral("Keyring"));
        QVERIFY(store.save(&error));
    }
    // Declared outside the if block so that the connection, and the transaction it holds, lives on
    // while the controller tries to open the file.
    platform::SqliteDatabase other;
    if (!newer) {
        QVERIFY(other.open(storePath(), false));
        QVERIFY(other.execute(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    // Taken after the setup has finished writing and before the controller exists, so the
    // comparison at the end covers just what the controller did.
    const QByteArray before = fileContents(storePath());

    TLRecentItemsController controller;
    QVERIFY(!controller.managedObjectContext());
    QVERIFY(!controller.enabled());
    QVERIFY(!controller.save());
    QVERIFY(!QFile::exists(asidePath(1)));
    if (!newer) {
        // Even once the other process lets go, this run records nothing and keeps its hands off.
        QVERIFY(other.execute(QStringLiteral("ROLLBACK")));
        QVERIFY(!controller.managedObjectContext());
    }
    QCOMPARE(fileContents(storePath()), before);
}

void TLRecentItemsControllerTest::passwordChangesKeepItemsReadable()
{
    const QString first = QStringLiteral("first");
    const QString second = QStringLiteral("second");
    {
        TLRecentItemsController controller;
        addItem(controller);
        // Kept to compare at the end. A password only wraps this key; if a password change made a
        // new key instead, the items written earlier could no longer be read.
        const QByteArray key = keyring(controller)->value(QStringLiteral("changeKey")).toByteArray();

        controller.encryptWithPassword(first);
        QVERIFY(controller.encrypted());
        QVERIFY(controller.validatePassword(first));
        QCOMPARE(itemValues(controller), expectedItem);

        // A wrong old password must leave everything as it was, which is why the first password is
        // tried again before the real change.
        QVERIFY(!controller.changePassword(QStringLiteral("wrong"), second));
        QVERIFY(controller.validatePassword(first));
        QVERIFY(controller.changePassword(first, second));
        QVERIFY(controller.encrypted());
        QVERIFY(!controller.validatePassword(first));
        QVERIFY(controller.validatePassword(second));
        QCOMPARE(itemValues(controller), expectedItem);
        // None of it touched the keychain.
        QVERIFY(TLSecurity::recentItemsPassword().isEmpty());

        // The first password was valid until the change above. Now it must be refused, and the
        // store stays encrypted until the current password is given.
        controller.unencryptWithPassword(first);
        QVERIFY(controller.encrypted());
        controller.unencryptWithPassword(second);
        QVERIFY(!controller.encrypted());
        // The store key itself never changed.
        QCOMPARE(keyring(controller)->value(QStringLiteral("changeKey")).toByteArray(), key);
        QCOMPARE(itemValues(controller), expectedItem);
        // Protects the store again, so that the controller built after this block has to ask for a
        // password.
        controller.encryptWithPassword(second);
    }
    // What was saved opens with the last password only.
    QStringList offered;
    // Tries both passwords, notes the ones the check accepts, and answers with the second. The
    // list must end up holding the second password once: accepting the first, or prompting twice,
    // would add an entry and fail the comparison.
    TLRecentItemsController::setPasswordRequest([&](const QString &, const Check &check, bool *) {
        for (const QString &candidate : {first, second})
            if (check(candidate))
                offered << candidate;
        return std::optional<QString>(second);
    });
    TLRecentItemsController controller;
    QCOMPARE(itemValues(controller), expectedItem);
    QCOMPARE(offered, QStringList{second});
}

void TLRecentItemsControllerTest::passwordOperationsRefuseWrongState()
{
    TLRecentItemsController controller;
    addItem(controller);
    const QByteArray plainKey = keyring(controller)->value(QStringLiteral("changeKey")).toByteArray();
    // On a plain store there is no password to remove, change or confirm, so these calls must be
    // refused and leave the key as it is.
    controller.unencryptWithPassword(QStringLiteral("any"));
    QVERIFY(!controller.encrypted());
    QVERIFY(!controller.changePassword(QStringLiteral("any"), QStringLiteral("other")));
    QVERIFY(!controller.validatePassword(QStringLiteral("any")));
    // An empty password does not count as protection: the store has to stay plain, with its key
    // unwrapped.
    controller.encryptWithPassword(QString());
    QVERIFY(!controller.encrypted());
    QCOMPARE(keyring(controller)->value(QStringLiteral("changeKey")).toByteArray(), plainKey);

    controller.encryptWithPassword(QStringLiteral("one"));
    const QByteArray wrapped = keyring(controller)->value(QStringLiteral("changeKey")).toByteArray();
    // Protecting a store that is already protected must do nothing. Wrapping the key anew would
    // change its bytes and could leave "one" unable to open it.
    controller.encryptWithPassword(QStringLiteral("two"));
    QCOMPARE(keyring(controller)->value(QStringLiteral("changeKey")).toByteArray(), wrapped);
    QVERIFY(controller.validatePassword(QStringLiteral("one")));
    // The old password is right here, so the refusal rests on the empty new one. Protection is
    // taken away through unencryptWithPassword() and not by changing to an empty password.
    QVERIFY(!controller.changePassword(QStringLiteral("one"), QString()));
    QVERIFY(controller.validatePassword(QStringLiteral("one")));
}

namespace {

// A document of a new file of that name in the folder.
std::unique_ptr<RecentTestDocument> documentNamed(const QTemporaryDir &folder, const QString &name,
                                                  const QByteArray &contents = "picture")
{
    // The file is written before the document is made, so the document starts out from a file that
    // exists. Contents left at the default are the 7 bytes of "picture".
    const QString path = folder.filePath(name);
    writeTestFile(path, contents);
    return std::make_unique<RecentTestDocument>(path);
}

// The list runs from newest to oldest, so the names expected in the tests are the reverse of the
// order in which the documents were added.
QStringList itemNames(TLRecentItemsController &controller)
{
    QStringList names;
    for (const auto &item : controller.items())
        names.append(item->name());
    return names;
}

} // namespace

void TLRecentItemsControllerTest::closedDocumentBecomesNewestItem()
{
    const QVariantMap state{{QStringLiteral("zoom"), 2.5}, {QStringLiteral("tlbv"), true}};
    const QByteArray serialized = TLWindowState::serializedDataFromWindowState(state);
    QVERIFY(!serialized.isEmpty());
    {
        TLRecentItemsController controller;
        auto older = documentNamed(*m_files, QStringLiteral("older.jpg"));
        controller.addDocument(older.get());

        // The contents are 12 bytes long, which is the file size expected of the item after
        // reopening.
        auto picture = documentNamed(*m_files, QStringLiteral("holiday.jpg"), "twelve bytes");
        picture->setThumbnail(std::make_unique<TLThumbnail>(tinyJPEG()));
        picture->windowState = serialized;
        picture->size = QSizeF(4000, 3000);
        controller.addDocument(picture.get());

        auto browser = documentNamed(*m_files, QStringLiteral("trip.tlbrowser"));
        browser->setFileType(QStringLiteral("com.tessellaray.browser"));
        browser->items = 12;
        controller.addDocument(browser.get());
        QVERIFY(controller.needsAutosave());
        controller.autosave();
        QVERIFY(!controller.needsAutosave());
    }
    // A second controller sees only what autosave() wrote, so the checks below cover the values as
    // stored and not those held in memory.
    TLRecentItemsController controller;
    const auto items = controller.items();
    QCOMPARE(itemNames(controller),
             (QStringList{QStringLiteral("trip.tlbrowser"), QStringLiteral("holiday.jpg"), QStringLiteral("older.jpg")}));
    // Index 0 is the browser, 1 the picture and 2 the older document. The browser reports a count
    // and no dimensions, as the test gave it no size.
    const auto &picture = items.at(1);
    QCOMPARE(picture->path(), m_files->filePath(QStringLiteral("holiday.jpg")));
    QCOMPARE(picture->type(), QStringLiteral("public.jpeg"));
    QCOMPARE(picture->fileSize(), quint64(12));
    QCOMPARE(picture->dimensions(), platform::stringFromSize(platform::Size{4000, 3000}));
    QCOMPARE(picture->windowState(), serialized);
    QCOMPARE(picture->durationString(), QString(""));
    QCOMPARE(picture->thumbnail()->sourceData(), tinyJPEG());
    QCOMPARE(items.at(0)->itemCount(), 12);
    QCOMPARE(items.at(0)->dimensions(), QString());
    // Without a thumbnail picture no thumbnail data is stored.
    QVERIFY(!items.at(2)->object(QStringLiteral("thumbnailData")));
    QVERIFY(items.at(2)->windowState().isEmpty());
}

void TLRecentItemsControllerTest::protectedDocumentLeavesOnlyItsName_data()
{
    QTest::addColumn<bool>("secret");
    QTest::addColumn<bool>("recentItemsProtected");
    QTest::addColumn<bool>("keepsContents");
    // The contents are dropped in one case only, a protected document in a list without a
    // password: keepsContents equals !secret || recentItemsProtected.
    QTest::newRow("open document, open list") << false << false << true;
    QTest::newRow("protected document, open list") << true << false << false;
    QTest::newRow("protected document, protected list") << true << true << true;
}

void TLRecentItemsControllerTest::protectedDocumentLeavesOnlyItsName()
{
    // The list's key lies beside it unless it has a password of its own: a protected
    // catalog's collage, state and count must not land there, only what finds its file.
    QFETCH(bool, secret);
    QFETCH(bool, recentItemsProtected);
    QFETCH(bool, keepsContents);
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    if (recentItemsProtected)
        controller.encryptWithPassword(QStringLiteral("list password"));
    auto browser = documentNamed(*m_files, QStringLiteral("Secrets.brsr"));
    browser->setFileType(QStringLiteral("com.tessellaray.browser"));
    browser->secret = secret;
    browser->items = 12;
    browser->setThumbnail(std::make_unique<TLThumbnail>(tinyJPEG()));
    browser->windowState = TLWindowState::serializedDataFromWindowState({{QStringLiteral("srst"), QStringLiteral("zymurg")}});
    controller.addDocument(browser.get());
    QVERIFY(controller.save());

    const auto items = controller.items();
    QCOMPARE(items.size(), 1);
    const auto &item = items.first();
    QCOMPARE(item->path(), m_files->filePath(QStringLiteral("Secrets.brsr")));
    QCOMPARE(bool(item->object(QStringLiteral("thumbnailData"))), keepsContents);
    // The thumbnail is used even where its data was dropped, so thumbnail() must then return an
    // object without an image and not null.
    QCOMPARE(item->thumbnail()->hasImage(), keepsContents);
    QCOMPARE(item->itemCount(), keepsContents ? 12 : 0);
    QCOMPARE(item->windowState().isEmpty(), !keepsContents);
}

namespace {

// A catalog file as far as anyone reads it without its password: the browser's store model
// and a keyring, which holds a password's hash when the catalog is protected.
bool writeCatalogKeyring(const QString &path, bool isProtected)
{
    using platform::EntityDescription;
    using Type = platform::EntityDescription::Type;
    // The identifier has to mark the file as a browser's store, because the controller is expected
    // to read the catalog's keyring from it.
    auto model = std::make_shared<platform::StoreModel>(QStringLiteral("com.tessellaray.tessellaray.browser"), 1);
    EntityDescription keyring(QStringLiteral("Keyring"));
    keyring.addAttribute({QStringLiteral("changeKey"), Type::Data});
    keyring.addAttribute({QStringLiteral("passwordHash"), Type::Data});
    model->addEntity(keyring);
    platform::ObjectStore store(model);
    const StoredObjectPtr object = store.insertObject(QStringLiteral("Keyring"));
    object->setValue(QStringLiteral("changeKey"), QByteArray(TLData::keySize, 'k'));
    // An open catalog leaves the attribute unset. The text is no real hash, since these tests need
    // only its presence and never open the catalog with a password.
    if (isProtected)
        object->setValue(QStringLiteral("passwordHash"), QByteArrayLiteral("the hash of a password"));
    platform::Error error;
    return store.writeCopy(path, &error);
}

// The thumbnails' bytes as the recent items' file holds them.
QList<QByteArray> storedThumbnails()
{
    // Reads the table without the controller, so the values are the bytes as they lie in the file
    // and can be searched for there afterwards. A file that cannot be opened gives an empty list,
    // so callers compare the number of entries.
    platform::SqliteDatabase db;
    if (!db.openReadOnly(storePath()))
        return {};
    QList<QByteArray> thumbnails;
    platform::SqliteStatement rows = db.prepare(QStringLiteral("SELECT \"data\" FROM \"ThumbnailData\""));
    while (rows.step())
        thumbnails.append(rows.blob(0));
    return thumbnails;
}

// Earlier versions did not mark the sweep of protected catalogs' contents as done.
void forgetSweepMark()
{
    // Both callers do this after their controller has been destroyed, so the next controller meets
    // a store without the mark when it opens. The key goes into the quoted SQL text as it is and
    // must not contain a single quote.
    platform::SqliteDatabase db;
    QVERIFY(db.open(storePath(), false));
    QVERIFY(db.execute(QStringLiteral("DELETE FROM \"metadata\" WHERE \"key\" = '%1'")
                           .arg(TLRecentItemsController::protectedContentsForgottenKey)));
}

bool sweepMarked()
{
    // A missing key gives an invalid QVariant, whose toBool() is false, so a store that was never
    // swept needs no special case.
    platform::Error error;
    return platform::ObjectStore::metadataForStoreAtPath(storePath(), &error)
        .value(TLRecentItemsController::protectedContentsForgottenKey)
        .toBool();
}

// Records the catalog the way earlier versions did: its document did not say that it
// protects its contents, so its collage, count and window state go in.
void recordCatalogWithContents(TLRecentItemsController &controller, const QString &catalog)
{
    RecentTestDocument browser(catalog, TLOpenTypes::browserType);
    browser.items = 12;
    browser.setThumbnail(std::make_unique<TLThumbnail>(tinyJPEG()));
    browser.windowState = TLWindowState::serializedDataFromWindowState({{QStringLiteral("srst"), QStringLiteral("zymurg")}});
    // The document is gone when this function returns, so the controller has to take what it
    // records during the call.
    controller.addDocument(&browser);
}

} // namespace

void TLRecentItemsControllerTest::earlierEntriesOfProtectedCatalogsLoseTheirContents_data()
{
    QTest::addColumn<bool>("catalogProtected");
    QTest::addColumn<bool>("recentItemsProtected");
    QTest::addColumn<bool>("passwordRemoved"); // the list's password, before the next run
    QTest::addColumn<bool>("keepsContents");
    // Contents are lost only when the catalog is protected and the list ends up without a
    // password. The last two rows differ just in the removal of that password, which turns
    // keepsContents from true to false.
    QTest::newRow("open catalog, open list") << false << false << false << true;
    QTest::newRow("protected catalog, open list") << true << false << false << false;
    QTest::newRow("protected catalog, protected list") << true << true << false << true;
    QTest::newRow("protected catalog, list password removed") << true << true << true << false;
}

void TLRecentItemsControllerTest::earlierEntriesOfProtectedCatalogsLoseTheirContents()
{
    QFETCH(bool, catalogProtected);
    QFETCH(bool, recentItemsProtected);
    QFETCH(bool, passwordRemoved);
    QFETCH(bool, keepsContents);
    const QString listPassword = QStringLiteral("list password");
    // Replaces the cancelling request from init(), since the rows with a protected list have to
    // get past the prompt. The password is given only if the check accepts it; otherwise the
    // request cancels.
    TLRecentItemsController::setPasswordRequest([&](const QString &, const Check &check, bool *) {
        return check(listPassword) ? std::optional<QString>(listPassword) : std::nullopt;
    });
    const QString catalog = m_files->filePath(QStringLiteral("Secrets.brsr"));
    QVERIFY(writeCatalogKeyring(catalog, catalogProtected));
    {
        TLRecentItemsController controller;
        QVERIFY(controller.managedObjectContext());
        if (recentItemsProtected)
            controller.encryptWithPassword(listPassword);
        recordCatalogWithContents(controller, catalog);
        // Serves as a control: an ordinary picture must keep its thumbnail in every row. Being
        // added last, it is item 0 below and the catalog is item 1.
        auto picture = documentNamed(*m_files, QStringLiteral("holiday.jpg"));
        picture->setThumbnail(std::make_unique<TLThumbnail>(tinyJPEG()));
        controller.addDocument(picture.get());
        QVERIFY(controller.save());
    }
    // With the mark in place the next start would take the sweep as done and leave the catalog's
    // entry alone.
    forgetSweepMark();
    const QList<QByteArray> recorded = storedThumbnails();
    QCOMPARE(recorded.size(), 2);
    if (passwordRemoved) {
        TLRecentItemsController controller;
        QVERIFY(controller.managedObjectContext());
        // The test does not call save() afterwards, so the removal itself has to write both the
        // plain key and the loss of the catalog's thumbnail.
        controller.unencryptWithPassword(listPassword);
        QVERIFY(!controller.encrypted());
        // Gone with the same save that put the key in the clear.
        QCOMPARE(storedThumbnails().size(), 1);
    }

    // The next run reads the items.
    TLRecentItemsController controller;
    const auto items = controller.items();
    QCOMPARE(items.size(), 2);
    const auto &entry = items.at(1);
    QCOMPARE(entry->path(), catalog);
    QCOMPARE(entry->thumbnail()->hasImage(), keepsContents);
    QCOMPARE(entry->itemCount(), keepsContents ? 12 : 0);
    QCOMPARE(entry->windowState().isEmpty(), !keepsContents);
    QVERIFY(items.at(0)->thumbnail()->hasImage());
    // What was dropped is gone from the file itself, not only from the list.
    const QByteArray file = fileContents(storePath());
    // SQLite can leave the bytes of deleted rows in free pages, where a query no longer finds
    // them, so the raw file is searched. Both thumbnails come from the same tinyJPEG(), so the
    // expected count of 1 also needs stored bytes that differ between the two items.
    qsizetype kept = 0;
    for (const QByteArray &thumbnail : recorded)
        kept += file.contains(thumbnail) ? 1 : 0;
    QCOMPARE(kept, keepsContents ? 2 : 1);
}

void TLRecentItemsControllerTest::protectedCatalogsAreSweptUntilEveryEntryWasHandled()
{
    const QString catalog = m_files->filePath(QStringLiteral("Secrets.brsr"));
    // More than a query: each call builds a new controller and so stands for one start of the
    // program, which may run the sweep. The order of these calls and the sweepMarked() checks
    // therefore matters.
    const auto contentsKept = [&] {
        TLRecentItemsController controller;
        const auto items = controller.items();
        return items.size() == 1 && items.first()->thumbnail()->hasImage() && items.first()->itemCount() == 12;
    };
    QVERIFY(writeCatalogKeyring(catalog, true));
    {
        TLRecentItemsController controller;
        QVERIFY(controller.managedObjectContext());
        recordCatalogWithContents(controller, catalog);
        QVERIFY(controller.save());
    }
    forgetSweepMark();

    // The catalog cannot be read now (its disk being repaired, say): its entry is kept as it
    // is and the sweep stays pending.
    QVERIFY(QFile::remove(catalog));
    // The file exists but holds no store, so whether the catalog is protected cannot be told.
    // Marking the sweep as done now would leave its contents in the list for good.
    writeFile(catalog, QByteArray(512, '\0'));
    QVERIFY(contentsKept());
    QVERIFY(!sweepMarked());

    // Readable and protected again: the next start drops what was kept of it and marks the sweep.
    QVERIFY(QFile::remove(catalog));
    QVERIFY(writeCatalogKeyring(catalog, true));
    QVERIFY(!contentsKept());
    QVERIFY(sweepMarked());

    // Later starts do not read the catalogs again: an entry the sweep would drop stays.
    {
        TLRecentItemsController controller;
        QVERIFY(controller.managedObjectContext());
        // Takes out the entry that lost its contents, so that the list holds just the one recorded
        // next; contentsKept() requires exactly one item.
        controller.removeItem(controller.items().value(0));
        recordCatalogWithContents(controller, catalog);
        QVERIFY(controller.save());
    }
    QVERIFY(contentsKept());
    QVERIFY(sweepMarked());
}

void TLRecentItemsControllerTest::documentsThatAreNotRecorded_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<bool>("wantsRecent");
    QTest::addColumn<bool>("afterQuit");
    // Each row departs in a single value from the case that would be recorded, which is 100, true,
    // true, false, so each condition has to keep the document out by itself.
    QTest::newRow("maximum 0") << 0 << true << true << false;
    QTest::newRow("negative maximum") << -3 << true << true << false;
    QTest::newRow("no file") << 100 << false << true << false;
    QTest::newRow("kept out of the list") << 100 << true << false << false;
    QTest::newRow("closed while quitting") << 100 << true << true << true;
}

void TLRecentItemsControllerTest::documentsThatAreNotRecorded()
{
    QFETCH(int, maximum);
    QFETCH(bool, hasFile);
    QFETCH(bool, wantsRecent);
    QFETCH(bool, afterQuit);
    TLRecentItemsController controller;
    // Makes sure the store is open first; otherwise the list could be empty simply because the
    // controller has nowhere to record.
    QVERIFY(controller.managedObjectContext());
    if (afterQuit)
        controller.applicationWillTerminate();
    TLPreferences::setInt(maximum, NumberOfRecentItems);
    writeTestFile(m_files->filePath(QStringLiteral("a.jpg")), "a");
    RecentTestDocument document(hasFile ? m_files->filePath(QStringLiteral("a.jpg")) : QString());
    document.addToRecent = wantsRecent;
    controller.addDocument(&document);
    QVERIFY(controller.items().isEmpty());
    // With a maximum of 0, an empty list could also come from adding the item and trimming it
    // again. That no save is pending speaks for the document having been turned away at once.
    QVERIFY(!controller.needsAutosave());
}

void TLRecentItemsControllerTest::listIsHeldToItsMaximum()
{
    TLPreferences::setInt(3, NumberOfRecentItems);
    TLRecentItemsController controller;
    std::vector<std::unique_ptr<RecentTestDocument>> documents;
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"}) {
        documents.push_back(documentNamed(*m_files, QLatin1String(name)));
        // Adding the fourth document to a list held to 3 pushes out the oldest, "1.jpg".
        controller.addDocument(documents.back().get());
    }
    QCOMPARE(itemNames(controller), (QStringList{QStringLiteral("4.jpg"), QStringLiteral("3.jpg"), QStringLiteral("2.jpg")}));
    QVERIFY(controller.save());

    // A store holding more than the maximum raises the maximum at launch.
    TLPreferences::setInt(2, NumberOfRecentItems);
    {
        TLRecentItemsController reopened;
        reopened.setUpItemList();
        // The preference says 2 but the store holds three items, so setting up the list raises the
        // preference to 3 instead of deleting an item.
        QCOMPARE(TLPreferences::intForKey(NumberOfRecentItems), 3);
        // The limit passed in counts here, not the preference of 3, and the newest item is the one
        // that stays.
        reopened.trimItemCountToMaximum(1);
        QCOMPARE(itemNames(reopened), QStringList{QStringLiteral("4.jpg")});
        // A negative maximum empties the list and deletes nothing more.
        reopened.trimItemCountToMaximum(-2);
        QVERIFY(reopened.items().isEmpty());
        QVERIFY(reopened.save());
    }
    TLRecentItemsController reopened;
    QVERIFY(reopened.items().isEmpty());
    QCOMPARE(reopened.managedObjectContext()->count(QStringLiteral("ThumbnailData")), 0);
}

void TLRecentItemsControllerTest::reopenedFileFindsItsItem()
{
    const QVariantMap state{{QStringLiteral("zoom"), 0.5}};
    TLRecentItemsController controller;
    auto document = documentNamed(*m_files, QStringLiteral("kept.jpg"));
    document->windowState = TLWindowState::serializedDataFromWindowState(state);
    controller.addDocument(document.get());
    auto other = documentNamed(*m_files, QStringLiteral("other.jpg"));
    controller.addDocument(other.get());

    const QString path = m_files->filePath(QStringLiteral("kept.jpg"));
    const QUrl url = QUrl::fromLocalFile(path);
    const std::optional<QVariantMap> found = controller.windowStateForItemWithURL(url, TLFileInfo(path));
    QVERIFY(found);
    QCOMPARE(found->value(QStringLiteral("zoom")).toDouble(), 0.5);
    // The file information is that of "kept.jpg" while the URL names another file, so a match on
    // the information alone must not be enough.
    QVERIFY(!controller.windowStateForItemWithURL(QUrl::fromLocalFile(m_files->filePath(QStringLiteral("none.jpg"))),
                                                  TLFileInfo(path)));

    // A file changed elsewhere matches nothing and keeps its item.
    const QString otherPath = m_files->filePath(QStringLiteral("other.jpg"));
    // The contents grow from 7 to 16 bytes, so the file differs from its item in size and the test
    // does not hang on the resolution of modification times.
    writeTestFile(otherPath, "edited elsewhere");
    RecentTestDocument edited(otherPath);
    controller.removeDocument(&edited);
    QCOMPARE(controller.items().size(), 2);

    // Opening the unchanged file takes its item out of the list.
    RecentTestDocument reopened(path);
    controller.removeDocument(&reopened);
    QCOMPARE(itemNames(controller), QStringList{QStringLiteral("other.jpg")});
    // The saved window state goes with the item, so code that opens a file has to look up the
    // state before it calls removeDocument().
    QVERIFY(!controller.windowStateForItemWithURL(url, TLFileInfo(path)));
}

void TLRecentItemsControllerTest::failedAutosaveIsRetried()
{
    TLRecentItemsController controller;
    // Opens the store before the other connection locks it. A controller that meets the lock while
    // opening records nothing for the rest of its run, and this test needs one that fails only
    // when saving.
    QVERIFY(controller.managedObjectContext());
    auto document = documentNamed(*m_files, QStringLiteral("late.jpg"));
    controller.addDocument(document.get());

    // While another process holds the file, saving fails.
    platform::SqliteDatabase other;
    QVERIFY(other.open(storePath(), false));
    QVERIFY(other.execute(QStringLiteral("BEGIN EXCLUSIVE")));
    controller.autosave();
    QVERIFY(other.execute(QStringLiteral("ROLLBACK")));
    other.close();
    // The pending flag must outlast the failure, since it is what shows that the item still has to
    // be written. The retry comes after the rollback has freed the file.
    QVERIFY(controller.needsAutosave());

    controller.autosave();
    QVERIFY(!controller.needsAutosave());
    TLRecentItemsController reopened;
    QCOMPARE(itemNames(reopened), QStringList{QStringLiteral("late.jpg")});
}

// Five documents are open and the maximum is 3. Quitting has to record the three furthest back,
// with the last one as the newest: "back.jpg", "d.jpg", "c.jpg". The front two are left out.
void TLRecentItemsControllerTest::quitRecordsBackMostDocuments()
{
    TLPreferences::setInt(3, NumberOfRecentItems);
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    QList<RecentTestDocument *> open;
    for (const char *name : {"front.jpg", "b.jpg", "c.jpg", "d.jpg", "back.jpg"}) {
        // release() hands the document over to the raw pointers in this list, and the loop further
        // down deletes it.
        open.append(documentNamed(*m_files, QLatin1String(name)).release());
        // The qualified name calls the base class's version directly and passes by any override in
        // TLDocumentController. The removal below does the same.
        documents->platform::DocumentController::addDocument(open.last());
    }
    {
        TLRecentItemsController controller;
        // No document is closed before this call, so whatever gets recorded comes from the quit
        // itself. The test does not save either, though a new controller has to find the items.
        controller.applicationWillTerminate();
        QVERIFY(!controller.enabled());
        // The status checks ended with the quit: the idle task that starts them does nothing.
        controller.updateItemStatus();
    }
    for (RecentTestDocument *document : std::as_const(open)) {
        // The shared document controller outlives this test, so each document has to leave it
        // before being deleted; otherwise it would keep a pointer to a destroyed object.
        documents->platform::DocumentController::removeDocument(document);
        delete document;
    }
    TLRecentItemsController reopened;
    QCOMPARE(itemNames(reopened), (QStringList{QStringLiteral("back.jpg"), QStringLiteral("d.jpg"), QStringLiteral("c.jpg")}));
}
