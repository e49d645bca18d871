#pragma once

#include "Platform/Documents/Document.h"
#include "Platform/Documents/DocumentController.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentTypes.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <memory>

class TLThumbnail;

// Window controllers of test documents: they keep every window state applied to them.
class RecordingWindowController : public TLDocumentWindowController
{
public:
    using TLDocumentWindowController::TLDocumentWindowController;
    void applyWindowState(const QVariantMap &state) override { appliedStates.append(state); }
    QVariantMap windowState() const override { return stateToSave; }
    QList<QVariantMap> appliedStates;
    QVariantMap stateToSave;
};

// A document of any kind for routing tests: it reads every file (unless told not to) and
// shows one window.
class TestDocument : public platform::Document, public DocumentConforming
{
public:
    // The constructor appends to this list, so browsers made directly by OpeningCollaborators
    // count as well as those made by the controller. Names stay after their documents are gone.
    static inline QStringList made; // the class names of documents made, in order
    // Read by readFromURL only; readFromData judges its bytes whatever this says.
    static inline bool failReading = false;

    explicit TestDocument(const QString &className) : m_className(className) { made.append(className); }

    QString className() const { return m_className; }
    int thumbnailUpdates = 0;
    QByteArray readData;

    // The file is not touched, so a missing file or one with arbitrary contents also counts as
    // read.
    bool readFromURL(const QUrl &, const QString &, platform::Error *) override { return !failReading; }
    bool readFromData(const QByteArray &data, const QString &, platform::Error *) override
    {
        // Kept before the check, so a test can look at bytes that were refused. Empty data and
        // data that QImage can't decode both give false.
        readData = data;
        return !data.isEmpty() && !QImage::fromData(data).isNull();
    }
    void makeWindowControllers() override
    {
        auto *window = new TLDocumentWindow;
        window->setFrame(platform::Rect(100, 100, 300, 200), false);
        addWindowController(new RecordingWindowController(window));
    }
    // Null until makeWindowControllers has run. The static cast is unchecked and relies on the
    // first controller being the one added there; a controller of another type in first place
    // would break it.
    RecordingWindowController *recorder() const
    {
        return windowControllers().isEmpty()
                   ? nullptr
                   : static_cast<RecordingWindowController *>(windowControllers().first());
    }

    void moveFileToTrash(QObject *) override {}
    void revealFileInFinder(QObject *) override {}
    void updateThumbnail() override { ++thumbnailUpdates; }
    bool addToOpenRecentList() const override { return true; }
    void setAddToOpenRecentList(bool) override {}
    qint32 documentID() const override { return m_documentID; }
    TLFileInfo fileInfo() const override { return TLFileInfo(filePath()); }
    void setFileInfo(const TLFileInfo &) override {}
    QByteArray lastWindowState() override { return {}; }
    void setLastWindowState(const QByteArray &) override {}
    QVariantMap metadata() const override { return {}; }
    bool shouldDisplayInSlideshow() const override { return true; }
    QString suggestedName() const override { return m_suggestedName; }
    void setSuggestedName(const QString &name) override { m_suggestedName = name; }
    TLThumbnail *thumbnail() const override { return nullptr; }
    void setThumbnail(std::unique_ptr<TLThumbnail> thumbnail) override { (void)thumbnail.release(); }
    // Stands in for the thumbnail as the sender of notifications about it.
    QObject *thumbnailObject() const override { return thumbnailStandIn.get(); }
    std::unique_ptr<QObject> thumbnailStandIn = std::make_unique<QObject>();
    // The optional holds a value even for zero, so callers see a count of 0 and not a missing
    // count.
    std::optional<qint32> itemCount() const override { return items; }

    qint32 items = 0;

private:
    QString m_className;
    QString m_suggestedName;
    // Drawn from the controller once per document, so documentID stays the same for the document's
    // whole life.
    qint32 m_documentID = TLDocumentController::uniqueDocumentID();
};

