/*
 * Opens, unlocks and saves the recent items database, in which the values that tell where a file
 * is, how its window looked and what its thumbnail shows pass through encrypting transformers.
 * managedObjectContext() opens it on first use: openStore() finds or makes the file, gets the
 * password if there is one, takes the key from the keyring object and hands it to both
 * transformers before an item is read or imported. A password does not encrypt the items
 * themselves; it wraps the key, so setting, changing or removing it rewrites the keyring and
 * leaves the key alone. m_encrypted follows what has been saved to the file, and the password
 * methods decide by it.
 */
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"

#include "Platform/Application/Application.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Store/StoreModel.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLEncryptedDataTransformer.h"
#include "Tessellaray/Source/Core/TLEncryptedObjectTransformer.h"
#include "Tessellaray/Source/Core/TLPasswordPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSecurity.h"
#include "Tessellaray/Source/RecentItems/TLLegacyRecentItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cstdio>

using platform::EntityDescription;
using platform::StoredObjectPtr;

const QString TLRecentItemsController::fileName = QStringLiteral("Recent Items.sqlite");
const QString TLRecentItemsController::dataTransformerName = QStringLiteral("TLEncryptedDataTransformer");
const QString TLRecentItemsController::objectTransformerName = QStringLiteral("TLEncryptedObjectTransformer");
const QString TLRecentItemsController::passwordPrompt = QStringLiteral(
    "Enter password to access your recent items. If you choose not to add it to your keyring, you will be "
    "prompted for it every time Tessellaray starts.");

namespace {

const char *const opening = "-[TLRecentItemsController persistentStoreCoordinator]";
const QString modelIdentifier = QStringLiteral("com.tessellaray.recent-items");
// Bumped by every change of the model; later versions only add to it.
constexpr int modelVersion = 1;
const QString keyringEntity = QStringLiteral("Keyring");
const QString changeKeyAttribute = QStringLiteral("changeKey");
const QString passwordHashAttribute = QStringLiteral("passwordHash");
// Written into the store's metadata: the form its keyring and values were written in.
const QString encryptionFormKey = QStringLiteral("EncryptionForm");
constexpr qint64 currentEncryptionForm = 2;

// The QPointer clears itself when the controller is deleted, so sharedInstance() can then make
// another. The function-local static is built at first use, which avoids depending on the order of
// initialization between files.
QPointer<TLRecentItemsController> &sharedController()
{
    static QPointer<TLRecentItemsController> controller;
    return controller;
}

// Empty unless setPasswordRequest() filled it; once set, it is asked in place of the password
// panel.
TLRecentItemsController::PasswordRequest &passwordRequest()
{
    static TLRecentItemsController::PasswordRequest request;
    return request;
}

int &passwordRounds()
{
    // Used when a key is wrapped or a password hashed. Verifying and unwrapping are not given the
    // number, so changing it affects only what is written from then on.
    static int rounds = TLData::passwordRounds;
    return rounds;
}

std::optional<QString> askForPassword(const std::function<bool(const QString &)> &check, bool *saveInKeychain)
{
    // The replacement gets the same prompt, check and flag as the panel, so unlockingPassword()
    // need not know which of them answered.
    if (passwordRequest())
        return passwordRequest()(TLRecentItemsController::passwordPrompt, check, saveInKeychain);
    auto panel = TLPasswordPanelController::passwordPanelController();
    // The flag works both ways: its value sets the checkbox at the start, and the same pointer is
    // handed to the panel for the person's choice.
    const int keychain =
        *saveInKeychain ? TLPasswordPanelController::KeychainChecked : TLPasswordPanelController::KeychainUnchecked;
    const std::optional<QStringList> result =
        panel->runWithText(TLRecentItemsController::passwordPrompt, 1, keychain, check, saveInKeychain);
    // A dismissed panel and an empty result are treated alike: no password was given, which
    // openStore() takes as the wish to start afresh.
    if (!result || result->isEmpty())
        return std::nullopt;
    return result->last();
}

QByteArray hashOf(const StoredObjectPtr &keyring)
{
    // An empty hash marks a keyring without a password, whose key is stored plain.
    return keyring->value(passwordHashAttribute).toByteArray();
}

} // namespace

