/*
 * Holds a catalog in an object store whose sensitive values pass through two transformers that
 * share one document key. Construction builds the model and store, hooks in the transformers, then
 * inserts a header and a keyring with a random key. Reading a file swaps these for the file's own
 * and unlocks the key before encrypted values are fetched. The header accessors, the preview and
 * the item count work through that store and tolerate its absence. A model that cannot be made
 * leaves the store null, so both factories check for it right after construction.
 */
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"

#include "Platform/Windows/Window.h"
#include "Platform/Desktop/FileManager.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Store/StoreModel.h"
#include "Platform/Volumes/Trash.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserItemSummary.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Browser/TLBrowserLogging.h"
#include "Tessellaray/Source/Browser/Reader/TLBrowserFileSummary.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentTypes.h"
#include "Tessellaray/Source/Core/TLEncryptedDataTransformer.h"
#include "Tessellaray/Source/Core/TLEncryptedObjectTransformer.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLPasswordPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPrintOperation.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSecurity.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <memory>

using platform::EntityDescription;
using platform::StoredObjectPtr;

const QString TLBrowserDocument::itemCountKey = QStringLiteral("com_tessellaray_Tessellaray_ItemCount");
const QString TLBrowserDocument::previewKey = QStringLiteral("com_tessellaray_Tessellaray_Preview");
const QString TLBrowserDocument::snapshotDateKey = QStringLiteral("com_tessellaray_Tessellaray_SnapshotDate");
const QString TLBrowserDocument::sourceVolumesKey = QStringLiteral("com_tessellaray_Tessellaray_SourceVolumes");
const QString TLBrowserDocument::itemNamesKey = QStringLiteral("com_tessellaray_Tessellaray_ItemNames");
const QString TLBrowserDocument::itemNotesKey = QStringLiteral("com_tessellaray_Tessellaray_ItemNotes");
const QString TLBrowserDocument::keywordsKey = QStringLiteral("kMDItemKeywords");
const QString TLBrowserDocument::encryptionFormKey = QStringLiteral("EncryptionForm");
const QString TLBrowserDocument::keychainService = QStringLiteral("Tessellaray Browser");

namespace {

// The model's attributes refer to the transformers by these names, and setUpStore registers the
// objects under the same names, so both sides have to change together.
const QString dataTransformerName = QStringLiteral("TLEncryptedDataTransformer");
const QString objectTransformerName = QStringLiteral("TLEncryptedObjectTransformer");
const QString browserClassName = QStringLiteral("TLBrowserDocument");
// Bumped by every change of the model below (later versions only add to it): the catalog
// readers outside the program refuse newer catalogs by the same number.
constexpr int modelVersion = TLBrowserFileSummary::storeModelVersion;

TLBrowserDocument::ModelProvider &modelProvider()
{
    static TLBrowserDocument::ModelProvider provider;
    return provider;
}

TLBrowserDocument::PasswordRequest &passwordRequest()
{
    static TLBrowserDocument::PasswordRequest request;
    return request;
}

// Returns the text the panel accepted, or nothing when it was cancelled. The saveInKeychain
// pointer works in both directions: its value picks the initial checkbox state, a null pointer
// hides the checkbox, and the panel gets the pointer to report the person's choice.
std::optional<QString> askWithPasswordPanel(const QString &prompt, const std::function<bool(const QString &)> &check,
                                            bool *saveInKeychain)
{
    auto panel = TLPasswordPanelController::passwordPanelController();
    const int keychain = !saveInKeychain ? TLPasswordPanelController::KeychainHidden
                         : *saveInKeychain ? TLPasswordPanelController::KeychainChecked
                                           : TLPasswordPanelController::KeychainUnchecked;
    const std::optional<QStringList> result = panel->runWithText(prompt, 1, keychain, check, saveInKeychain);
    if (!result || result->isEmpty())
        return std::nullopt;
    return result->last();
}

// Builds one reason into two kinds of message: with no path it is appended to the description of a
// failed new browser, with a path it becomes the recovery suggestion beside the file's path.
platform::Error modelError(const QString &path)
{
    const QString reason =
        QCoreApplication::translate("TLBrowserDocument", "The catalog's data model is missing or cannot be read.");
    if (path.isEmpty())
        return platform::Error(TLError::domain(), TLError::CouldNotOpen,
                               {{platform::Error::localizedDescriptionKey,
                                 QCoreApplication::translate("TLBrowserDocument", "A new browser could not be made.") +
                                     QLatin1Char(' ') + reason}});
    return platform::Error(TLError::domain(), TLError::CouldNotOpen,
                           {{platform::Error::filePathKey, path},
                            {platform::Error::localizedRecoverySuggestionKey, reason}});
}

void setError(platform::Error *error, const platform::Error &value)
{
    if (error)
        *error = value;
}

} // namespace

