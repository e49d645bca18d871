#pragma once

#include "Platform/Documents/Document.h"
#include "Platform/Store/StoredObject.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class TLBrowserItem;
class TLBrowserItemSummary;
class TLEncryptedDataTransformer;
class TLEncryptedObjectTransformer;

namespace platform {
class ObjectStore;
class StoreModel;
}

using TLBrowserItemPtr = std::shared_ptr<TLBrowserItem>;

// The catalog document: a store of one item per catalogued media file, one header (preview,
// settings carried over from older files, the path it was last saved to) and one keyring
// (the document key, in the clear or protected by a password). Sensitive attributes are kept
// encrypted with the document key through the store's own transformers, so two browsers never
// share a key.
//
// A new browser lives in memory until its first save; a save of a browser that has a file
// writes the changes into that file in one transaction, and Save As and Save To copy it.
// Main thread only.
class TLBrowserDocument : public platform::Document, public DocumentConforming
{
    Q_OBJECT

public:
    // Keys of the store metadata that the catalog thumbnailer and metadata extractor read.
    static const QString itemCountKey;     // "com_tessellaray_Tessellaray_ItemCount"
    static const QString previewKey;       // "com_tessellaray_Tessellaray_Preview"
    static const QString snapshotDateKey;  // "com_tessellaray_Tessellaray_SnapshotDate"
    static const QString sourceVolumesKey; // "com_tessellaray_Tessellaray_SourceVolumes"
    static const QString itemNamesKey;     // "com_tessellaray_Tessellaray_ItemNames"
    static const QString itemNotesKey;     // "com_tessellaray_Tessellaray_ItemNotes"
    static const QString keywordsKey;      // "kMDItemKeywords"
    // Which encryption form the store's keyring and attributes are written in.
    static const QString encryptionFormKey; // "EncryptionForm"
    // Authenticated AES-256-GCM with random nonces; salted, slow password keys and verifiers.
    static constexpr qint64 currentEncryptionForm = 2;
    // The keychain service of browser passwords; the account is the store's UUID.
    static const QString keychainService; // "Tessellaray Browser"

    // Makes the store model a browser uses; tests replace it to see a missing model.
    using ModelProvider = std::function<std::shared_ptr<platform::StoreModel>()>;
    static void setModelProvider(ModelProvider provider);
    static std::shared_ptr<platform::StoreModel> makeModel();

    // Asks the person for the password of a protected browser: the prompt, a check that a
    // typed password must pass, and the keychain choice (in: its initial state, out: the
    // person's). Nothing when cancelled. The program shows the password panel; tests answer.
    using PasswordRequest = std::function<std::optional<QString>(
        const QString &prompt, const std::function<bool(const QString &)> &check, bool *saveInKeychain)>;
    static void setPasswordRequest(PasswordRequest request);
    // Asks through the request (the panel unless a test set one); without saveInKeychain the
    // keychain choice is not offered.
    static std::optional<QString> askForPassword(const QString &prompt, const std::function<bool(const QString &)> &check,
                                                 bool *saveInKeychain);
    // PBKDF2 rounds of new password forms; tests use fewer.
    static void setPasswordRounds(int rounds);

    // A new untitled browser ("initWithType"): a header, a keyring and a fresh document key.
    explicit TLBrowserDocument(QObject *parent = nullptr);
    ~TLBrowserDocument() override;

    // A new untitled browser of the files (paths, or file records of the folder walk), marked
    // changed; added and shown with display. nullptr when no browser can be made (the reason
    // is presented).
    static TLBrowserDocument *browserDocumentWithFiles(const QVariantList &files, const QString &suggestedName,
                                                       bool display);
    // A new untitled browser converted from an older catalog file, not yet added nor shown;
    // nullptr with the reason in *error (when there is one) when the file cannot be read.
    static TLBrowserDocument *browserDocumentWithLegacyFile(const QUrl &url, platform::Error *error);
    static bool isBrowserDocumentAtURL(const QUrl &url);
    static bool isLegacyBrowserDocumentAtURL(const QUrl &url);
    static QStringList readableTypes();
    static QStringList writableTypes();
    static bool isNativeType(const QString &type);

    // Null when the model could not be made: the browser then reads and writes nothing.
    platform::ObjectStore *store() const { return m_store.get(); }
    platform::StoredObjectPtr header() const { return m_header; }
    platform::StoredObjectPtr keyring() const { return m_keyring; }
    QString dataTransformer() const;
    QString objectTransformer() const;

    bool encrypted() const { return m_encrypted; }
    bool protectsContents() const override { return m_encrypted; }
    bool legacyFile() const { return m_legacyFile; }
    void setLegacyFile(bool legacy) { m_legacyFile = legacy; }
    QString passwordToSave() const { return m_passwordToSave; }
    void setPasswordToSave(const QString &password) { m_passwordToSave = password; }

    QVariantMap albumSettings() const;
    void setAlbumSettings(const QVariantMap &settings);
    QString savedPath() const;
    void setSavedPath(const QString &path);
    QDateTime snapshotDate() const;
    void setSnapshotDate(const QDateTime &date);
    // Null without a file.
    QString storeUUID() const;

    // Converts an older catalog file into this new browser, which has no items yet: reads
    // it, marks the browser changed, and on success names it after the file with
    // " [Converted]" and flags it as converted. False with the reason in *error when there is
    // one (a file that cannot be opened or is shorter than its header gives none).
    [[nodiscard]] bool readLegacyFileAtURL(const QUrl &url, platform::Error *error);

    // Processes nothing pending (changes are immediate here), then turns undo registration on
    // or off.
    void setUndoEnabled(bool enabled);