std::shared_ptr<platform::StoreModel> TLRecentItemsController::makeModel()
{
    using Type = EntityDescription::Type;
    using Attribute = EntityDescription::Attribute;
    using Relationship = EntityDescription::Relationship;
    auto model = std::make_shared<platform::StoreModel>(modelIdentifier, modelVersion);

    // Where the file is and how its window looked are what a password protects.
    EntityDescription item(TLRecentItem::entityName);
    item.addAttribute({QStringLiteral("archiveDate"), Type::Date});
    // The third value names the transformer for the attribute. makeStore() registers the
    // transformers under the same names, so the two places must agree. Attributes without one,
    // such as dates and sizes, are kept plain whether or not there is a password.
    item.addAttribute({QStringLiteral("bookmark"), Type::Data, dataTransformerName});
    item.addAttribute({QStringLiteral("storedPath"), Type::String, objectTransformerName});
    item.addAttribute({QStringLiteral("host"), Type::String, objectTransformerName});
    item.addAttribute({QStringLiteral("type"), Type::String});
    item.addAttribute({QStringLiteral("creationDate"), Type::Date});
    item.addAttribute({QStringLiteral("modificationDate"), Type::Date});
    item.addAttribute({QStringLiteral("fileSize"), Type::UnsignedInteger64});
    item.addAttribute({QStringLiteral("label"), Type::Integer8});
    item.addAttribute({QStringLiteral("rating"), Type::Integer8});
    item.addAttribute({QStringLiteral("dimensions"), Type::String});
    item.addAttribute({QStringLiteral("durationString"), Type::String});
    item.addAttribute({QStringLiteral("itemCount"), Type::Integer32});
    item.addAttribute({QStringLiteral("windowState"), Type::Data, dataTransformerName});
    // Transient, so it has no place in the file; the encoded picture is kept in the ThumbnailData
    // object.
    item.addAttribute(Attribute::transientAttribute(QStringLiteral("thumbnail"), Type::Data));
    Relationship thumbnailData{QStringLiteral("thumbnailData"), QStringLiteral("ThumbnailData")};
    // Deleting an item deletes its picture with it; otherwise the picture would stay in the store
    // with no item pointing to it.
    thumbnailData.deleteRule = EntityDescription::DeleteRule::Cascade;
    item.addRelationship(thumbnailData);
    // Makes the store's objects for this entity TLRecentItem instances, which the cast in the
    // import of older items relies on.
    item.setFactory([] { return std::make_shared<TLRecentItem>(); });
    model->addEntity(item);

    EntityDescription data(QStringLiteral("ThumbnailData"));
    Attribute jpeg{QStringLiteral("data"), Type::Data, dataTransformerName};
    // The limit for one encoded picture, 67108864 bytes.
    jpeg.maximumSize = 64 * 1024 * 1024;
    data.addAttribute(jpeg);
    model->addEntity(data);

    // Read before the transformers have a key, so kept as plain data.
    EntityDescription keyring(keyringEntity);
    // Holds the key itself while there is no password and the wrapped key once there is one; the
    // presence of the hash tells which, so both must be changed together.
    keyring.addAttribute({changeKeyAttribute, Type::Data});
    keyring.addAttribute({passwordHashAttribute, Type::Data});
    model->addEntity(keyring);
    return model;
}

QString TLRecentItemsController::recentItemsFilePath()
{
    // Without a support folder the path is null, which openStore() reports as a failure, rather
    // than a bare file name that would land in the current folder.
    const QString folder = TLApplication::supportFolderPath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(fileName);
}

TLRecentItemsController *TLRecentItemsController::sharedInstance()
{
    // The constructor registers the object itself, so the result of new is not needed here. The
    // application object owns it and deletes it.
    if (!sharedController())
        new TLRecentItemsController(qApp);
    return sharedController();
}

void TLRecentItemsController::setPasswordRequest(PasswordRequest request)
{
    passwordRequest() = std::move(request);
}

void TLRecentItemsController::setPasswordRounds(int rounds)
{
    passwordRounds() = rounds;
}

TLRecentItemsController::TLRecentItemsController(QObject *parent)
    : QObject(parent), m_model(makeModel()), m_queue(std::make_unique<platform::OperationQueue>()),
      m_dataTransformer(std::make_shared<TLEncryptedDataTransformer>()),
      m_objectTransformer(std::make_shared<TLEncryptedObjectTransformer>())
{
    // The first controller made becomes the shared one, and further ones leave it in place.
    if (!sharedController())
        sharedController() = this;
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, platform::ApplicationWillTerminateNotification, TLApplication::sharedApplication(),
        [this](const platform::Notification &) { applicationWillTerminate(); });
    // The destructor takes the idle tasks away by the same selector names, so a name changed here
    // must change there as well.
    if (TLApplication *application = TLApplication::sharedApplication())
        application->addIdleTaskWithSelector("autosave", this);
    if (TLApplication *application = TLApplication::sharedApplication())
        application->addIdleTaskWithSelector("updateItemStatus", this);
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, itemStatusNotificationName, nullptr,
        [this](const platform::Notification &note) { itemStatusOperationDidEnd(note.userInfo()); });
    addActionHandler(openRecentItemAction, [this](QObject *sender) { openRecentItem(sender); });
    addActionHandler(runRecentItemsPanelAction, [this](QObject *sender) { runRecentItemsPanel(sender); });
}

