/*
 * Gives the recent-items tests a document without a window and two helpers to make files. The
 * document answers the document interface from plain public fields, so a test sets addToRecent,
 * windowState, items or size and then hands the document to the code under test. tinyJPEG and
 * writeTestFile together put a real picture on disk for such a document to point at.
 */
#pragma once

#include "Platform/Documents/Document.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <memory>
#include <optional>

// A closed document as the recent items see it: a file, its facts, a thumbnail, a window state
// and the optional values some kinds of documents have.
class RecentTestDocument : public platform::Document, public DocumentConforming
{
public:
    explicit RecentTestDocument(const QString &path, const QString &type = QStringLiteral("public.jpeg"))
    {
        // An empty path leaves the file URL unset, which gives a document that has never been
        // saved.
        if (!path.isEmpty())
            setFileURL(QUrl::fromLocalFile(path));
        setFileType(type);
    }

    // These do nothing and record nothing, so a test cannot tell from the document whether they
    // were called.
    void moveFileToTrash(QObject *) override {}
    void revealFileInFinder(QObject *) override {}
    void updateThumbnail() override {}
    bool addToOpenRecentList() const override { return addToRecent; }
    void setAddToOpenRecentList(bool add) override { addToRecent = add; }
    qint32 documentID() const override { return m_documentID; }
    // Built from the current path at each call, so it follows changes to the file on disk. What
    // setFileInfo is given is dropped.
    TLFileInfo fileInfo() const override { return TLFileInfo(fileURL().toLocalFile()); }
    void setFileInfo(const TLFileInfo &) override {}
    QByteArray lastWindowState() override { return windowState; }
    void setLastWindowState(const QByteArray &state) override { windowState = state; }
    QVariantMap metadata() const override { return {}; }
    bool shouldDisplayInSlideshow() const override { return true; }
    QString suggestedName() const override { return {}; }
    void setSuggestedName(const QString &) override {}
    // The document keeps ownership. A pointer from here is no longer valid after the next
    // setThumbnail, which destroys the old thumbnail.
    TLThumbnail *thumbnail() const override { return m_thumbnail.get(); }
    void setThumbnail(std::unique_ptr<TLThumbnail> thumbnail) override { m_thumbnail = std::move(thumbnail); }
    QObject *thumbnailObject() const override { return nullptr; }
    // No value means that this kind of document has no count, which is not the same as a count of
    // 0.
    std::optional<qint32> itemCount() const override { return items; }
    std::optional<QSizeF> naturalContentSize() const override { return size; }
    bool protectsContents() const override { return secret; }

    bool addToRecent = true;
    bool secret = false;
    QByteArray windowState;
    std::optional<qint32> items;
    std::optional<QSizeF> size;

private:
    // Starts as an empty thumbnail, so thumbnail() is not null unless a test sets it so.
    std::unique_ptr<TLThumbnail> m_thumbnail = std::make_unique<TLThumbnail>();
    // Drawn from the controller, so two test documents do not share an id.
    qint32 m_documentID = TLDocumentController::uniqueDocumentID();
};

// A small picture's encoded bytes, as a thumbnail keeps them.
inline QByteArray tinyJPEG()
{
    // Size, colour and format have to stay fixed: tests compare the bytes of separate calls with
    // each other.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return data;
}

// Replaces what the file held; the file is closed, and so written out, on return. A path that
// cannot be opened is passed over silently and the folder is not created, so a wrong path shows
// only later, in the test's own checks.
inline void writeTestFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
}