// Describes five entities: items, thumbnail bytes, keywords, header and keyring. Encrypted Data
// attributes name the data transformer, while encrypted strings and property lists name the object
// transformer. The model holds just these names; the transformer objects and the key come later,
// from setUpStore and setKey.
std::shared_ptr<platform::StoreModel> TLBrowserDocument::makeModel()
{
    using Type = EntityDescription::Type;
    using Attribute = EntityDescription::Attribute;
    using Relationship = EntityDescription::Relationship;
    auto model = std::make_shared<platform::StoreModel>(TLBrowserFileSummary::storeModelIdentifier, modelVersion);

    EntityDescription item(TLBrowserItem::entityName);
    item.addAttribute({QStringLiteral("bookmark"), Type::Data, dataTransformerName});
    // The stored path names the file as plainly as the bookmark does, so it is kept as
    // secret as the bookmark.
    item.addAttribute({QStringLiteral("storedPath"), Type::String, objectTransformerName});
    item.addAttribute({QStringLiteral("host"), Type::String, objectTransformerName});
    item.addAttribute({QStringLiteral("metadata"), Type::PropertyList, objectTransformerName});
    item.addAttribute({QStringLiteral("notes"), Type::String, objectTransformerName});
    // From here the item's attributes name no transformer, so the document key plays no part in
    // their values.
    item.addAttribute({QStringLiteral("index"), Type::Integer32});
    item.addAttribute({QStringLiteral("creationDate"), Type::Date});
    item.addAttribute({QStringLiteral("modificationDate"), Type::Date});
    item.addAttribute({QStringLiteral("archiveDate"), Type::Date});
    item.addAttribute({QStringLiteral("fileSize"), Type::UnsignedInteger64});
    item.addAttribute({QStringLiteral("label"), Type::Integer8});
    item.addAttribute({QStringLiteral("rating"), Type::Integer8});
    item.addAttribute({QStringLiteral("type"), Type::String});
    item.addAttribute({QStringLiteral("dimensions"), Type::String});
    item.addAttribute({QStringLiteral("durationString"), Type::String});
    item.addAttribute({QStringLiteral("windowState"), Type::PropertyList});
    item.addAttribute(Attribute::transientAttribute(QStringLiteral("thumbnail"), Type::Data));
    item.addRelationship({QStringLiteral("keywords"), QStringLiteral("Keyword"), true, QStringLiteral("browserItems")});
    Relationship thumbnailData{QStringLiteral("thumbnailData"), QStringLiteral("ThumbnailData")};
    // Deleting an item takes its thumbnail row along, which would otherwise stay behind in the
    // store with nothing pointing to it.
    thumbnailData.deleteRule = EntityDescription::DeleteRule::Cascade;
    item.addRelationship(thumbnailData);
    // Where the file is comes from the bookmark or the stored path, both kept encrypted.
    const QStringList location{QStringLiteral("bookmark"), QStringLiteral("storedPath")};
    // These values are derived from the location attributes, so a change of either one has to
    // count as a change of each of them.
    for (const char *key : {"name", "path", "parentPath", "parentFolder", "pathForDisplay", "toolTipString"})
        item.setKeyDependencies(QLatin1String(key), location);
    item.setKeyDependencies(QStringLiteral("volumeName"), location + QStringList{QStringLiteral("host")});
    for (const char *key : {"camera", "hasGPSData"})
        item.setKeyDependencies(QLatin1String(key), {QStringLiteral("metadata")});
    item.setFactory([] { return std::make_shared<TLBrowserItem>(); });
    model->addEntity(item);

    EntityDescription data(QStringLiteral("ThumbnailData"));
    Attribute jpeg{QStringLiteral("data"), Type::Data, dataTransformerName};
    jpeg.maximumSize = 64 * 1024 * 1024;
    data.addAttribute(jpeg);
    model->addEntity(data);

    EntityDescription keyword(QStringLiteral("Keyword"));
    keyword.addAttribute({QStringLiteral("keyword"), Type::String, objectTransformerName});
    Relationship browserItems{QStringLiteral("browserItems"), TLBrowserItem::entityName, true,
                              QStringLiteral("keywords")};
    // Items and keywords form one many-to-many relation, which needs a single join table; the
    // item's keywords side keeps it.
    browserItems.ownsJoinTable = false;
    keyword.addRelationship(browserItems);
    model->addEntity(keyword);

    EntityDescription header(QStringLiteral("Header"));
    Attribute preview{QStringLiteral("preview"), Type::Data, dataTransformerName};
    preview.maximumSize = 64 * 1024 * 1024;
    header.addAttribute(preview);
    header.addAttribute({QStringLiteral("albumSettings"), Type::PropertyList, objectTransformerName});
    header.addAttribute({QStringLiteral("contactSheetSettings"), Type::PropertyList, objectTransformerName});
    header.addAttribute({QStringLiteral("path"), Type::String, objectTransformerName});
    header.addAttribute({QStringLiteral("snapshotDate"), Type::Date});
    model->addEntity(header);

    EntityDescription keyring(QStringLiteral("Keyring"));
    // The keyring bypasses the transformers because it is read to obtain their key: encrypting
    // changeKey with the document key would make a catalog impossible to open. With a password,
    // changeKey holds the document key encrypted by that password, and passwordHash lets a typed
    // password be checked first.
    keyring.addAttribute({QStringLiteral("changeKey"), Type::Data});
    keyring.addAttribute({QStringLiteral("passwordHash"), Type::Data});
    model->addEntity(keyring);
    return model;
}

