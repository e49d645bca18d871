/*
 * Tests how DocumentController picks a document class for a file, avoids opening a file twice,
 * runs the open command and asks about unsaved changes before quitting. Each test, and each table
 * row, gets a new controller and folder from init(), with four classes registered whose documents
 * carry the class name as object name. Panels and alerts are answered by callbacks instead of a
 * user. These callbacks capture locals of the test, so cleanup() removes them before anything
 * else.
 */
#include "tests/Platform/Documents/DocumentControllerTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/DocumentController.h"
#include "Platform/Documents/OpenPanel.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Types/TypeRegistry.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "tests/Platform/Documents/TestDocuments.h"

#include <QFile>
#include <QPointer>
#include <QTest>

using platform::DocumentController;
using platform::DocumentError;
using platform::Error;
using platform::TypeRegistry;

namespace {

// A text document that fails to read files holding "unreadable".
class PickyDocument : public TextDocument
{
public:
    // A refusal leaves error untouched, so the corrupt-file code that a row below expects has to
    // be supplied by the caller.
    bool readFromData(const QByteArray &data, const QString &type, Error *error) override
    {
        return !data.contains("unreadable") && TextDocument::readFromData(data, type, error);
    }
};

// Every factory makes the same kind of document; the object name is what lets a test see which
// registration was used. The name is captured by value because the factory outlives this call.
DocumentController::DocumentFactory factoryNamed(const QString &name)
{
    return [name] {
        auto *document = new PickyDocument;
        document->setObjectName(name);
        return document;
    };
}

} // namespace

void DocumentControllerTest::init()
{
    m_folder = new QTemporaryDir;
    QVERIFY(m_folder->isValid());
    m_controller = new DocumentController;
    // Constructing a controller makes it the shared one.
    QCOMPARE(DocumentController::shared(), m_controller);
    // The order of registration matters: the open panel test expects the types in this order.
    m_controller->registerDocumentClass(QStringLiteral("Browser"), {TypeRegistry::browserType},
                                        factoryNamed(QStringLiteral("Browser")));
    m_controller->registerDocumentClass(QStringLiteral("Image"), {TypeRegistry::imageType},
                                        factoryNamed(QStringLiteral("Image")));
    m_controller->registerDocumentClass(QStringLiteral("Movie"), {TypeRegistry::movieType},
                                        factoryNamed(QStringLiteral("Movie")));
    // An exact type beats an earlier class that reads it by conformance.
    m_controller->registerDocumentClass(QStringLiteral("Gif"), {TypeRegistry::gifType},
                                        factoryNamed(QStringLiteral("Gif")));
}

void DocumentControllerTest::cleanup()
{
    platform::SavePanel::setTestRunner(nullptr);
    platform::Alert::setTestResponder(nullptr);
    // Deletes whatever documents the test left open while the controller they are listed in still
    // exists.
    for (platform::Document *document : m_controller->documents())
        delete document;
    delete m_controller;
    delete m_folder;
}

// An empty documentClass means that opening must fail with errorCode; an empty name means that no
// file is written.
void DocumentControllerTest::typesGoToTheirClasses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("documentClass"); // empty: no document
    QTest::addColumn<qint64>("errorCode");
    // No class is registered for PNG itself, so the Image class must take it because PNG conforms
    // to the image type.
    QTest::newRow("png by conformance") << "a.png" << QByteArray("x") << "Image" << qint64(0);
    QTest::newRow("gif exact") << "a.gif" << QByteArray("x") << "Gif" << qint64(0);
    QTest::newRow("movie") << "a.mp4" << QByteArray("x") << "Movie" << qint64(0);
    QTest::newRow("browser") << "a.brsr" << QByteArray("x") << "Browser" << qint64(0);
    QTest::newRow("no class reads it")
        << "a.xyz" << QByteArray("x") << QString() << qint64(DocumentError::FileReadUnsupportedType);
    // The type has a class here but reading fails, which must be reported differently from a type
    // that no class reads.
    QTest::newRow("class cannot read it")
        << "b.png" << QByteArray("unreadable") << QString() << qint64(DocumentError::FileReadCorruptFile);
    QTest::newRow("missing") << QString() << QByteArray() << QString()
                             << qint64(DocumentError::FileReadNoSuchFile);
}

