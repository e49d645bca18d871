/*
 * These tests drive a document through saving, failing to save, reverting, undoing, titling its
 * windows and closing, and compare the result with real files. init() gives each test and each
 * data row a fresh temporary folder, and cleanup() deletes it. Save panels and alerts are not
 * shown: lambdas installed through static setters answer them, so cleanup() also has to take these
 * out again. An edit is made by assigning the text and then reporting it, either by
 * updateChangeCount() or through an undo group.
 */
#include "tests/Platform/Documents/DocumentTest.h"

#include "Platform/Documents/SavePanel.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Types/TypeRegistry.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "tests/Platform/Documents/TestDocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

using platform::Document;
using platform::Error;

namespace {

// A file that can't be opened gives the same empty result as an empty file. The tests compare with
// non-empty bytes, so both cases fail the comparison.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Nothing but the named files in the folder: no temporary file is left behind.
QStringList entries(const QString &folder)
{
    // Hidden files are listed because a leftover temporary file may start with a dot. Folders are
    // not listed, and the names come sorted, so an expected list must be in name order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

void DocumentTest::init()
{
    m_folder = new QTemporaryDir;
    // When a check in init() fails, Qt Test passes over the test function, so the tests can use
    // the folder without looking again.
    QVERIFY(m_folder->isValid());
}

void DocumentTest::cleanup()
{
    // Both hooks are static and outlive the test that set them, while their lambdas refer to that
    // test's locals. Left in place, they could be called by the next test after those locals are
    // gone. cleanup() also runs when a check ended the test early.
    platform::SavePanel::setTestRunner(nullptr);
    platform::Alert::setTestResponder(nullptr);
    // Deleting the object removes the folder on disk with all it holds, which needs the folder to
    // be writable again.
    delete m_folder;
    m_folder = nullptr;
}

void DocumentTest::saveOperationsReplaceTheTargetInOneStep_data()
{
    // The enum travels as an int, so it needs no metatype of its own; the test casts it back for
    // saveToURL().
    QTest::addColumn<int>("operation");
    // Whether the document moves over to the target: its path, its type and its unedited state all
    // follow this one flag.
    QTest::addColumn<bool>("takesTheFile");
    QTest::newRow("save as") << int(Document::SaveAsOperation) << true;
    QTest::newRow("save to") << int(Document::SaveToOperation) << false;
}

void DocumentTest::saveOperationsReplaceTheTargetInOneStep()
{
    QFETCH(int, operation);
    QFETCH(bool, takesTheFile);
    const QString original = writeTestFile(m_folder->path(), QStringLiteral("original.txt"), "old text");
    TextDocument document;
    Error error;
    QVERIFY(document.initWithContentsOfURL(QUrl::fromLocalFile(original), QStringLiteral("public.plain-text"),
                                           &error));
    QCOMPARE(document.text, QStringLiteral("old text"));
    document.text = QStringLiteral("new text");
    // The first load leaves nothing to save, so the edit is reported by hand. Otherwise the edited
    // state below could not tell the two operations apart.
    document.updateChangeCount(Document::ChangeDone);

    // The target exists: it is replaced, not appended to.
    const QString target =
        writeTestFile(m_folder->path(), QStringLiteral("target.txt"), "a longer text that was there before");
    // The type differs from the one the file was opened with, which lets the test see whether the
    // document takes over the type along with the path.
    QVERIFY(document.saveToURL(QUrl::fromLocalFile(target), QStringLiteral("public.utf8-plain-text"),
                               Document::SaveOperationType(operation), &error));
    // The old content was longer than the eight bytes written, so a save that overwrote without
    // truncating would leave a tail here.
    QCOMPARE(contents(target), QByteArray("new text"));
    QCOMPARE(contents(original), QByteArray("old text"));
    QCOMPARE(entries(m_folder->path()),
             (QStringList{QStringLiteral("original.txt"), QStringLiteral("target.txt")}));
    QCOMPARE(document.filePath() == target, takesTheFile);
    QCOMPARE(document.fileType() == QStringLiteral("public.utf8-plain-text"), takesTheFile);
    // After "save to", the document's own file still has the old text, so the document must stay
    // edited. After "save as", its file is the one just written.
    QCOMPARE(document.isDocumentEdited(), !takesTheFile);

    // A plain Save of the document's own file.
    document.text = QStringLiteral("third");
    // The file written here depends on the row: target.txt after "save as", original.txt after
    // "save to". Both must end up unedited.
    QVERIFY(document.saveToURL(document.fileURL(), document.fileType(), Document::SaveOperation, &error));
    QCOMPARE(contents(document.filePath()), QByteArray("third"));
    QVERIFY(!document.isDocumentEdited());
}

void DocumentTest::failedSaveLeavesTheOldFile_data()
{
    // The string is a key that the test compares literally, and the prefix "midway" selects the
    // failing writer. A new row needs a matching branch, or it runs an ordinary save that
    // succeeds.
    QTest::addColumn<QString>("failure");
    QTest::newRow("writer fails midway, with its error") << QStringLiteral("midway");
    QTest::newRow("writer fails midway, without an error") << QStringLiteral("midway silent");
    QTest::newRow("writer fails midway, naming the file it wrote") << QStringLiteral("midway standard");
    QTest::newRow("a folder is in the file's place") << QStringLiteral("folder in place");
    QTest::newRow("the folder does not exist") << QStringLiteral("no folder");
    QTest::newRow("read-only folder") << QStringLiteral("read-only");
}

void DocumentTest::failedSaveLeavesTheOldFile()
{
    QFETCH(QString, failure);
    const QString original = writeTestFile(m_folder->path(), QStringLiteral("keep.txt"), "precious");
    // By default the save goes onto the existing file, so a writer that stops midway has something
    // to destroy.
    QString target = original;
    FailingTextDocument failing;
    failing.giveError = failure != QStringLiteral("midway silent");
    if (failure == QStringLiteral("midway standard"))
        failing.message.clear();
    TextDocument plain;
    Document *document =
        failure.startsWith(QStringLiteral("midway")) ? static_cast<TextDocument *>(&failing) : &plain;
    // The downcast is valid because both candidates are text documents; the base pointer alone
    // gives no access to the text.
    static_cast<TextDocument *>(document)->text = QStringLiteral("replacement text");

    if (failure == QStringLiteral("folder in place")) {
        target = m_folder->filePath(QStringLiteral("busy"));
        // The subfolder makes the target a folder that isn't empty, so renaming a finished file
        // onto it has to fail at the very last step.
        QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
    } else if (failure == QStringLiteral("no folder")) {
        target = m_folder->filePath(QStringLiteral("missing/keep.txt"));
    } else if (failure == QStringLiteral("read-only")) {
        // Permission bits do not hold root back, so the save would succeed and the row would prove
        // nothing.
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        // Only the folder loses its write bit; the bits of keep.txt are not touched. The save has
        // to fail because no new file can be made beside the target, not because the target itself
        // is protected.
        QVERIFY(QFile::setPermissions(m_folder->path(), QFile::ReadOwner | QFile::ExeOwner));
    }

    // The expected warning has to be announced before the save. Qt Test also fails the test if the
    // warning never comes, so only the row that reaches the rename announces it.
    if (failure == QStringLiteral("folder in place"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("rename failed")));
    Error error;
    const bool saved = document->saveToURL(QUrl::fromLocalFile(target), QStringLiteral("public.plain-text"),
                                           Document::SaveAsOperation, &error);
    // Write access comes back before the first check. A failing check returns at once, and
    // cleanup() could not empty a read-only folder.
    QFile::setPermissions(m_folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QVERIFY(!error.isNull());
    // This covers the silent writer too: even when it gives no error, the caller must get one with
    // a text to show.
    QVERIFY(!error.localizedDescription().isEmpty());
    if (failure == QStringLiteral("midway"))
        QCOMPARE(error.localizedDescription(), QStringLiteral("disk full"));
    // The writer's file is a hidden one beside the target: the error names the target.
    if (failure == QStringLiteral("midway standard")) {
        QCOMPARE(error.localizedDescription(), QString::fromUtf8("The file “keep.txt” couldn't be saved."));
        QCOMPARE(error.filePath(), original);
    }
    else if (failure == QStringLiteral("read-only"))
        QCOMPARE(error.code(), qint64(platform::DocumentError::FileWriteNoPermission));
    // The reason, not only the failure.
    else if (failure == QStringLiteral("no folder"))
        QCOMPARE(error.localizedDescription(),
                 QString::fromUtf8("The file “keep.txt” couldn't be saved because the folder “%1” doesn't exist.")
                     .arg(m_folder->filePath(QStringLiteral("missing"))));
    // The old bytes must be intact in each row, including those where the target was another path.
    QCOMPARE(contents(original), QByteArray("precious"));
    QStringList expected{QStringLiteral("keep.txt")};
    // The "busy" folder does not show up here because only files are listed. What would show is a
    // half-written file left beside the target.
    QCOMPARE(entries(m_folder->path()), expected);
    if (failure == QStringLiteral("folder in place"))
        QVERIFY(entries(target).isEmpty());
    // The document keeps what it had.
    QVERIFY(document->fileURL().isEmpty());
}

void DocumentTest::replacingKeepsPermissionsAttributesAndLinks()
{
    const QString real = writeTestFile(m_folder->path(), QStringLiteral("real.txt"), "before");
    // Owner read and write plus group read differs from the usual mode of a new file, so a
    // replacement made with default permissions would be noticed.
    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Support depends on the file system that holds the temporary folder. Without it only the
    // attribute checks drop out; the link and permission checks still run.
    const bool attributes = platform::ExtendedAttributes::isSupported(real);
    if (attributes)
        QVERIFY(platform::ExtendedAttributes::write(
            real, QStringLiteral("com.tessellaray.Tessellaray.Rating"), "4"));
    const QString link = m_folder->filePath(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(real, link));

    TextDocument document;
    document.text = QStringLiteral("after");
    Error error;
    // The save is given the link's path. Renaming a new file onto that path would replace the link
    // and leave real.txt with "before", so the link has to be followed first.
    QVERIFY(document.saveToURL(QUrl::fromLocalFile(link), QStringLiteral("public.plain-text"),
                               Document::SaveAsOperation, &error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contents(real), QByteArray("after"));
    // Qt also reports the current user's rights as separate flags. They are masked out because
    // only the owner and group bits were set above.
    QCOMPARE(QFile::permissions(real) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // A lost attribute reads as "none" and so fails the comparison with "4".
    if (attributes)
        QCOMPARE(
            platform::ExtendedAttributes::read(real, QStringLiteral("com.tessellaray.Tessellaray.Rating"))
                .value_or("none"),
            QByteArray("4"));
}

void DocumentTest::revertReadsTheFileAgain()
{
    const QString path = writeTestFile(m_folder->path(), QStringLiteral("revert.txt"), "saved");
    TextDocument document;
    Error error;
    QVERIFY(document.initWithContentsOfURL(QUrl::fromLocalFile(path), QStringLiteral("public.plain-text"),
                                           &error));
    // The group is opened and closed by hand, so the edit counts as soon as the group ends, with
    // no event loop running.
    document.undoManager()->setGroupsByEvent(false);
    document.undoManager()->beginUndoGrouping();
    document.text = QStringLiteral("edited");
    document.undoManager()->registerUndo(nullptr, [&document] { document.text = QStringLiteral("saved"); });
    // Closing the outermost group is what marks the document edited; this test makes no
    // updateChangeCount() call for it.
    document.undoManager()->endUndoGrouping();
    QVERIFY(document.isDocumentEdited());

    // Asked first; Cancel keeps the edit.
    QStringList asked;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        asked << alert.messageText;
        // The list already holds the current question. The first time its size is 1 and the second
        // button, Cancel, is returned; the second time it is 2 and the offset 0 gives the first
        // button.
        return platform::Alert::FirstButtonReturn + (asked.size() == 1 ? 1 : 0);
    });
    document.revertDocumentToSaved(nullptr);
    QCOMPARE(document.text, QStringLiteral("edited"));
    document.revertDocumentToSaved(nullptr);
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked.first().contains(QStringLiteral("revert.txt")));
    QCOMPARE(document.text, QStringLiteral("saved"));
    QVERIFY(!document.isDocumentEdited());
    // The undo steps describe edits to text that the revert replaced, so they must go with it.
    QVERIFY(!document.undoManager()->canUndo());

    // A file that went away: the document stays as it is and says why.
    QVERIFY(QFile::remove(path));
    document.text = QStringLiteral("kept");
    // This call goes past the question and straight to the reading, which must fail without
    // touching the text first.
    QVERIFY(!document.revertToContentsOfURL(document.fileURL(), document.fileType(), &error));
    QCOMPARE(error.code(), qint64(platform::DocumentError::FileReadNoSuchFile));
    QCOMPARE(document.text, QStringLiteral("kept"));
}

void DocumentTest::changeCountFollowsTheUndoManager()
{
    TextDocument document;
    platform::UndoManager *undo = document.undoManager();
    undo->setGroupsByEvent(false);
    // An action that registers itself again, so every undo has its redo.
    std::function<void()> flip = [&] { undo->registerUndo(nullptr, flip); };
    auto edit = [&](const QString &name) {
        undo->beginUndoGrouping();
        undo->beginUndoGrouping();
        flip();
        undo->endUndoGrouping();
        // The literal 0 means edit() may be called only while the count is 0. In a lambda a failed
        // comparison leaves just the lambda, though the test is still marked as failed.
        QCOMPARE(document.changeCount(), 0); // a nested group is not a change yet
        undo->setActionName(name);
        undo->endUndoGrouping();
    };
    edit(QStringLiteral("Add Items"));
    QCOMPARE(document.changeCount(), 1);
    // Bookkeeping with registration off is no change.
    undo->disableUndoRegistration();
    undo->beginUndoGrouping();
    undo->registerUndo(nullptr, [] {});
    undo->endUndoGrouping();
    undo->enableUndoRegistration();
    QCOMPARE(document.changeCount(), 1);

    // Saved, then undone past the save point and redone back to it.
    document.updateChangeCount(Document::ChangeCleared);
    // From here the count runs: cleared to 0, moved off 0 by the undo, back to 0 by the redo, 1
    // after "Move Items", 0 after its undo, and 1 after the last redo.
    undo->undo();
    QVERIFY(document.isDocumentEdited());
    undo->redo();
    QVERIFY(!document.isDocumentEdited());
    edit(QStringLiteral("Move Items"));
    QCOMPARE(document.changeCount(), 1);
    undo->undo();
    QCOMPARE(document.changeCount(), 0);

    // The document answers Undo and Redo with the step's name.
    platform::MenuItem undoItem(QString(), QStringLiteral("undo:"));
    platform::MenuItem redoItem(QString(), QStringLiteral("redo:"));
    // At this point "Add Items" is next to undo and "Move Items" next to redo. Validating the item
    // is what writes the step's name into its title.
    QVERIFY(document.validateMenuItem(&undoItem));
    QCOMPARE(undoItem.title(), QStringLiteral("Undo Add Items"));
    QVERIFY(document.validateMenuItem(&redoItem));
    QCOMPARE(redoItem.title(), QStringLiteral("Redo Move Items"));
    // The action is given by name, as a menu would send it, and has to reach the same undo
    // manager.
    QVERIFY(document.performAction(QStringLiteral("redo:"), nullptr));
    QCOMPARE(document.changeCount(), 1);
}

void DocumentTest::windowTitleShowsNameAndEditedState()
{
    TextDocument document;
    auto *window = new platform::Window;
    auto *controller = new platform::WindowController(window);
    document.addWindowController(controller);
    QCOMPARE(window->title(), QStringLiteral("Untitled"));
    document.setFilePath(m_folder->filePath(QStringLiteral("named.txt")));
    QCOMPARE(window->title(), QStringLiteral("named.txt"));
    document.updateChangeCount(Document::ChangeDone);
    QVERIFY(window->isDocumentEdited());
    QVERIFY(window->isWindowModified());
    // The edited state is carried by the window's flags, so the title text must not change with
    // it.
    QCOMPARE(window->title(), QStringLiteral("named.txt"));
    // A display name set explicitly wins over the file's name.
    document.setDisplayName(QStringLiteral("Snapshot"));
    QCOMPARE(window->title(), QStringLiteral("Snapshot"));
    document.updateChangeCount(Document::ChangeUndone);
    QVERIFY(!window->isDocumentEdited());
    QCOMPARE(window->windowTitle(), QStringLiteral("Snapshot"));

    // A controller taken out of the document keeps its window and is no longer owned by it.
    document.removeWindowController(controller);
    QVERIFY(document.windowControllers().isEmpty());
    QCOMPARE(controller->document(), nullptr);
    QCOMPARE(controller->parent(), nullptr);
    QCOMPARE(controller->window(), window);
    // The removal left the controller without a parent, so the test now owns it and has to delete
    // it.
    delete controller;
}

void DocumentTest::untitledSaveRunsThePanelAndTakesItsType()
{
    class TwoTypeDocument : public TextDocument
    {
    public:
        QStringList writableTypesForSaveOperation(SaveOperationType) const override
        {
            // JPEG comes first while the test picks a .png file. The saved type can therefore only
            // come from the chosen name, not from the first type offered.
            return {platform::TypeRegistry::jpegType, QStringLiteral("public.png")};
        }
    };
    TwoTypeDocument document;
    document.text = QStringLiteral("pixels");
    document.setDisplayName(QStringLiteral("Pasted"));

    QStringList offered;
    QString proposed;
    // The runner reads this variable by reference, so one runner cancels the first save and
    // accepts the second.
    int answer = platform::SavePanel::Cancel;
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        offered = panel.allowedFileTypes;
        proposed = panel.nameFieldStringValue;
        // A file is chosen even when the answer is Cancel, which checks that the answer decides
        // and not the presence of a path.
        panel.choose({m_folder->filePath(QStringLiteral("page.png"))});
        return answer;
    });
    QVERIFY(!document.saveDocumentWithOperation(Document::SaveOperation));
    QCOMPARE(offered, (QStringList{platform::TypeRegistry::jpegType, QStringLiteral("public.png")}));
    QCOMPARE(proposed, QStringLiteral("Pasted"));
    QVERIFY(entries(m_folder->path()).isEmpty());