void TLBrowserDocument::setModelProvider(ModelProvider provider)
{
    modelProvider() = std::move(provider);
}

std::optional<QString> TLBrowserDocument::askForPassword(const QString &prompt,
                                                        const std::function<bool(const QString &)> &check,
                                                        bool *saveInKeychain)
{
    return passwordRequest() ? passwordRequest()(prompt, check, saveInKeychain)
                             : askWithPasswordPanel(prompt, check, saveInKeychain);
}

void TLBrowserDocument::setPasswordRequest(PasswordRequest request)
{
    passwordRequest() = std::move(request);
}

// Prepares a complete untitled browser: store, header, keyring and a random key. When setUpStore
// fails, the constructor returns early with the header and keyring null, and callers recognise
// this by a null store().
TLBrowserDocument::TLBrowserDocument(QObject *parent)
    : platform::Document(parent), m_documentID(TLDocumentController::uniqueDocumentID())
{
    setFileType(TLOpenTypes::browserType);
    addActionHandler(QStringLiteral("printDocument:"),
                     [this](QObject *) { TLService<TLBrowserService>::shared().printBrowserDocument(this); });
    addActionHandler(QStringLiteral("runPageLayout:"), [this](QObject *) {
        TLPrintOperation::runPageLayoutForPreference(BrowserPrintInfoData, windowForSheet());
    });
    if (!setUpStore())
        return;
    // The header and keyring belong to the document's initial state; with registration on, undo
    // could take them away from under the browser.
    setUndoEnabled(false);
    m_header = m_store->insertObject(QStringLiteral("Header"));
    m_keyring = m_store->insertObject(QStringLiteral("Keyring"));
    const QByteArray key = TLSecurity::randomKey();
    // The same key goes to the transformers and, as plain bytes, into the keyring. If the two
    // differed, values written now could not be decrypted after the file is opened again.
    setKey(key);
    m_keyring->setValue(QStringLiteral("changeKey"), key);
    setUndoEnabled(true);
}

TLBrowserDocument::~TLBrowserDocument()
{
    // Objects outlive neither their store nor the key.
    m_store.reset();
}