void DocumentControllerTest::typesGoToTheirClasses()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, documentClass);
    QFETCH(qint64, errorCode);
    // The missing file has a .png name, so its type is known and the failure can only be about the
    // file.
    const QString path = name.isEmpty() ? m_folder->filePath(QStringLiteral("gone.png"))
                                        : writeTestFile(m_folder->path(), name, content);
    QVERIFY(!path.isEmpty());
    Error error;
    platform::Document *document =
        m_controller->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false, &error);
    if (documentClass.isEmpty()) {
        // A failed open must leave no half-made document in the controller, and the error must
        // name the file.
        QCOMPARE(document, nullptr);
        QCOMPARE(error.code(), errorCode);
        QCOMPARE(error.filePath(), path);
        QCOMPARE(m_controller->documentCount(), 0);
        return;
    }
    QVERIFY(document);
    QCOMPARE(document->objectName(), documentClass);
    QCOMPARE(document->filePath(), path);
    QCOMPARE(document->fileType(), TypeRegistry::identifierForFile(path));
    // The cast is sound because each registered factory makes a PickyDocument, which is a
    // TextDocument.
    QCOMPARE(static_cast<TextDocument *>(document)->text, QString::fromLatin1(content));
    QCOMPARE(m_controller->documents(), QList<platform::Document *>{document});
}

// Opening a file that already has a document must return that document, however the path is
// spelled.
void DocumentControllerTest::openingAnOpenFileBringsItsDocument()
{
    const QString path = writeTestFile(m_folder->path(), QStringLiteral("once.png"), "x");
    Error error;
    platform::Document *first =
        m_controller->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false, &error);
    QVERIFY(first);
    // Cleans up to the same path as once.png. The folder "sub" does not exist, so the path must be
    // simplified as text; looking it up on disk would fail.
    const QString sameFile = m_folder->path() + QStringLiteral("/./sub/../once.png");
    QCOMPARE(m_controller->openDocumentWithContentsOfURL(QUrl::fromLocalFile(sameFile), false, &error),
             first);
    QCOMPARE(m_controller->documentForPath(sameFile), first);
    QCOMPARE(m_controller->documentCount(), 1);
    QCOMPARE(m_controller->documentForPath(m_folder->filePath(QStringLiteral("other.png"))), nullptr);
    // A closed document is no longer found.
    first->close();
    QCOMPARE(m_controller->documentForPath(path), nullptr);
}

// One good and one bad file are chosen together: the good one must open and the bad one must raise
// a single alert that names it.
void DocumentControllerTest::openCommandOpensChosenFilesAndReportsFailures()
{
    const QString good = writeTestFile(m_folder->path(), QStringLiteral("good.png"), "x");
    const QString bad = writeTestFile(m_folder->path(), QStringLiteral("bad.png"), "unreadable");
    QStringList allowed;
    // Both flags start at the opposite of the expected value, so the checks fail if the panel is
    // never run.
    bool textOffered = true;
    bool imageOffered = false;
    // Runs in place of the panel: records what it offers, then chooses both files.
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        allowed = panel.allowedFileTypes;
        // Neither this file nor photo.jpg exists; they are judged by name.
        textOffered = panel.isPathEnabled(m_folder->filePath(QStringLiteral("notes.xyz")));
        imageOffered = panel.isPathEnabled(m_folder->filePath(QStringLiteral("photo.jpg")));
        panel.choose({good, bad});
        return platform::SavePanel::OK;
    });
    QStringList shown;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        shown << alert.messageText;
        return platform::Alert::FirstButtonReturn;
    });
    m_controller->openDocument(nullptr);
    // The types of all registered classes, in order of registration.
    QCOMPARE(allowed, (QStringList{TypeRegistry::browserType, TypeRegistry::imageType,
                                   TypeRegistry::movieType, TypeRegistry::gifType}));
    QVERIFY(!textOffered);
    QVERIFY(imageOffered);
    QCOMPARE(m_controller->documentCount(), 1);
    QCOMPARE(m_controller->documents().first()->filePath(), good);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().contains(QStringLiteral("bad.png")));
}