TLRecentItemsController::~TLRecentItemsController()
{
    // Notifications and idle tasks are cut off first, so that none of them calls into a controller
    // whose queue or store has gone.
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    if (TLApplication *application = TLApplication::sharedApplication())
        application->removeIdleTaskWithSelector("autosave", this);
    if (TLApplication *application = TLApplication::sharedApplication())
        application->removeIdleTaskWithSelector("updateItemStatus", this);
    // The status checks end before the store goes (at quit they ended already).
    m_queue.reset();
    // Objects outlive neither their store nor the key.
    m_store.reset();
}

std::shared_ptr<const platform::StoreModel> TLRecentItemsController::managedObjectModel() const
{
    return m_model;
}

// When recent items are switched off, the database is not touched. Otherwise this may open it and
// so ask for a password; the cast is there because opening changes the controller.
bool TLRecentItemsController::enabled() const
{
    // Asking may open the database, as any first use does.
    return m_enabled && const_cast<TLRecentItemsController *>(this)->managedObjectContext();
}

void TLRecentItemsController::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

platform::ObjectStore *TLRecentItemsController::managedObjectContext()
{
    // An attempt that fails in the Closed state is made again at the next call, whereas LeftAlone
    // stays for the rest of the run and the file is not tried again. Callers must expect null in
    // both cases.
    if (m_state == StoreState::Closed && !openStore()) {
        m_store.reset();
        qCWarning(lcRecentItems, "There was an error creating the recent items database.");
    }
    return m_state == StoreState::Open ? m_store.get() : nullptr;
}

std::unique_ptr<platform::ObjectStore> TLRecentItemsController::makeStore() const
{
    auto store = std::make_unique<platform::ObjectStore>(m_model);
    // The store shares these objects with the controller, so a key set after opening still reaches
    // it, as openStore() needs: the keyring that holds the key is inside the store.
    store->setValueTransformer(dataTransformerName, m_dataTransformer);
    store->setValueTransformer(objectTransformerName, m_objectTransformer);
    return store;
}

bool TLRecentItemsController::openStoreAtPath(platform::ObjectStore &store, const QString &path,
                                              platform::Error *error) const
{
    if (store.open(path, error))
        return true;
    // Logged here, while the error also goes back to the caller, because openStore() decides from
    // its domain and code what happens to the file.
    qCWarning(lcRecentItems, "-[TLRecentItemsController openPersistentStoreAtURL:]: %s",
              qUtf8Printable(error->localizedDescription()));
    const QString reason = error->localizedRecoverySuggestion();
    if (!reason.isEmpty())
        qCWarning(lcRecentItems, "\t%s", qUtf8Printable(reason));
    return false;
}

std::unique_ptr<platform::ObjectStore> TLRecentItemsController::createStoreAtPath(const QString &path) const
{
    auto store = makeStore();
    QVariantMap metadata = store->metadata();
    // Set before the first write, so the file states its encryption form from the beginning.
    metadata.insert(encryptionFormKey, currentEncryptionForm);
    store->setMetadata(metadata);
    platform::Error error;
    // The file is first written whole and then taken up as the store's own; adopting is tried only
    // if the writing succeeded.
    if (!store->writeCopy(path, &error) || !store->adoptCopy(path, &error)) {
        qCWarning(lcRecentItems, "%s", qUtf8Printable(error.localizedDescription()));
        return nullptr;
    }
    return store;
}

bool TLRecentItemsController::moveAside(const QString &path) const
{
    const QFileInfo info(path);
    // The new name is in the same folder, so the rename stays within one file system and does not
    // have to copy the data.
    const QString folder = info.absolutePath();
    const QString aside = TLString::uniqueNameForPath(info.fileName(), folder);
    if (aside.isEmpty())
        return false;
    const QString target = QDir(folder).filePath(aside);
    // The name was taken with an empty file so that nobody else gets it; the store goes over it.
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0) {
        // The rename failed, so the empty file that held the name is removed and the database
        // stays where it was.
        QFile::remove(target);
        return false;
    }
    qCInfo(lcRecentItems, "The recent items database was moved to %s.", qUtf8Printable(target));
    return true;
}