// Creates the store but leaves the transformers without a key; the constructor or unlockKeyring
// supplies it through setKey. When the model is missing or invalid it returns false before a store
// exists, after resetting the model so that no half-made state remains.
bool TLBrowserDocument::setUpStore()
{
    m_model = modelProvider() ? modelProvider()() : makeModel();
    QString why;
    if (!m_model || !m_model->isValid(&why)) {
        qCWarning(lcBrowser, "TLBrowserDocument: no store model: %s", qUtf8Printable(why));
        m_model.reset();
        return false;
    }
    m_store = std::make_unique<platform::ObjectStore>(m_model);
    // The document keeps shared ownership of the transformers it registers, so setKey can later
    // change the key inside the objects the store is using.
    m_dataTransformer = std::make_shared<TLEncryptedDataTransformer>();
    m_objectTransformer = std::make_shared<TLEncryptedObjectTransformer>();
    m_store->setValueTransformer(dataTransformerName, m_dataTransformer);
    m_store->setValueTransformer(objectTransformerName, m_objectTransformer);
    m_store->setUndoManager(undoManager());
    return true;
}

// Both transformers take the key together, since one catalog mixes values written by each. This
// needs a successful setUpStore first, because the transformers are null before it.
void TLBrowserDocument::setKey(const QByteArray &key)
{
    m_dataTransformer->setKey(key);
    m_objectTransformer->setKey(key);
}

QString TLBrowserDocument::dataTransformer() const
{
    return dataTransformerName;
}

QString TLBrowserDocument::objectTransformer() const
{
    return objectTransformerName;
}

// The unique_ptr destroys the half-converted document on each failing path; release() hands
// ownership to the caller on success.
TLBrowserDocument *TLBrowserDocument::browserDocumentWithLegacyFile(const QUrl &url, platform::Error *error)
{
    auto document = std::make_unique<TLBrowserDocument>();
    if (!document->store()) {
        if (error)
            *error = modelError(url.toLocalFile());
        return nullptr;
    }
    if (!document->readLegacyFileAtURL(url, error))
        return nullptr;
    return document.release();
}

// Fills the document with undo off, so the first items of a new browser are not an undoable
// action, and then marks it changed explicitly so that it counts as unsaved. The returned document
// has no parent; with display off, no controller has been told of it here.
TLBrowserDocument *TLBrowserDocument::browserDocumentWithFiles(const QVariantList &files, const QString &suggestedName,
                                                               bool display)
{
    auto *document = new TLBrowserDocument();
    if (!document->store()) {
        document->presentError(modelError(QString()));
        delete document;
        return nullptr;
    }
    document->setUndoEnabled(false);
    // The last entry decides how the whole list is read: if it is a map, each entry is converted
    // to a map, otherwise to a string. A list must therefore hold one kind of entry; an empty list
    // takes the path branch.
    if (!files.isEmpty() && files.last().metaType() == QMetaType::fromType<QVariantMap>()) {
        QList<QVariantMap> records;
        for (const QVariant &file : files)
            records.append(file.toMap());
        document->insertFileItems(records, 0);
    } else {
        QStringList paths;
        for (const QVariant &file : files)
            paths.append(file.toString());
        document->insertFilesAtPaths(paths, 0);
    }
    document->setUndoEnabled(true);
    document->updateChangeCount(ChangeDone);
    if (!suggestedName.isEmpty())
        document->setSuggestedName(suggestedName);
    if (display) {
        if (platform::DocumentController *controller = platform::DocumentController::shared())
            controller->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
    }
    return document;
}

bool TLBrowserDocument::isBrowserDocumentAtURL(const QUrl &url)
{
    return TLDocumentTypes::isBrowserDocumentAtURL(url);
}

bool TLBrowserDocument::isLegacyBrowserDocumentAtURL(const QUrl &url)
{
    return TLDocumentTypes::isLegacyBrowserDocumentAtURL(url);
}

QStringList TLBrowserDocument::readableTypes()
{
    return {TLOpenTypes::browserType};
}

QStringList TLBrowserDocument::writableTypes()
{
    return {TLOpenTypes::browserType};
}

bool TLBrowserDocument::isNativeType(const QString &type)
{
    return writableTypes().contains(type);
}

// A document without an undo manager is left alone. Calls in this code come in pairs, off and then
// on, and a new early return between them would leave registration off.
void TLBrowserDocument::setUndoEnabled(bool enabled)
{
    platform::UndoManager *manager = undoManager();
    if (!manager)
        return;
    if (enabled)
        manager->enableUndoRegistration();
    else
        manager->disableUndoRegistration();
}