    // Document.
    void setFileURL(const QUrl &url) override;
    QString displayName() const override;
    bool readFromURL(const QUrl &url, const QString &type, platform::Error *error) override;
    bool revertToContentsOfURL(const QUrl &url, const QString &type, platform::Error *error) override;
    void makeWindowControllers() override;
    bool validateMenuItem(platform::MenuItem *item) override;

    // Items and keywords.
    QList<TLBrowserItemPtr> items() const;
    QList<TLBrowserItemPtr> itemsSortedByIndex() const;
    QStringList names() const;
    QStringList volumes() const;
    qint8 averageRating() const;
    TLBrowserItemPtr browserItemWithID(quint32 ID) const;
    void insertFilesAtPaths(const QStringList &paths, qint32 index);
    void insertFileItems(const QList<QVariantMap> &files, qint32 index);
    void moveItemFromIndex(qint32 from, qint32 to);
    // The keyword's object, made when missing and insert is on; matched exactly.
    platform::StoredObjectPtr keywordObjectForKeyword(const QString &keyword, bool insert);
    // The distinct values of one attribute; nothing when the store cannot be read.
    std::optional<QVariantList> fetchUniqueColumn(const QString &column, const QString &entity, bool sort) const;

    // Password protection.
    void encryptWithPassword(const QString &password);
    void unencryptWithPassword(const QString &password);

    // Saving.
    bool prepareSavePanel(platform::SavePanel *panel) override;
    // The save panel while it runs; null otherwise.
    platform::SavePanel *savePanel() const { return m_savePanel; }
    // The save panel ended: when it ran over the browser's window, its extension choice and
    // folder become the start of the next one.
    void savePanelDidEnd(platform::SavePanel &panel);
    [[nodiscard]] bool saveToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                   platform::Error *error) override;
    [[nodiscard]] bool writeToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                    const QUrl &originalContentsURL, platform::Error *error) override;
    QStringList writableTypesForSaveOperation(SaveOperationType operation) const override;
    // Puts the metadata keys into the store (written with the next save).
    bool addMetadataToStore();
    void updatePreviewThumbnail();
    // Bookmarks for the items added or changed since the last save that have none, when
    // their files are there: an item saved without one keeps its stored path until it changes.
    void validateBookmarks();
    void removeUnusedKeywords();

    // DocumentConforming.
    void moveFileToTrash(QObject *sender) override;
    void revealFileInFinder(QObject *sender) override;
    void updateThumbnail() override {}
    bool addToOpenRecentList() const override { return m_addToOpenRecentList; }
    void setAddToOpenRecentList(bool add) override { m_addToOpenRecentList = add; }
    qint32 documentID() const override { return m_documentID; }
    TLFileInfo fileInfo() const override { return m_fileInfo; }
    void setFileInfo(const TLFileInfo &info) override { m_fileInfo = info; }
    QByteArray lastWindowState() override { return {}; }
    void setLastWindowState(const QByteArray &) override {}
    QVariantMap metadata() const override { return {}; }
    bool shouldDisplayInSlideshow() const override { return false; }
    QString suggestedName() const override { return m_suggestedName; }
    void setSuggestedName(const QString &name) override;
    TLThumbnail *thumbnail() const override;
    void setThumbnail(std::unique_ptr<TLThumbnail> thumbnail) override;
    QObject *thumbnailObject() const override;
    std::optional<qint32> itemCount() const override;

Q_SIGNALS:
    // Password protection was turned on or off, or a file with or without it was read.
    void encryptedChanged();

private:
    [[nodiscard]] bool setUpStore();
    void setEncrypted(bool encrypted);
    void setKey(const QByteArray &key);
    // Moves the browser to a new key: every value is written again with it at the next save.
    void replaceKey(const QByteArray &key);
    [[nodiscard]] bool unlockKeyring(const QString &path, platform::Error *error);
    void setHeaderValue(const QString &key, const QVariant &value);
    // Makes room for count new items at the position; answers the first new index.
    qint32 renumberForInsertion(qint32 count, qint32 position);
    void markChanged();
    void savePendingPassword();
    void setDocumentIDForNewStore();
    QList<platform::StoredObjectPtr> fetchAll(const QString &entity) const;
    QString storeDisplayName() const;
    // The names, notes and volumes of the items as they are now, for the store metadata.
    TLBrowserItemSummary itemSummary() const;
    // The lists of the store file's metadata, when they describe its items.
    std::unique_ptr<TLBrowserItemSummary> savedSummaryFromMetadata() const;

    std::shared_ptr<platform::StoreModel> m_model;
    std::unique_ptr<platform::ObjectStore> m_store;
    std::shared_ptr<TLEncryptedDataTransformer> m_dataTransformer;
    std::shared_ptr<TLEncryptedObjectTransformer> m_objectTransformer;
    platform::StoredObjectPtr m_header;
    platform::StoredObjectPtr m_keyring;
    bool m_addToOpenRecentList = true;
    bool m_encrypted = false;
    bool m_legacyFile = false;
    qint32 m_documentID = 0;
    TLFileInfo m_fileInfo;
    QString m_suggestedName;
    QString m_passwordToSave;
    mutable std::unique_ptr<TLThumbnail> m_thumbnail;
    platform::SavePanel *m_savePanel = nullptr;
    bool m_savePanelOverWindow = false;
    // The names, notes and volumes of the items as the store file holds them (none when not
    // known), and those put into the metadata for the save under way.
    std::unique_ptr<TLBrowserItemSummary> m_savedSummary;
    std::unique_ptr<TLBrowserItemSummary> m_writtenSummary;
};

// Makes the document controller open browser files as browser documents.
void registerBrowserDocumentClass();