bool TLRecentItemsController::openStore()
{
    const QString path = recentItemsFilePath();
    if (path.isEmpty()) {
        qCWarning(lcRecentItems, "%s: Persistent store could not be created.", opening);
        return false;
    }
    // Noted before a file is made, because afterwards the path exists in either case. A damaged
    // file that is moved aside still counts as having existed, so the older items are not imported
    // a second time.
    const bool existed = QFile::exists(path);
    std::unique_ptr<platform::ObjectStore> store;
    if (existed) {
        store = makeStore();
        platform::Error error;
        if (!openStoreAtPath(*store, path, &error)) {
            store.reset();
            // The domain is compared along with the code, since the same number in another domain
            // means another error. Only these two codes say that the contents are no use as a
            // store.
            const bool unusable = error.domain() == platform::StoreError::domain &&
                                  (error.code() == platform::StoreError::NotAStore ||
                                   error.code() == platform::StoreError::Damaged);
            if (!unusable) {
                // Busy, locked, unreadable or newer: the file may well be fine, so it is kept
                // and this run records nothing.
                qCWarning(lcRecentItems, "%s: The recent items database is left as it is; recent items are not "
                                         "recorded until the next start.",
                          opening);
                m_state = StoreState::LeftAlone;
                return false;
            }
            // If the file cannot be moved, opening stops here, so that a new store is not written
            // over it.
            if (!moveAside(path)) {
                qCWarning(lcRecentItems, "%s: Persistent store could not be created.", opening);
                return false;
            }
        }
    }
    // Reached without a store when there was no file or when an unusable one has just been moved
    // aside.
    if (!store)
        store = createStoreAtPath(path);
    if (!store) {
        qCWarning(lcRecentItems, "%s: Persistent store could not be created.", opening);
        return false;
    }

    const QString keychainPassword = TLSecurity::recentItemsPassword();
    // For a database without a keyring this makes one, protected from the start if the keychain
    // already holds a password. An existing keyring comes back as it is and the password given
    // here is not used on it.
    StoredObjectPtr keyring = keyringForManagedObjectContext(store.get(), keychainPassword);
    std::optional<QString> password = unlockingPassword(keyring, keychainPassword);
    if (!password) {
        // The person would rather start afresh than give the password: the old store stays
        // beside the new one, so its items are not lost with the password.
        store.reset();
        qCWarning(lcRecentItems, "%s: Replaced persistent store encrypted with unrecognized key.", opening);
        // The old store was released before its file is renamed. The new one is made only after
        // the move succeeded, since it goes to the same path.
        if (!moveAside(path) || !(store = createStoreAtPath(path))) {
            qCWarning(lcRecentItems, "%s Persistent store could not be created.", opening);
            return false;
        }
        // The earlier keyring belonged to the store just dropped, so it has to be fetched anew.
        // Its password is either none or the one from the keychain, both known here, so nobody is
        // asked a second time.
        keyring = keyringForManagedObjectContext(store.get(), keychainPassword);
        password = hashOf(keyring).isEmpty() ? QString() : keychainPassword;
    }

    const QByteArray changeKey = keyring->value(changeKeyAttribute).toByteArray();
    // With no password the stored value is the key itself; otherwise it has to be unwrapped first.
    const QByteArray key = password->isEmpty() ? changeKey : TLData::dataDecryptedWithPassword(changeKey, *password);
    // A key of the wrong length is turned down before it reaches the transformers, and the state
    // stays as it was.
    if (key.size() != TLData::keySize) {
        qCWarning(lcRecentItems, "%s: Invalid change key.", opening);
        return false;
    }
    m_encrypted = !password->isEmpty();
    // Must come before the import below, whose bookmarks, paths and thumbnails are encrypted with
    // this key when they are stored.
    setKey(key);
    // A new database takes the items of the file earlier versions kept, once.
    if (!existed) {
        // The older file is looked for beside the database. The import changes the store only in
        // memory, hence the save after it.
        TLLegacyRecentItem::importFile(QFileInfo(path).dir().filePath(TLLegacyRecentItem::fileName), *store);
        saveStore(*store);
    }
    // Store and state are set before the sweep below, which is given no store and so has to reach
    // it through the controller. A call to managedObjectContext() from there finds an open store
    // instead of starting to open it again.
    m_store = std::move(store);
    m_state = StoreState::Open;
    // Each catalog's keyring is read on this thread, so the sweep runs until it has handled
    // every entry and not again; entries recorded since keep protected contents out.
    if (!m_encrypted && !m_store->metadata().value(protectedContentsForgottenKey).toBool() &&
        forgetContentsOfProtectedCatalogs())
        saveStore(*m_store);
    return true;
}

