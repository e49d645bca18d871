#include "tests/Platform/Documents/DocumentControllerTest.h"

#include "Platform/Documents/DocumentController.h"
#include "Platform/Documents/OpenPanel.h"
#include "Platform/Types/TypeRegistry.h"
#include "Platform/Windows/Alert.h"
#include "tests/Platform/Documents/TestDocuments.h"

#include <QFile>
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
    bool readFromData(const QByteArray &data, const QString &type, Error *error) override
    {
        return !data.contains("unreadable") && TextDocument::readFromData(data, type, error);
    }
};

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
    QCOMPARE(DocumentController::shared(), m_controller);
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
    for (platform::Document *document : m_controller->documents())
        delete document;
    delete m_controller;
    delete m_folder;
}

void DocumentControllerTest::typesGoToTheirClasses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("documentClass"); // empty: no document
    QTest::addColumn<qint64>("errorCode");
    QTest::newRow("png by conformance") << "a.png" << QByteArray("x") << "Image" << qint64(0);
    QTest::newRow("gif exact") << "a.gif" << QByteArray("x") << "Gif" << qint64(0);
    QTest::newRow("movie") << "a.mp4" << QByteArray("x") << "Movie" << qint64(0);
    QTest::newRow("browser") << "a.brsr" << QByteArray("x") << "Browser" << qint64(0);
    QTest::newRow("no class reads it")
        << "a.xyz" << QByteArray("x") << QString() << qint64(DocumentError::FileReadUnsupportedType);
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
    const QString path = name.isEmpty() ? m_folder->filePath(QStringLiteral("gone.png"))
                                        : writeTestFile(m_folder->path(), name, content);
    QVERIFY(!path.isEmpty());
    Error error;
    platform::Document *document =
        m_controller->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false, &error);
    if (documentClass.isEmpty()) {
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
    QCOMPARE(static_cast<TextDocument *>(document)->text, QString::fromLatin1(content));
    QCOMPARE(m_controller->documents(), QList<platform::Document *>{document});
}

void DocumentControllerTest::openingAnOpenFileBringsItsDocument()
{
    const QString path = writeTestFile(m_folder->path(), QStringLiteral("once.png"), "x");
    Error error;
    platform::Document *first =
        m_controller->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false, &error);
    QVERIFY(first);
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

void DocumentControllerTest::openCommandOpensChosenFilesAndReportsFailures()
{
    const QString good = writeTestFile(m_folder->path(), QStringLiteral("good.png"), "x");
    const QString bad = writeTestFile(m_folder->path(), QStringLiteral("bad.png"), "unreadable");
    QStringList allowed;
    bool textOffered = true;
    bool imageOffered = false;
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        allowed = panel.allowedFileTypes;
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
    QCOMPARE(allowed, (QStringList{TypeRegistry::browserType, TypeRegistry::imageType,
                                   TypeRegistry::movieType, TypeRegistry::gifType}));
    QVERIFY(!textOffered);
    QVERIFY(imageOffered);
    QCOMPARE(m_controller->documentCount(), 1);
    QCOMPARE(m_controller->documents().first()->filePath(), good);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().contains(QStringLiteral("bad.png")));
}