void TLBrowserDocument::markChanged()
{
    updateChangeCount(ChangeDone);
}

// --- Header values -------------------------------------------------------------------------

void TLBrowserDocument::setHeaderValue(const QString &key, const QVariant &value)
{
    if (!m_header)
        return;
    // Header values are written outside undo, so markChanged is called to show the document as
    // edited.
    setUndoEnabled(false);
    m_header->setValue(key, value);
    setUndoEnabled(true);
    markChanged();
}

QVariantMap TLBrowserDocument::albumSettings() const
{
    return m_header ? m_header->value(QStringLiteral("albumSettings")).toMap() : QVariantMap();
}

void TLBrowserDocument::setAlbumSettings(const QVariantMap &settings)
{
    setHeaderValue(QStringLiteral("albumSettings"), settings.isEmpty() ? QVariant() : QVariant(settings));
}

QString TLBrowserDocument::savedPath() const
{
    return m_header ? m_header->value(QStringLiteral("path")).toString() : QString();
}

void TLBrowserDocument::setSavedPath(const QString &path)
{
    setHeaderValue(QStringLiteral("path"), path.isEmpty() ? QVariant() : QVariant(path));
}

QDateTime TLBrowserDocument::snapshotDate() const
{
    return m_header ? m_header->value(QStringLiteral("snapshotDate")).toDateTime() : QDateTime();
}

void TLBrowserDocument::setSnapshotDate(const QDateTime &date)
{
    setHeaderValue(QStringLiteral("snapshotDate"), date.isValid() ? QVariant(date) : QVariant());
}

// Answers empty until the document has a file URL and the store has a path, so the identifier of
// an in-memory browser is not handed out.
QString TLBrowserDocument::storeUUID() const
{
    if (fileURL().isEmpty() || !m_store || m_store->path().isEmpty())
        return {};
    return m_store->uuid();
}

// --- Opening -------------------------------------------------------------------------------

QList<StoredObjectPtr> TLBrowserDocument::fetchAll(const QString &entity) const
{
    if (!m_store)
        return {};
    platform::FetchRequest request;
    request.entity = entity;
    return m_store->fetch(request);
}

// Opens the file in the existing store, unlocks the key, then picks up the header, keywords and
// metadata. The order matters because header and keyword values are encrypted and need the key
// that unlockKeyring puts into the transformers.
bool TLBrowserDocument::readFromURL(const QUrl &url, const QString &, platform::Error *error)
{
    const QString path = url.toLocalFile();
    if (!m_store) {
        setError(error, modelError(path));
        return false;
    }
    platform::Error storeError;
    const bool opened = m_store->open(path, &storeError);
    // Every store configuration issues a new number.
    m_documentID = TLDocumentController::uniqueDocumentID();
    m_addToOpenRecentList = true;
    if (!opened) {
        const int type = storeError.code() == platform::StoreError::NewerVersion ? TLError::CreatedWithNewerVersion
                         : storeError.code() == platform::StoreError::CouldNotOpen ? TLError::CouldNotOpen
                                                                                   : TLError::UnknownFormat;
        setError(error, TLError::errorWithType(type, path, storeError));
        return false;
    }
    // The old header, keyring and protection state belong to the previous contents, so they are
    // dropped before the new ones are read; a failed open returns earlier and keeps them.
    m_header.reset();
    m_keyring.reset();
    setEncrypted(false);
    m_savedSummary.reset();
    const QList<StoredObjectPtr> keyrings = fetchAll(QStringLiteral("Keyring"));
    if (keyrings.isEmpty())
        return false;
    m_keyring = keyrings.last();
    if (!unlockKeyring(path, error))
        return false;
    const QList<StoredObjectPtr> headers = fetchAll(QStringLiteral("Header"));
    if (headers.isEmpty()) {
        // A store without its header still shows its items; the header comes with the next save.
        setUndoEnabled(false);
        m_header = m_store->insertObject(QStringLiteral("Header"));
        setUndoEnabled(true);
    } else {
        m_header = headers.last();
    }
    // The catalog's keywords join the ones the person knows, which are kept in the
    // preferences: a protected catalog's stay inside it.
    if (!m_encrypted) {
        QStringList keywords;
        for (const StoredObjectPtr &keyword : fetchAll(QStringLiteral("Keyword")))
            keywords.append(keyword->value(QStringLiteral("keyword")).toString());
        TLKeywordList::shared()->addKeywords(keywords);
    }
    // Dropped so that thumbnail() builds the preview again from the header just read.
    m_thumbnail.reset();
    // The metadata's lists are read when a save needs them, not while the person waits for
    // the window; a protected browser's file has none.
    if (!m_encrypted) {
        m_savedSummary = std::make_unique<TLBrowserItemSummary>();
        m_savedSummary->fileMetadata = m_store->metadata();
    }
    m_writtenSummary.reset();
    return true;
}