std::optional<QString> TLRecentItemsController::unlockingPassword(const StoredObjectPtr &keyring,
                                                                  const QString &keychainPassword)
{
    // There are three outcomes: an empty string when no password is needed, the verified password,
    // or nothing when the person declined to give one.
    const QByteArray hash = hashOf(keyring);
    if (hash.isEmpty())
        return QString();
    // A keychain password that no longer fits the hash is not an error; the person is simply
    // asked.
    if (!keychainPassword.isEmpty() && TLSecurity::verifyPassword(keychainPassword, hash))
        return keychainPassword;
    bool saveInKeychain = TLPreferences::boolForKey(SaveRecentItemsPasswordInKeychain);
    // The check turns down an empty entry, because openStore() reads an empty password as "not
    // protected" and would take the wrapped key for the plain one.
    const std::optional<QString> entered = askForPassword(
        [hash](const QString &entry) { return !entry.isEmpty() && TLSecurity::verifyPassword(entry, hash); },
        &saveInKeychain);
    if (!entered)
        return std::nullopt;
    if (saveInKeychain)
        TLSecurity::saveRecentItemsPassword(*entered);
    // Remembers the choice as the checkbox's starting value for next time. A dismissed request
    // returns earlier and leaves the preference as it was.
    TLPreferences::setBool(saveInKeychain, SaveRecentItemsPasswordInKeychain);
    return entered;
}

StoredObjectPtr TLRecentItemsController::keyringForManagedObjectContext(platform::ObjectStore *store,
                                                                        const QString &password)
{
    if (!store)
        return nullptr;
    // When there are several keyrings the last one counts. currentKeyring() follows the same rule,
    // and the two must agree so that a password change reaches the keyring that unlocked the
    // store.
    const QList<StoredObjectPtr> keyrings = store->fetch({keyringEntity, std::nullopt, {}, 0});
    if (!keyrings.isEmpty())
        return keyrings.last();
    StoredObjectPtr keyring = store->insertObject(keyringEntity);
    // Made once for each new keyring; later password changes wrap this same key again, which is
    // why the stored items need not be rewritten.
    const QByteArray key = TLSecurity::randomKey();
    if (!password.isEmpty()) {
        keyring->setValue(changeKeyAttribute, TLData::dataEncryptedWithPassword(key, password, passwordRounds()));
        keyring->setValue(passwordHashAttribute, TLSecurity::hashForPassword(password, passwordRounds()));
    } else {
        keyring->setValue(changeKeyAttribute, key);
    }
    // Saved at once, so that the key goes to the file ahead of the items encrypted with it, which
    // could not be read without it.
    saveStore(*store);
    return keyring;
}

void TLRecentItemsController::setKey(const QByteArray &key)
{
    // The two transformers serve different attributes of the same objects, so both need the same
    // key.
    m_dataTransformer->setKey(key);
    m_objectTransformer->setKey(key);
}

StoredObjectPtr TLRecentItemsController::currentKeyring()
{
    // Opens the database if need be, so this can ask for a password; null means that there is no
    // open store.
    platform::ObjectStore *store = managedObjectContext();
    if (!store)
        return nullptr;
    const QList<StoredObjectPtr> keyrings = store->fetch({keyringEntity, std::nullopt, {}, 0});
    return keyrings.isEmpty() ? nullptr : keyrings.last();
}

bool TLRecentItemsController::saveStore(platform::ObjectStore &store) const
{
    platform::Error error;
    // A false answer leaves the changes in memory. The password methods use it to put the keyring
    // back to what the file still holds.
    if (store.save(&error))
        return true;
    qCWarning(lcRecentItems, "%s", qUtf8Printable(error.localizedDescription()));
    return false;
}

bool TLRecentItemsController::save()
{
    platform::ObjectStore *store = managedObjectContext();
    return store && saveStore(*store);
}

