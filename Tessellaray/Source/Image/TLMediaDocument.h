#pragma once

#include "Platform/Documents/Document.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TLThumbnail;

// The base of image and movie documents: what every document shown in a window carries
// besides its content (a document number, what is known of its file, a name to show while it
// has no file, the last window state, a thumbnail, whether it goes into the recent items), and
// the Trash and Reveal commands of its file.
//
// Actions: "moveFileToTrash:" and "revealFileInFinder:". Main thread only.
class TLMediaDocument : public platform::Document, public DocumentConforming
{
    Q_OBJECT

public:
    explicit TLMediaDocument(QObject *parent = nullptr);
    ~TLMediaDocument() override;

    // suggestedName() while the document has no file and a name was suggested.
    QString displayName() const override;
    // Also replaces fileInfo() with what the new file tells.
    void setFileURL(const QUrl &url) override;
    // The windows may sit partly off screen while they are shown: they were placed on purpose.
    void showWindows() override;
    // Nothing is enabled while the document's window is on another workspace or it has none;
    // Trash and Reveal need a file.
    bool validateMenuItem(platform::MenuItem *item) override;

    void moveFileToTrash(QObject *sender) override;
    void revealFileInFinder(QObject *sender) override;
    void updateThumbnail() override {}

    bool addToOpenRecentList() const override { return m_addToOpenRecentList; }
    void setAddToOpenRecentList(bool add) override { m_addToOpenRecentList = add; }
    qint32 documentID() const override { return m_documentID; }
    TLFileInfo fileInfo() const override;
    void setFileInfo(const TLFileInfo &info) override;
    // Taken from the last window controller's state the first time it is asked for after a
    // window exists, then kept until setLastWindowState() replaces it.
    QByteArray lastWindowState() override;
    void setLastWindowState(const QByteArray &state) override { m_lastWindowState = state; }
    QVariantMap metadata() const override { return {}; }
    bool shouldDisplayInSlideshow() const override { return false; }
    QString suggestedName() const override { return m_suggestedName; }
    void setSuggestedName(const QString &name) override;
    TLThumbnail *thumbnail() const override { return m_thumbnail.get(); }
    void setThumbnail(std::unique_ptr<TLThumbnail> thumbnail) override;
    QObject *thumbnailObject() const override;

protected:
    // The last of the window controllers, or nullptr.
    platform::WindowController *lastWindowController() const;
    // Whether the last window controller's window is on the current workspace; false without one.
    bool isOnActiveSpace() const;
    // The system's alert sound for a command that cannot act.
    virtual void beep();

private:
    qint32 m_documentID;
    bool m_addToOpenRecentList = true;
    // The file the stored information is of: documents read at creation get their file
    // without going through setFileURL(), so the information is taken when first asked for.
    mutable QUrl m_fileInfoURL;
    mutable TLFileInfo m_fileInfo;
    QByteArray m_lastWindowState;
    QString m_suggestedName;
    std::unique_ptr<TLThumbnail> m_thumbnail;
};