// Puts the document key into the transformers. Without a password hash, changeKey is the key
// itself; with one, it has to be decrypted with a password that matches the hash.
// setEncrypted(true) comes last, so a refused password does not mark the browser as protected.
bool TLBrowserDocument::unlockKeyring(const QString &path, platform::Error *error)
{
    const QByteArray changeKey = m_keyring->value(QStringLiteral("changeKey")).toByteArray();
    const QByteArray hash = m_keyring->value(QStringLiteral("passwordHash")).toByteArray();
    if (hash.isEmpty()) {
        if (changeKey.size() != TLData::keySize) {
            setError(error, TLError::errorWithType(TLError::UnknownFormat, path));
            return false;
        }
        setKey(changeKey);
        return true;
    }
    const QString uuid = m_store->uuid();
    // A password saved under the store's UUID is tried first and still has to match the hash; an
    // outdated one leads to the prompt, just as a missing one does.
    QString password = TLSecurity::passwordForBrowserWithUUID(uuid);
    if (password.isEmpty() || !TLSecurity::verifyPassword(password, hash)) {
        bool keychain = TLPreferences::boolForKey(::SaveBrowserPasswordsInKeychain);
        const QString name = QFileInfo(path).fileName();
        const QString prompt = tr("Enter password to open \"%1\".").arg(name);
        const auto check = [hash](const QString &typed) { return TLSecurity::verifyPassword(typed, hash); };
        const std::optional<QString> answer = askForPassword(prompt, check, &keychain);
        // The request only ends with a password that passed the check; a caller that answers
        // otherwise is refused as a wrong password.
        const bool accepted = answer && TLSecurity::verifyPassword(*answer, hash);
        // Saved after it was verified, and under the UUID, so the lookup above does not depend on
        // the file's name.
        if (accepted && keychain)
            TLSecurity::savePassword(*answer, uuid, name);
        TLPreferences::setBool(keychain, ::SaveBrowserPasswordsInKeychain);
        if (!accepted) {
            setError(error, TLError::errorWithType(TLError::WrongPassword, path));
            return false;
        }
        password = *answer;
    }
    const QByteArray key = TLData::dataDecryptedWithPassword(changeKey, password);
    // The password has already passed the hash here, so a key of the wrong length points to the
    // file and is reported as an unknown format, not as a wrong password.
    if (key.size() != TLData::keySize) {
        setError(error, TLError::errorWithType(TLError::UnknownFormat, path));
        return false;
    }
    setKey(key);
    setEncrypted(true);
    return true;
}

// The undo actions describe objects of the contents just replaced, so they are cleared once the
// revert has succeeded; a failed revert leaves them in place.
bool TLBrowserDocument::revertToContentsOfURL(const QUrl &url, const QString &type, platform::Error *error)
{
    if (!platform::Document::revertToContentsOfURL(url, type, error))
        return false;
    if (platform::UndoManager *manager = undoManager())
        manager->removeAllActions();
    return true;
}

// --- Document ------------------------------------------------------------------------------

void TLBrowserDocument::setFileURL(const QUrl &url)
{
    platform::Document::setFileURL(url);
    m_fileInfo = TLFileInfo::fileInfoWithPath(url.toLocalFile());
}

// The suggested name counts until the document has a file; after that the base class names it,
// even though m_suggestedName stays set.
QString TLBrowserDocument::displayName() const
{
    if (!m_suggestedName.isEmpty() && fileURL().isEmpty())
        return m_suggestedName;
    return platform::Document::displayName();
}

void TLBrowserDocument::setSuggestedName(const QString &name)
{
    m_suggestedName = name;
    synchronizeWindowTitles();
}