void TLRecentItemsController::encryptWithPassword(const QString &password)
{
    // When a password is already set, the stored value is a wrapped key, and wrapping it again
    // would hide the real key behind two passwords.
    if (password.isEmpty() || m_encrypted)
        return;
    const StoredObjectPtr keyring = currentKeyring();
    if (!keyring)
        return;
    const QByteArray key = keyring->value(changeKeyAttribute).toByteArray();
    // Makes sure that what is about to be wrapped has the length of a plain key.
    if (key.size() != TLData::keySize)
        return;
    const QByteArray wrapped = TLData::dataEncryptedWithPassword(key, password, passwordRounds());
    // The keyring has not been touched yet, so a failed wrapping leaves it as it was.
    if (wrapped.isEmpty())
        return;
    keyring->setValue(changeKeyAttribute, wrapped);
    keyring->setValue(passwordHashAttribute, TLSecurity::hashForPassword(password, passwordRounds()));
    // The flag changes only after the file holds the wrapped key, so a failed save leaves the
    // controller in its unprotected state.
    if (save()) {
        m_encrypted = true;
        return;
    }
    // What is in the file is still the plain key: memory must say the same.
    keyring->setValue(changeKeyAttribute, key);
    keyring->setValue(passwordHashAttribute, QVariant());
}

void TLRecentItemsController::unencryptWithPassword(const QString &password)
{
    if (password.isEmpty() || !m_encrypted)
        return;
    const StoredObjectPtr keyring = currentKeyring();
    if (!keyring)
        return;
    const QByteArray wrapped = keyring->value(changeKeyAttribute).toByteArray();
    const QByteArray hash = hashOf(keyring);
    // The password is tested against the hash before it is used, so a wrong one ends here with the
    // keyring unchanged.
    if (wrapped.isEmpty() || !TLSecurity::verifyPassword(password, hash))
        return;
    const QByteArray key = TLData::dataDecryptedWithPassword(wrapped, password);
    if (key.size() != TLData::keySize)
        return;
    // The plain key and the cleared hash go together: with the hash left in place, the next start
    // would ask for a password and try to unwrap a key that is no longer wrapped.
    keyring->setValue(changeKeyAttribute, key);
    keyring->setValue(passwordHashAttribute, QVariant());
    // The key goes into the clear with this save: what the password kept of protected
    // catalogs goes out with the same save.
    forgetContentsOfProtectedCatalogs();
    if (save()) {
        m_encrypted = false;
        return;
    }
    // The save failed, so the wrapped key and its hash go back, as the file still has them, and
    // m_encrypted stays true.
    keyring->setValue(changeKeyAttribute, wrapped);
    keyring->setValue(passwordHashAttribute, hash);
}

bool TLRecentItemsController::changePassword(const QString &oldPassword, const QString &newPassword)
{
    // An empty new password is refused because emptiness stands for "no password"; removing one is
    // the work of unencryptWithPassword().
    if (oldPassword.isEmpty() || newPassword.isEmpty() || !m_encrypted)
        return false;
    const StoredObjectPtr keyring = currentKeyring();
    if (!keyring)
        return false;
    const QByteArray wrapped = keyring->value(changeKeyAttribute).toByteArray();
    const QByteArray hash = hashOf(keyring);
    if (wrapped.isEmpty() || !TLSecurity::verifyPassword(oldPassword, hash))
        return false;
    // Only the wrapping changes, so the transformers keep their key and the items stay readable
    // without being written again.
    const QByteArray key = TLData::dataDecryptedWithPassword(wrapped, oldPassword);
    if (key.size() != TLData::keySize)
        return false;
    // Worked out completely before the keyring is changed, so each early return up to here leaves
    // the old password working.
    const QByteArray rewrapped = TLData::dataEncryptedWithPassword(key, newPassword, passwordRounds());
    if (rewrapped.isEmpty())
        return false;
    keyring->setValue(changeKeyAttribute, rewrapped);
    keyring->setValue(passwordHashAttribute, TLSecurity::hashForPassword(newPassword, passwordRounds()));
    if (save())
        return true;
    // Both old values return together, so that the old password still fits the keyring in memory
    // as it does in the file.
    keyring->setValue(changeKeyAttribute, wrapped);
    keyring->setValue(passwordHashAttribute, hash);
    return false;
}

bool TLRecentItemsController::validatePassword(const QString &password)
{
    // Without a password set there is nothing to compare with, and every entry is answered with
    // false.
    if (password.isEmpty() || !m_encrypted)
        return false;
    const StoredObjectPtr keyring = currentKeyring();
    // Compares with the stored hash only; the key is not unwrapped and the keyring does not
    // change.
    return keyring && TLSecurity::verifyPassword(password, hashOf(keyring));
}
