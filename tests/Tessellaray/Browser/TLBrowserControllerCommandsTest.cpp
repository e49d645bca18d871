/*
 * Runs the browser controller's commands and judges them by what they leave behind: open image
 * documents, alert texts, a record written by a launched script, or paths caught by a fake file
 * manager. Panels and alerts are answered by responders that a test sets before it runs the
 * command. Tests that need files create g_folder first, as makePicture writes into it. After each
 * test cleanup closes the documents, takes the responders off and deletes the folder, so that the
 * next one starts without them.
 */
#include "tests/Tessellaray/Browser/TLBrowserControllerCommandsTest.h"

#include "Platform/Desktop/FileManager.h"
#include "Platform/Documents/OpenPanel.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Windows/Alert.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLMissingItemsPanelController.h"
#include "Tessellaray/Source/Commands/TLExternalViewerController.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "tests/Tessellaray/Browser/BrowserWindowFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using tl::test::browserWithPaths;
using tl::test::controllerOf;
using tl::test::select;

namespace {

// Held here and not as a local of the tests because a failing QVERIFY returns at once; cleanup
// still runs and frees it. Null while a test uses no files.
QTemporaryDir *g_folder = nullptr;

// Needs g_folder to be set. The data is PNG whatever suffix the name has, and the path is returned
// so that calls can stand directly in a list of browser paths.
QString makePicture(const QString &name)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = g_folder->filePath(name);
    picture.save(path, "PNG");
    return path;
}

// The names of the files of the open image documents, in the order they were opened.
QStringList openedImages()
{
    QStringList names;
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        if (qobject_cast<TLImageDocument *>(document))
            names.append(QFileInfo(document->filePath()).fileName());
    return names;
}

// Paths add up over the calls and are not cleared, so an unchanged list proves that a later
// command showed nothing.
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

} // namespace

void TLBrowserControllerCommandsTest::initTestCase()
{
    TLError::registerTexts();
    QVERIFY(TLDocumentController::sharedDocumentController());
    registerBrowserDocumentClass();
    registerImageDocumentClass();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

void TLBrowserControllerCommandsTest::cleanup()
{
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    for (platform::Document *document : documents->documents())
        document->close();
    TLMissingItemsPanelController::setTestResponder(nullptr);
    platform::Alert::setTestResponder(nullptr);
    platform::SavePanel::setTestRunner(nullptr);
    platform::FileManager::setShared(nullptr);
    // The preference goes back before the shared viewer controller is reset, so that one made
    // afterwards does not start from a test's list.
    TLPreferences::restoreDefaultValueForKey(ExternalViewers);
    TLExternalViewerController::resetSharedInstance();
    delete g_folder;
    g_folder = nullptr;
}

void TLBrowserControllerCommandsTest::openingHereOpensTheLastSelectedFirst()
{
    g_folder = new QTemporaryDir;
    TLBrowserDocument *browser =
        browserWithPaths({makePicture("1.png"), makePicture("2.png"), makePicture("3.png"), makePicture("4.png")});
    TLBrowserController *controller = controllerOf(browser);
    // Places 0, 1 and 3 are 1.png, 2.png and 4.png; they open from the last to the first.
    select(controller, {0, 1, 3});
    controller->openSelectionWithViewer(TLBrowserController::thisApplication);
    QCOMPARE(openedImages(), (QStringList{"4.png", "2.png", "1.png"}));
    // The item's state decides alone: the picture's own orientation stays out of it.
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        if (auto *image = qobject_cast<TLImageDocument *>(document))
            QVERIFY(!image->preservesEmbeddedOrientation());
}

// Each row gives the panel's answer, the files that open after it and whether the general alert
// follows. Cancelling ends the command without that alert.
void TLBrowserControllerCommandsTest::missingItemsAreNamedFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("notFoundAlert");

    QTest::newRow("cancel opens nothing") << int(TLMissingItemsPanelController::Cancel) << QStringList() << false;
    QTest::newRow("open the others") << int(TLMissingItemsPanelController::OpenOthers) << QStringList{"here.png"} << true;
}

void TLBrowserControllerCommandsTest::missingItemsAreNamedFirst()
{
    QFETCH(int, answer);
    QFETCH(QStringList, opened);
    QFETCH(bool, notFoundAlert);

    g_folder = new QTemporaryDir;
    const QString gone = makePicture("gone.png");
    TLBrowserController *controller = controllerOf(browserWithPaths({makePicture("here.png"), gone}));
    // Removed after the browser was built, so its item still refers to a file that is gone.
    QVERIFY(QFile::remove(gone));
    select(controller, {0, 1});

    QList<QVariantMap> named;
    TLMissingItemsPanelController::setTestResponder([&named, answer](const QList<QVariantMap> &rows) {
        named = rows;
        return answer;
    });
    QStringList alerts;
    // The texts are gathered in a list so that the comparison below fails on an extra alert as
    // well as on a wrong one.
    platform::Alert::setTestResponder([&alerts](platform::Alert &alert) {
        alerts.append(alert.messageText + QLatin1Char('|') + alert.informativeText);
        return platform::Alert::FirstButtonReturn;
    });
    controller->openSelection(nullptr);

    // If the panel was not asked, the list is empty, and this check ends the test before first()
    // is called on it.
    QCOMPARE(named.size(), 1);
    QCOMPARE(named.first().value(QStringLiteral("name")).toString(), QStringLiteral("gone.png"));
    QVERIFY(!named.first().value(QStringLiteral("thumbnail")).value<QImage>().isNull());
    QCOMPARE(openedImages(), opened);
    QCOMPARE(alerts, notFoundAlert ? QStringList{QStringLiteral("Not found|One or more items could not be opened "
                                                                "because the files they reference could not be found.")}
                                   : QStringList());
}