void TLBrowserDocument::makeWindowControllers()
{
    TLBrowserController::makeWindowControllerForDocument(this);
}

bool TLBrowserDocument::validateMenuItem(platform::MenuItem *item)
{
    const QList<platform::WindowController *> controllers = windowControllers();
    if (controllers.isEmpty())
        return false;
    // While thumbnails are on their way the browser is not saved.
    const auto *browserWindow = qobject_cast<const TLBrowserController *>(controllers.last());
    const bool pendingThumbnails = browserWindow && browserWindow->hasPendingThumbnails();
    const QString action = item->actionName();
    const bool hasFile = !fileURL().isEmpty();
    if (action == QLatin1String("moveFileToTrash:") || action == QLatin1String("revealFileInFinder:"))
        return hasFile;
    if (action == QLatin1String("printDocument:"))
        return itemCount().value_or(0) > 0;
    if (action == QLatin1String("revertDocumentToSaved:"))
        return hasFile && isDocumentEdited() && !pendingThumbnails;
    if (action == QLatin1String("saveAllDocuments:"))
        return isDocumentEdited() && !pendingThumbnails;
    // An untitled browser can be saved even when unedited, while one with a file needs changes
    // first.
    if (action == QLatin1String("saveDocument:"))
        return hasFile ? isDocumentEdited() && !pendingThumbnails : !pendingThumbnails;
    if (action == QLatin1String("saveDocumentAs:"))
        return !pendingThumbnails;
    if (action == QLatin1String("setFileRating:")) {
        item->setState(platform::MenuItem::State::Off);
        return false;
    }
    return platform::Document::validateMenuItem(item);
}

// --- Common document interface -------------------------------------------------------------

void TLBrowserDocument::moveFileToTrash(QObject *)
{
    // The conditions run left to right, so the move to the trash is tried only when the document
    // has a file and no unsaved edits; a null result means the move failed.
    if (fileURL().isEmpty() || isDocumentEdited() || platform::Trash::moveToTrash(filePath()).isNull()) {
        QApplication::beep();
        return;
    }
    // Cleared before close() so that code asking addToOpenRecentList() during closing gets false
    // for a file that is now in the trash.
    m_addToOpenRecentList = false;
    close();
}

void TLBrowserDocument::revealFileInFinder(QObject *)
{
    if (fileURL().isEmpty()) {
        QApplication::beep();
        return;
    }
    platform::FileManager::revealFile(filePath());
}

TLThumbnail *TLBrowserDocument::thumbnail() const
{
    // The preview is built on first request and cached, which is why the member is mutable; later
    // calls return the same object until setThumbnail or a read replaces it. Without a header the
    // thumbnail is made from empty data, so the result is not null.
    if (!m_thumbnail)
        m_thumbnail = std::make_unique<TLThumbnail>(
            m_header ? m_header->value(QStringLiteral("preview")).toByteArray() : QByteArray());
    return m_thumbnail.get();
}

// Takes ownership and puts the source bytes into the header, where thumbnail() would find them
// again. Pointers obtained earlier from thumbnail() dangle afterwards, and a null argument changes
// nothing.
void TLBrowserDocument::setThumbnail(std::unique_ptr<TLThumbnail> thumbnail)
{
    if (!thumbnail)
        return;
    m_thumbnail = std::move(thumbnail);
    if (m_header) {
        const QByteArray data = m_thumbnail->sourceData();
        m_header->setValue(QStringLiteral("preview"), data.isEmpty() ? QVariant() : QVariant(data));
    }
}

QObject *TLBrowserDocument::thumbnailObject() const
{
    return thumbnail();
}

std::optional<qint32> TLBrowserDocument::itemCount() const
{
    if (!m_store)
        return 0;
    return qint32(std::max<qint64>(0, m_store->count(TLBrowserItem::entityName)));
}

// Registers the class with its readable types and a factory. The factory makes a complete untitled
// browser, whose fresh header, keyring and key are replaced when readFromURL loads a file.
void registerBrowserDocumentClass()
{
    TLDocumentController::sharedDocumentController()->registerDocumentClass(
        browserClassName, TLBrowserDocument::readableTypes(), [] { return new TLBrowserDocument(); });
}
