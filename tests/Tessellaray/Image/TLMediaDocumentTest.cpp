#include "tests/Tessellaray/Image/TLMediaDocumentTest.h"

#include "Platform/Desktop/FileManager.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Volumes/Trash.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLWindowControllerRoles.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLMediaDocument.h"
#include "tests/Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts the beeps instead of sounding them.
class QuietDocument : public TLMediaDocument
{
public:
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

// Takes the place of the shared file manager, noting the paths it is asked to show and reporting
// success without opening anything.
class FakeFileManager : public platform::FileManager
{
public:
    QStringList shown;
    bool showItems(const QStringList &paths, const QString &) override
    {
        shown += paths;
        return true;
    }
};

// A file in the test's own home, so that the home trash takes it without crossing volumes.
QString makeFile(const QString &name, const QByteArray &content = QByteArrayLiteral("content"))
{
    const QString path = QDir(tl::test::homeDir()).filePath(name);
    QFile file(path);
    // A failed open or a short write gives a null path in place of a half-written file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

// A window controller with a window, as every shown document has.
platform::WindowController *addWindow(platform::Document &document, platform::Window *window = nullptr)
{
    // Without an argument a plain window is made; a test that wants to watch its window passes its
    // own.
    auto *controller = new platform::WindowController(window ? window : new platform::Window);
    document.addWindowController(controller);
    return controller;
}

} // namespace

// Takes one document through its sources for a name: the fixed fallback, then the suggested name,
// then the file name with its extension. The suggestion is still set when the file name wins.
void TLMediaDocumentTest::displayNameIsTheSuggestedNameUntilThereIsAFile()
{
    const QString path = makeFile(QStringLiteral("named.png"));
    TLMediaDocument document;
    QCOMPARE(document.displayName(), QStringLiteral("Untitled"));
    document.setSuggestedName(QStringLiteral("Screen Snapshot"));
    QCOMPARE(document.displayName(), QStringLiteral("Screen Snapshot"));
    document.setFilePath(path);
    QCOMPARE(document.displayName(), QStringLiteral("named.png"));
}

void TLMediaDocumentTest::fileInfoFollowsTheFile()
{
    // The two sizes differ, so information left over from the first file would show up after the
    // switch to the second.
    const QString first = makeFile(QStringLiteral("first.bin"), QByteArray(10, 'a'));
    const QString second = makeFile(QStringLiteral("second.bin"), QByteArray(25, 'b'));
    TLMediaDocument document;
    QCOMPARE(document.fileInfo().fileSize(), quint64(0));
    document.setFilePath(first);
    QCOMPARE(document.fileInfo().fileSize(), quint64(10));

    // Set by hand, the information stays until the file changes.
    TLFileInfo info;
    info.setRating(3);
    // The record is replaced as a whole and not merged: the size reads 0 afterwards, not the 10
    // bytes of the file that is still set.
    document.setFileInfo(info);
    QCOMPARE(document.fileInfo().rating(), qint8(3));
    QCOMPARE(document.fileInfo().fileSize(), quint64(0));

    document.setFilePath(second);
    QCOMPARE(document.fileInfo().fileSize(), quint64(25));
    QCOMPARE(document.fileInfo().rating(), qint8(0));
    // Losing the file counts as a change of file too, so the 25 bytes just read are forgotten.
    document.setFileURL(QUrl());
    QCOMPARE(document.fileInfo().fileSize(), quint64(0));
}

void TLMediaDocumentTest::documentNumbersDiffer()
{
    TLMediaDocument first;
    TLMediaDocument second;
    // Zero is not handed out as a number. Both documents are alive here, so the numbers must
    // differ between documents open at the same time.
    QVERIFY(first.documentID() != 0);
    QVERIFY(second.documentID() != 0);
    QVERIFY(first.documentID() != second.documentID());
    QVERIFY(first.addToOpenRecentList());
    QVERIFY(first.thumbnail());
}

void TLMediaDocumentTest::trashMovesOnlyASavedFile_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("trashed");
    QTest::newRow("saved file") << true << false << true;
    QTest::newRow("unsaved changes") << true << true << false;
    QTest::newRow("no file") << false << false << false;
}

void TLMediaDocumentTest::trashMovesOnlyASavedFile()
{
    QFETCH(bool, hasFile);
    QFETCH(bool, edited);
    QFETCH(bool, trashed);
    const QString path = makeFile(QStringLiteral("trash me.jpg"));
    // Made with new because a trashed document deletes itself; the spy notices when that happens.
    auto *document = new QuietDocument;
    QSignalSpy destroyed(document, &QObject::destroyed);
    if (hasFile)
        document->setFilePath(path);
    // Marks the document as edited without touching the file on disk.
    if (edited)
        document->updateChangeCount(platform::Document::ChangeDone);
    // True means that the document answers to this action name, not that the file was moved: the
    // refused rows get true as well.
    QVERIFY(document->performAction(QStringLiteral("moveFileToTrash:"), nullptr));

    // The document is still read here after a successful move. That works because its deletion
    // waits for the event loop, which does not run again until destroyed.wait below.
    QCOMPARE(QFileInfo::exists(path), !trashed);
    QCOMPARE(document->isClosed(), trashed);
    QCOMPARE(document->addToOpenRecentList(), !trashed);
    QCOMPARE(document->beeps, trashed ? 0 : 1);
    if (trashed) {
        // The home trash keeps the moved files in its files folder, here under the unchanged name,
        // space included.
        QVERIFY(QFileInfo::exists(platform::Trash::homeTrashPath() + QStringLiteral("/files/trash me.jpg")));
        QVERIFY(destroyed.wait(1000));
    } else {
        // After a refusal the document stays open and the file stays put, so the test clears both
        // away before the next row makes the same file again.
        delete document;
        QFile::remove(path);
    }
}