// The rows pair a set of edited documents with scripted answers. With one edited document its own
// question comes straight away; with two, the review question comes first, so "two, reviewed and
// saved" needs three answers: Review, Save, Save.
void DocumentControllerTest::reviewBeforeQuittingAsksAboutEditedDocuments_data()
{
    // Two documents: "a" has a file, "b" is untitled (its save asks for a file). answers are
    // the buttons chosen, one per question asked: of one document Save 0, Cancel 1, Don't Save
    // 2; of the review of several Review Changes 0, Cancel 1, Discard Changes 2.
    QTest::addColumn<QString>("edited");
    // Also counts the questions: the test fails if answers are left over.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("panelChoosesFile");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<bool>("quits");
    QTest::addColumn<QString>("saved"); // the documents saved, by name
    QTest::newRow("nothing edited") << "" << QList<int>{} << true << false << true << "";
    QTest::newRow("one, saved") << "a" << QList<int>{0} << true << false << true << "a";
    QTest::newRow("one, cancelled") << "a" << QList<int>{1} << true << false << false << "";
    QTest::newRow("one, not saved") << "a" << QList<int>{2} << true << false << true << "";
    // The first 0 is Save; the second dismisses the alert about the failed save. The review then
    // stops, so quitting is off.
    QTest::newRow("one, its save fails") << "a" << QList<int>{0, 0} << true << true << false << "";
    QTest::newRow("untitled, saved through the panel") << "b" << QList<int>{0} << true << false << true << "b";
    // The document's question is answered with Save, but cancelling the panel that follows cancels
    // quitting as well.
    QTest::newRow("untitled, panel cancelled") << "b" << QList<int>{0} << false << false << false << "";
    QTest::newRow("two, cancelled") << "ab" << QList<int>{1} << true << false << false << "";
    QTest::newRow("two, discarded") << "ab" << QList<int>{2} << true << false << true << "";
    QTest::newRow("two, reviewed and saved") << "ab" << QList<int>{0, 0, 0} << true << false << true << "ab";
    QTest::newRow("two, one not saved, then cancelled")
        << "ab" << QList<int>{0, 2, 1} << true << false << false << "";
    // A save made before the cancel is kept. This row also fixes the order: "a", added first, is
    // asked about first.
    QTest::newRow("two, one saved, then cancelled") << "ab" << QList<int>{0, 0, 1} << true << false << false << "a";
}