// The viewer is a shell script: a desktop entry names it for PNG and JPEG, and the preference
// lists that entry as the sole viewer. The script writes the paths it receives to a file, which
// shows what was handed over.
void TLBrowserControllerCommandsTest::externalViewerGetsOnlyItsKind()
{
    g_folder = new QTemporaryDir;
    const QString record = g_folder->filePath(QStringLiteral("opened"));
    const QString script = g_folder->filePath(QStringLiteral("viewer.sh"));
    QFile program(script);
    QVERIFY(program.open(QIODevice::WriteOnly));
    // Puts one argument on a line and appends, so a second launch would add to the record and not
    // replace it.
    program.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + record.toUtf8() + "\"\n");
    // Closing flushes the script and lets it be executed; Linux refuses to run a program file that
    // is open for writing.
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString applications =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    QDir().mkpath(applications);
    QFile entry(applications + QStringLiteral("/pictures-only.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Pictures\nExec=" + script.toUtf8() +
                " %f\nMimeType=image/png;image/jpeg;\n");
    entry.close();
    TLPreferences::setObject(
        QVariantList{QVariantMap{{QStringLiteral("identifier"), QStringLiteral("pictures-only.desktop")}}},
        ExternalViewers);
    TLExternalViewerController::resetSharedInstance();

    // Left empty, so nothing but the name can mark it as a movie.
    QFile movie(g_folder->filePath(QStringLiteral("clip.mov")));
    QVERIFY(movie.open(QIODevice::WriteOnly));
    movie.close();
    const QString picture = makePicture("a.png");
    TLBrowserController *controller = controllerOf(browserWithPaths({movie.fileName(), picture}));
    TLLogPanelController::sharedInstance()->clear();

    // The movie alone: passed over, nothing said.
    select(controller, {0});
    controller->openSelectionWithViewer(0);
    // Both: the picture goes to the viewer.
    select(controller, {0, 1});
    controller->openSelectionWithViewer(0);
    // The viewer is a separate process, so its record has to be waited for. The shell creates the
    // file before printf fills it; the further 200 ms leave time for the text and for a launch
    // that should not have come.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QTest::qWait(200);
    QFile opened(record);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(opened.readAll()), picture + QLatin1Char('\n'));
    // No viewer failure was logged (the thumbnail service, absent here, logs its own).
    for (const QVariantMap &logged : TLLogPanelController::sharedInstance()->entries()) {
        const QString message = logged.value(QStringLiteral("message")).toString();
        QVERIFY2(!message.contains(QStringLiteral("could not be started")), qPrintable(message));
    }
    QDir(applications).removeRecursively();
}

// The refusals come first: two selected items, even though one of the files exists, then a single
// item whose file is gone. A single item with a file is what reaches the file manager.
void TLBrowserControllerCommandsTest::revealShowsOneFileOnly()
{
    g_folder = new QTemporaryDir;
    FakeFileManager fileManager;
    platform::FileManager::setShared(&fileManager);
    const QString gone = makePicture("gone.png");
    const QString here = makePicture("here.png");
    TLBrowserController *controller = controllerOf(browserWithPaths({here, gone}));
    QVERIFY(QFile::remove(gone));

    select(controller, {0, 1});
    controller->revealFileInFinder(nullptr);
    QVERIFY(fileManager.shown.isEmpty());
    select(controller, {1});
    controller->revealFileInFinder(nullptr);
    QVERIFY(fileManager.shown.isEmpty());
    select(controller, {0});
    controller->revealFileInFinder(nullptr);
    QCOMPARE(fileManager.shown, QStringList{here});
    // Nothing selected and the browser never saved: nothing to show.
    select(controller, {});
    controller->revealFileInFinder(nullptr);
    QCOMPARE(fileManager.shown, QStringList{here});
}

// The paths need not lead to files, as selecting works on the items alone, so this test makes no
// folder.
void TLBrowserControllerCommandsTest::selectAllAndNone()
{
    TLBrowserController *controller =
        controllerOf(browserWithPaths({QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"), QStringLiteral("/c.jpg")}));
    controller->selectAll(nullptr);
    QCOMPARE(controller->selectedItems().size(), 3);
    QCOMPARE(controller->itemCountString(), QStringLiteral("3 of 3 items selected"));
    controller->selectNone(nullptr);
    QVERIFY(controller->selectedItems().isEmpty());
}

void TLBrowserControllerCommandsTest::addedFilesGoToTheEnd()
{
    g_folder = new QTemporaryDir;
    const QString first = makePicture("first.png");
    const QString added = makePicture("added.png");
    TLBrowserDocument *browser = browserWithPaths({first});
    TLBrowserController *controller = controllerOf(browser);
    QString prompt;
    // Plays the user: notes the button text, chooses the file and answers OK. Though set on
    // SavePanel, it also serves the panel that addFiles runs.
    platform::SavePanel::setTestRunner([&prompt, added](platform::SavePanel &panel) {
        prompt = panel.prompt;
        panel.choose({added});
        return int(platform::SavePanel::OK);
    });
    controller->addFiles(nullptr);
    // Polls, as the item may arrive after addFiles has returned.
    QTRY_COMPARE(controller->items().size(), 2);
    QCOMPARE(prompt, QStringLiteral("Add"));
    QCOMPARE(controller->itemsOrderedByIndex().last()->name(), QStringLiteral("added.png"));
}