// Registers test classes under the names the document controller routes to, and takes them
// away again with every document they made.
struct RegisteredTestClasses
{
    // The browser class is not among the defaults; a test that opens browser files through the
    // controller must name it, as the slideshow test does.
    explicit RegisteredTestClasses(const QStringList &classNames = {TLDocumentTypes::imageDocumentClass,
                                                                    TLDocumentTypes::movieDocumentClass})
        : names(classNames)
    {
        // Both statics outlive a test, so they are reset here; otherwise counts and failures from
        // an earlier test would carry over.
        TestDocument::made.clear();
        TestDocument::failReading = false;
        // Each factory captures its own copy of the name, since it runs long after the loop
        // variable has gone.
        for (const QString &name : names)
            controller()->registerDocumentClass(name, {}, [name] { return new TestDocument(name); });
    }
    ~RegisteredTestClasses()
    {
        // The classes go first, then the documents. Every document the controller still holds is
        // closed, including those it got in some other way than through these factories.
        for (const QString &name : names)
            controller()->unregisterDocumentClass(name);
        for (platform::Document *document : controller()->documents())
            document->close();
        // Objects waiting on deleteLater are normally deleted by the event loop. Sending these
        // events by hand deletes them now, so they don't live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static TLDocumentController *controller() { return TLDocumentController::sharedDocumentController(); }
    QStringList names;
};

// Stands in for the browse-folders panel, the browsers, the slideshow and the recent items,
// and notes what the core asked of them.
class OpeningCollaborators : public tl::test::BrowserServiceRecorder,
                             public TLRecentItemsService,
                             public TLSlideshowService
{
public:
    // The test may have deleted some browsers already. Their QPointers are null by then, and
    // deleting null does nothing, so no browser is deleted twice. The Replacement members still
    // exist while this body runs.
    ~OpeningCollaborators() override
    {
        for (const QPointer<platform::Document> &browser : std::as_const(owned))
            delete browser.data();
    }

    platform::Document *browserDocumentWithLegacyFile(const QUrl &, platform::Error *) override
    {
        // `calls` comes from BrowserServiceRecorder. The overrides here note short names, while
        // requests left to the base class note their full method names in the same list.
        calls.append(QStringLiteral("legacy"));
        auto *browser = new TestDocument(TLDocumentTypes::browserDocumentClass);
        // Entered in `owned` but not in `browsers`, so a test that looks at `browsers` sees only
        // those made from a list of files.
        owned.append(browser);
        return browser;
    }
    void runBrowseFoldersPanel(const QStringList &folders, const QStringList &files) override
    {
        calls.append(QStringLiteral("browseFolders"));
        panelFolders = folders;
        panelFiles = files;
    }
    void prepareBrowserThumbnails() override { calls.append(QStringLiteral("prepareThumbnails")); }
    platform::Document *browserDocumentWithFiles(const QVariantList &files, const QString &suggestedName,
                                                 bool) override
    {
        calls.append(QStringLiteral("browser"));
        suggestedNames.append(suggestedName);
        auto *browser = new TestDocument(TLDocumentTypes::browserDocumentClass);
        browser->setFileType(TLOpenTypes::browserType);
        // Makes itemCount agree with the files handed over. With one image it is 1, and the
        // slideshow test expects the folder's files to be inserted at index 1, just behind that
        // image.
        browser->items = qint32(files.size());
        browserFiles.append(files);
        browsers.append(browser);
        owned.append(browser);
        return browser;
    }
    void insertFileItems(platform::Document *browser, const QList<QVariantMap> &files, qint32 index) override
    {
        // The index is part of the note, so index 1 gives "insert at 1". The records replace those
        // of an earlier insertion; only the last set can be examined.
        calls.append(QStringLiteral("insert at %1").arg(index));
        insertedInto = browser;
        inserted = files;
    }
    void setBrowserSorting(platform::WindowController *, qint32 criterion, bool ascending) override
    {
        // Criterion 2 with `ascending` true gives "sort 2 ascending".
        calls.append(QStringLiteral("sort %1 %2").arg(criterion).arg(ascending ? "ascending" : "descending"));
    }
    // Questions and the empty overrides leave nothing in `calls`, so tests compare it with actions
    // alone.
    bool isSlideshowRunning() const override { return slideshowRunning; }
    void pauseSlideshow() override {}
    platform::Window *slideshowWindow() const override { return nullptr; }
    bool isSlideshowWindow(const platform::Window *) const override { return false; }
    bool isLightboxVisible() const override { return false; }
    void showLightbox() override {}
    void closeLightbox() override {}
    void runStartSlideshowPanelWithFolders(const QStringList &folders) override
    {
        calls.append(QStringLiteral("startSlideshowPanel"));
        // Shared with runBrowseFoldersPanel, so the later of the two requests decides what is kept
        // here.
        panelFolders = folders;
    }
    void runSlideshowWithBrowsers(const QList<platform::Document *> &shown) override
    {
        calls.append(QStringLiteral("slideshow"));
        // The pointers are only noted. A test may delete these browsers itself, as `owned` notices
        // when they go.
        slideshowBrowsers = shown;
    }
    std::optional<QVariantMap> windowStateForRecentItem(const QUrl &, const TLFileInfo &) override
    {
        // Empty unless the test sets a state, and then the same state answers for whatever file is
        // asked about.
        return rememberedState;
    }
    void takeLateThumbnail(const QUrl &, const TLFileInfo &, const QByteArray &) override {}
    void removeDocumentFromRecentItems(platform::Document *) override
    {
        calls.append(QStringLiteral("leftHistory"));
    }
    void addDocumentToRecentItems(platform::Document *) override
    {
        calls.append(QStringLiteral("intoHistory"));
    }
    void removeOpenDocumentsFromRecentItems() override {}

    QStringList panelFolders;
    QStringList panelFiles;
    QList<QVariantList> browserFiles;
    QStringList suggestedNames;
    // Plain pointers, which are not cleared when a browser is deleted, unlike those in `owned`.
    QList<platform::Document *> browsers;
    platform::Document *insertedInto = nullptr;
    QList<QVariantMap> inserted;
    QList<platform::Document *> slideshowBrowsers;
    std::optional<QVariantMap> rememberedState;
    bool slideshowRunning = false;

private:
    QList<QPointer<platform::Document>> owned;
    // The three Replacement members come last, so they are built once the records above are ready
    // and destroyed before them; no request can then arrive at a record that doesn't exist.
    TLService<TLBrowserService>::Replacement m_browsers{this};
    TLService<TLRecentItemsService>::Replacement m_recentItems{this};
    TLService<TLSlideshowService>::Replacement m_slideshows{this};
};

// A 1 by 1 GIF of `frames` frames.
inline QByteArray gifWithFrames(int frames)
{
    // Header, screen descriptor with a two-colour table, the table.
    QByteArray bytes = QByteArray::fromHex("47494638396101000100800000ffffff000000");
    const QByteArray frame = QByteArray::fromHex("21f904000a0000002c000000000100010000020244"
                                                 "0100");
    // Every frame has the same bytes. A count of zero or less adds none, leaving a header and an
    // end with no picture between them.
    for (int i = 0; i < frames; ++i)
        bytes += frame;
    return bytes + char(0x3b);
}

// Encodes in memory, without a file. An empty size makes a null image, which can't be saved, so
// the result is empty and TestDocument::readFromData refuses it.
inline QByteArray pngData(QSize size = QSize(4, 3))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The format must be named, because a buffer has no file extension to take it from.
    image.save(&buffer, "PNG");
    return data;
}

// A small picture in the format of the name's extension, its folders made.
inline QString writeImage(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path);
    // The path is returned whether or not saving worked, so a failure shows up only where the test
    // uses the file.
    return path;
}