void TLMediaDocumentTest::revealAsksTheFileManager()
{
    FakeFileManager fileManager;
    platform::FileManager::setShared(&fileManager);
    const QString path = makeFile(QStringLiteral("shown.png"));
    QuietDocument document;
    // With no file there is nothing to show: the document beeps and the file manager is not asked.
    document.revealFileInFinder(nullptr);
    QCOMPARE(document.beeps, 1);
    QVERIFY(fileManager.shown.isEmpty());

    document.setFilePath(path);
    QVERIFY(document.performAction(QStringLiteral("revealFileInFinder:"), nullptr));
    platform::FileManager::setShared(nullptr);
    // Still the one beep from the first call; the successful one added none.
    QCOMPARE(document.beeps, 1);
    QCOMPARE(fileManager.shown, QStringList{path});
}

void TLMediaDocumentTest::menuNeedsAWindowOnThisWorkspace()
{
    const QString path = makeFile(QStringLiteral("menu.png"));
    TLMediaDocument document;
    platform::MenuItem trash(QStringLiteral("Move to Trash"), QStringLiteral("moveFileToTrash:"));
    platform::MenuItem reveal(QStringLiteral("Reveal"), QStringLiteral("revealFileInFinder:"));
    platform::MenuItem other(QStringLiteral("Other"), QStringLiteral("performZoom:"));

    // Without a window nothing the document answers is enabled.
    QVERIFY(!document.validateMenuItem(&other));
    // Having a window is enough for the unrelated item, while the trash and reveal items also need
    // a file. The window does not have to be shown.
    addWindow(document);
    QVERIFY(document.validateMenuItem(&other));
    QVERIFY(!document.validateMenuItem(&trash));
    QVERIFY(!document.validateMenuItem(&reveal));
    document.setFilePath(path);
    QVERIFY(document.validateMenuItem(&trash));
    QVERIFY(document.validateMenuItem(&reveal));
}

void TLMediaDocumentTest::undoAndRedoFollowWhatThereIsToUndo()
{
    TLMediaDocument document;
    addWindow(document);
    platform::MenuItem undo(QStringLiteral("Undo"), QStringLiteral("undo:"));
    platform::MenuItem redo(QStringLiteral("Redo"), QStringLiteral("redo:"));
    QVERIFY(!document.validateMenuItem(&undo));
    QVERIFY(!document.validateMenuItem(&redo));

    int changes = 0;
    // The registered step is not run in this test. Its presence alone enables Undo, while Redo
    // stays off because nothing has been undone.
    document.undoManager()->registerUndo(&document, [&changes] { --changes; });
    QVERIFY(document.validateMenuItem(&undo));
    QVERIFY(!document.validateMenuItem(&redo));
}

void TLMediaDocumentTest::lastWindowStateIsTakenOnceAWindowExists()
{
    // A window whose state the test sets.
    class WindowController : public TLDocumentWindowController
    {
    public:
        QVariantMap state;
        QVariantMap windowState() const override { return state; }
    };
    TLMediaDocument document;
    QVERIFY(document.lastWindowState().isNull());
    auto *controller = new WindowController;
    document.addWindowController(controller);
    // The controller's state is still an empty map. Null is the answer, and it is not remembered;
    // otherwise the state set next could not be picked up.
    QVERIFY(document.lastWindowState().isNull());

    controller->state = {{TLWindowStateZoomKey, 2.0}, {TLWindowStateRotationKey, 90}};
    // The first request that finds a state serializes and keeps it. The test reads it back through
    // TLWindowState, so it does not depend on the byte format.
    const QByteArray taken = document.lastWindowState();
    QCOMPARE(TLWindowState::windowStateFromSerializedData(taken),
             std::optional<QVariantMap>(controller->state));
    // Kept from then on, until replaced.
    controller->state = {{TLWindowStateZoomKey, 1.0}};
    QCOMPARE(document.lastWindowState(), taken);
    // The bytes are handed back as given, even though they are no serialized state.
    document.setLastWindowState(QByteArray("stored"));
    QCOMPARE(document.lastWindowState(), QByteArray("stored"));
}

void TLMediaDocumentTest::showingSuspendsScreenConstraining()
{
    // Records what the window was told while it was shown.
    class Window : public platform::Window, public TLScreenConstraining
    {
    public:
        QList<bool> suspended;
        bool suspendedWhileShown = false;
        void setSuspendConstrainingToScreen(bool suspend) override { suspended.append(suspend); }

    protected:
        void showEvent(QShowEvent *event) override
        {
            // True only if the window has been told to suspend exactly once and not yet to resume,
            // which pins the order: suspend, show, resume.
            suspendedWhileShown = suspended == QList<bool>{true};
            platform::Window::showEvent(event);
        }
    };
    TLMediaDocument document;
    auto *window = new Window;
    addWindow(document, window);
    document.showWindows();
    QVERIFY(window->isVisible());
    QVERIFY(window->suspendedWhileShown);
    // The complete record: one suspension and one release, so constraining is back in force once
    // showWindows returns.
    QCOMPARE(window->suspended, (QList<bool>{true, false}));
}