    answer = platform::SavePanel::OK;
    // A plain save still runs the panel, because the cancelled attempt left the document without a
    // file.
    QVERIFY(document.saveDocumentWithOperation(Document::SaveOperation));
    QCOMPARE(document.filePath(), m_folder->filePath(QStringLiteral("page.png")));
    QCOMPARE(document.fileType(), QStringLiteral("public.png"));
    QCOMPARE(contents(document.filePath()), QByteArray("pixels"));
}

void DocumentTest::closingAnEditedDocumentAsksToSave()
{
    const QString path = writeTestFile(m_folder->path(), QStringLiteral("close.txt"), "v1");
    TextDocument document;
    Error error;
    QVERIFY(document.initWithContentsOfURL(QUrl::fromLocalFile(path), QStringLiteral("public.plain-text"),
                                           &error));
    // No responder is installed yet; an unedited document has to agree to close without an alert.
    QVERIFY(document.canCloseDocument()); // unedited: nothing to ask
    document.text = QStringLiteral("v2");
    document.updateChangeCount(Document::ChangeDone);
    // An offset from the first button, read by the responder on each call: 1 is Cancel, 0 is Save.
    int button = 1; // Cancel
    platform::Alert::setTestResponder(
        [&](platform::Alert &) { return platform::Alert::FirstButtonReturn + button; });
    QVERIFY(!document.canCloseDocument());
    QCOMPARE(contents(path), QByteArray("v1"));
    button = 0; // Save
    // The document already has a path, so Save writes there without a panel, and closing is
    // allowed only after that.
    QVERIFY(document.canCloseDocument());
    QCOMPARE(contents(path), QByteArray("v2"));
    QVERIFY(!document.isDocumentEdited());
}