void DocumentControllerTest::reviewBeforeQuittingAsksAboutEditedDocuments()
{
    QFETCH(QString, edited);
    QFETCH(QList<int>, answers);
    QFETCH(bool, panelChoosesFile);
    QFETCH(bool, writeFails);
    QFETCH(bool, quits);
    QFETCH(QString, saved);
    const QString pathA = writeTestFile(m_folder->path(), QStringLiteral("a.txt"), "a1");
    const QString pathB = m_folder->filePath(QStringLiteral("b.txt"));
    // When writeFails is set, "a" is the variant whose save fails, though it can still be read.
    TextDocument *a = writeFails ? new FailingTextDocument : new TextDocument;
    Error error;
    QVERIFY(a->initWithContentsOfURL(QUrl::fromLocalFile(pathA), QStringLiteral("public.plain-text"), &error));
    // Given a type and a name but no file, so saving it has to go through the panel.
    auto *b = new TextDocument;
    b->setFileType(QStringLiteral("public.plain-text"));
    b->setDisplayName(QStringLiteral("b"));
    m_controller->addDocument(a);
    m_controller->addDocument(b);
    if (edited.contains(u'a')) {
        // Changing the text does not mark the document as edited; the change count does.
        a->text = QStringLiteral("a2");
        a->updateChangeCount(platform::Document::ChangeDone);
    }
    if (edited.contains(u'b')) {
        b->text = QStringLiteral("b2");
        b->updateChangeCount(platform::Document::ChangeDone);
    }

    QStringList questions;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        questions << alert.messageText;
        // Takes the next scripted button, counted from the first. Once the script runs out it
        // answers Cancel, so an unexpected question ends the review, and a row that expects to
        // quit fails.
        return platform::Alert::FirstButtonReturn + (answers.isEmpty() ? 1 : answers.takeFirst());
    });
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        if (!panelChoosesFile)
            return int(platform::SavePanel::Cancel);
        panel.choose({pathB});
        return int(platform::SavePanel::OK);
    });
    QCOMPARE(m_controller->reviewUnsavedDocuments(), quits);
    QVERIFY2(answers.isEmpty(), "fewer questions than expected");
    // value(0) gives an empty string when no question was asked, so the check fails cleanly
    // instead of reading out of range.
    if (edited.size() > 1)
        QVERIFY(questions.value(0).contains(QStringLiteral("You have 2 documents with unsaved changes")));
    // Saved documents are written and clean; the others keep their changes and stay open.
    QCOMPARE(!a->isDocumentEdited(), saved.contains(u'a') || !edited.contains(u'a'));
    QCOMPARE(!b->isDocumentEdited(), saved.contains(u'b') || !edited.contains(u'b'));
    QFile fileA(pathA);
    QVERIFY(fileA.open(QIODevice::ReadOnly));
    // The file on disk is the real proof: "a2" if saved, otherwise the "a1" it was created with.
    QCOMPARE(fileA.readAll(), saved.contains(u'a') ? QByteArray("a2") : QByteArray("a1"));
    // "b" has a file only if it was saved, since the test itself never creates one.
    QCOMPARE(QFile::exists(pathB), saved.contains(u'b'));
    // The review asks and saves but closes nothing, even when quitting may go ahead.
    QCOMPARE(m_controller->documentCount(), 2);
}

// Two edited documents with windows must be asked about in window order, front first, and not in
// the order they were added.
void DocumentControllerTest::reviewAsksFrontWindowFirst()
{
    // The documents own their controllers, which own the windows.
    QList<QPointer<platform::Window>> windows;
    QList<platform::Document *> documents;
    // "back" is added to the controller first, so the order of adding is the reverse of the order
    // expected below.
    for (const QString &name : {QStringLiteral("back"), QStringLiteral("front")}) {
        auto *document = new TextDocument;
        document->setDisplayName(name);
        auto *window = new platform::Window;
        document->addWindowController(new platform::WindowController(window));
        document->updateChangeCount(platform::Document::ChangeDone);
        m_controller->addDocument(document);
        documents << document;
        windows << window;
    }
    // Shown back to front: the last one shown is in front.
    windows.at(0)->makeKeyAndOrderFront();
    windows.at(1)->makeKeyAndOrderFront();
    QCOMPARE(m_controller->editedDocuments(), (QList<platform::Document *>{documents.at(1), documents.at(0)}));

    QStringList asked;
    // The key window at the moment of each question. It has to be noted inside the callback, since
    // the review moves on afterwards.
    QList<platform::Window *> keyWhenAsked;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        asked << alert.messageText;
        keyWhenAsked << platform::Application::shared()->keyWindow();
        // Review, then Don't Save for each.
        return platform::Alert::FirstButtonReturn + (asked.size() == 1 ? 0 : 2);
    });
    QVERIFY(m_controller->reviewUnsavedDocuments());
    // The review question plus one per document, so the document questions are at 1 and 2.
    QCOMPARE(asked.size(), 3);
    QVERIFY(asked.at(1).contains(QStringLiteral("“front”")));
    QVERIFY(asked.at(2).contains(QStringLiteral("“back”")));
    // Each question is asked with its document's window in front.
    QCOMPARE(keyWhenAsked.at(1), windows.at(1).data());
    // The back window started behind the other, so the review must have brought it forward before
    // asking.
    QCOMPARE(keyWhenAsked.at(2), windows.at(0).data());
}
