/*
 * Tests the services the program has installed, first by walking the service directory and then by
 * what some of them bring about. The directory test matches providers to the classes that
 * implement them. The other tests open a document or browser through the shared document
 * controller, act on its window controller, and check the outcome: the clipboard text, the movie
 * transport's state, or the order of a browser's items. Documents, clipboard and preferences
 * belong to the whole process, so each test sets up what it relies on and cleanup() closes the
 * documents.
 */
#include "tests/Tessellaray/Launch/TLProgramServicesTest.h"

#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersPanelController.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserToolsServices.h"
#include "Tessellaray/Source/BrowserTools/TLSharedPanels.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLCoreServices.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersService.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPanelService.h"
#include "Tessellaray/Source/Core/TLPopoverService.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLRecentItemsService.h"
#include "Tessellaray/Source/Core/TLSearchService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLServiceDirectory.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Core/TLSnapshotService.h"
#include "Tessellaray/Source/Image/TLImageActionNames.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Launch/TLProgramServices.h"
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsServices.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowServices.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "tests/Support/TestMovies.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QTest>

namespace {

// Returns the first window controller of the asked class, in document order, or null while there
// is none. Tests therefore poll it with QTRY_VERIFY before taking the pointer, and rely on
// cleanup() so that the first match is their own window.
template <class Controller>
Controller *openedController()
{
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents()) {
        for (platform::WindowController *controller : document->windowControllers()) {
            if (auto *found = qobject_cast<Controller *>(controller))
                return found;
        }
    }
    return nullptr;
}

bool writePicture(const QString &path, int width, int height)
{
    // QImage leaves new pixels uninitialised, so the picture is filled before it is saved. The
    // format is named outright and does not depend on the path's suffix.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return picture.save(path, "PNG");
}

} // namespace

void TLProgramServicesTest::initTestCase()
{
    // Without a valid folder, filePath() gives an empty path. A failure here makes Qt Test skip
    // the test functions of this class.
    QVERIFY(m_folder.isValid());
}

void TLProgramServicesTest::cleanup()
{
    // Runs after each test function, a failed one included, so a window left open is not found by
    // the next test's openedController().
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        document->close();
}

void TLProgramServicesTest::everyServiceIsInstalled()
{
    // Every service the program's code asks for, as that code itself enters them, not a list
    // kept here: one that a library starts asking for and nobody installs fails here.
    const QList<TLServiceDirectory::Entry> services = TLServiceDirectory::services();
    // An empty directory would let both loops of this test pass without checking anything.
    QVERIFY(!services.isEmpty());
    QList<const void *> providers;
    for (const TLServiceDirectory::Entry &service : services) {
        QVERIFY2(service.isInstalled(), service.name);
        // Kept in directory order, so that the comparison after the second installation can go by
        // index.
        providers.append(service.provider());
    }
    // Each by the library that implements it.
    QVERIFY(dynamic_cast<TLBrowserToolsServices *>(&TLService<TLBrowserService>::shared()));
    // The cast goes from the service's interface to the implementing class and gives null if
    // another class is installed, which fails the check.
    QVERIFY(dynamic_cast<TLRecentItemsServices *>(&TLService<TLRecentItemsService>::shared()));
    QVERIFY(dynamic_cast<TLSlideshowServices *>(&TLService<TLSlideshowService>::shared()));
    QVERIFY(dynamic_cast<TLSharedPanels *>(&TLService<TLPanelService>::shared()));
    QVERIFY(dynamic_cast<TLMetadataServices *>(&TLService<TLPopoverService>::shared()));
    QVERIFY(dynamic_cast<TLBrowserToolsServices *>(&TLService<TLSearchService>::shared()));
    QVERIFY(dynamic_cast<TLBrowserToolsServices *>(&TLService<TLSnapshotService>::shared()));
    QVERIFY(dynamic_cast<TLCoreServices *>(&TLService<TLDestinationFoldersService>::shared()));
    // A second installation keeps the providers there are.
    TLProgramServices::install();
    for (qsizetype index = 0; index < services.size(); ++index)
        QCOMPARE(services.at(index).provider(), providers.at(index));
}

void TLProgramServicesTest::copyMetadataCopiesTheMetadataText()
{
    const QString path = m_folder.filePath(QStringLiteral("copied.png"));
    QVERIFY(writePicture(path, 40, 30));
    TLDocumentController::sharedDocumentController()->openFiles({path});
    // The controller may appear only after openFiles() has returned; the macro runs the event loop
    // until it is found or the time runs out.
    QTRY_VERIFY(openedController<TLImageController>());
    TLImageController *controller = openedController<TLImageController>();
    // Cleared first, so that text copied earlier cannot pass for the result.
    QGuiApplication::clipboard()->clear();
    controller->performAction(TLImageAction::copyMetadata, nullptr);
    // The name, a blank line, then the rows of the picture's properties, not the name alone.
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    // More than three lines means the name, the blank line and at least two further lines. On
    // failure the text is shown on one line, joined with bars.
    QVERIFY2(lines.size() > 3, qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.at(0), QStringLiteral("copied.png"));
    QCOMPARE(lines.at(1), QString());
    // Leaves out the name and the blank line; trimming keeps rows of mere white space from
    // counting.
    QVERIFY(!lines.mid(2).join(QString()).trimmed().isEmpty());
}

void TLProgramServicesTest::sessionSwitchPausesPlayingMovies()
{
    const QString path = m_folder.filePath(QStringLiteral("playing.mp4"));
    QVERIFY(tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 60));
    TLDocumentController::sharedDocumentController()->openFiles({path});
    QTRY_VERIFY(openedController<TLMovieController>());
    TLMovieController *controller = openedController<TLMovieController>();
    controller->transport()->play(true);
    // The movie has to be seen playing first, or the last check would also pass for one that never
    // started.
    QTRY_VERIFY(controller->transport()->playing());
    TLApplication::sharedApplication()->sessionWillSwitchOut();
    QTRY_VERIFY(!controller->transport()->playing());
}

void TLProgramServicesTest::browsingFoldersIntoASortedBrowserKeepsItsSort()
{
    // Modification times that put the names out of order whichever way they are sorted.
    const QString folder = m_folder.filePath(QStringLiteral("walked"));
    QVERIFY(QDir().mkpath(folder));
    const QStringList names{QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")};
    // Matched to the names by index: a is two hours old, b three, c one. Oldest first gives b, a,
    // c and newest first c, a, b, so neither date order can be mistaken for a, b, c.
    const QList<int> hoursAgo{2, 3, 1};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (qsizetype index = 0; index < names.size(); ++index) {
        const QString path = folder + QLatin1Char('/') + names.at(index);
        QVERIFY(writePicture(path, 8, 8));
        QFile file(path);
        // setFileTime() needs an open file, and ReadWrite opens it without truncating the picture
        // just written.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(now.addSecs(-3600 * hoursAgo.at(index)), QFileDevice::FileModificationTime));
    }
    // The panel's own choice, which a sorted browser overrides: by modification date.
    TLPreferences::setObject(QVariantMap{{QStringLiteral("types"), 1}, {QStringLiteral("sorting"), 5}},
                             BrowseFolderOptions);
    auto *document = new TLBrowserDocument;
    TLDocumentController::sharedDocumentController()->addDocument(document);
    document->makeWindowControllers();
    document->showWindows();
    // value(0) gives null for an empty list, which the next check reports, where indexing would go
    // out of range.
    auto *browser = qobject_cast<TLBrowserController *>(document->windowControllers().value(0));
    QVERIFY(browser);
    // Set before the panel opens, because the panel is expected to refuse its own sorting as soon
    // as it is up.
    browser->arrangement()->setSortCriterion(1);

    // As a drop of the folder onto the browser window asks for it.
    TLService<TLBrowserService>::shared().runBrowseFoldersPanelForBrowser({folder}, {}, browser, 0);
    platform::Window *sheet = browser->window()->attachedSheet();
    QVERIFY(sheet);
    // A QPointer turns null if the controller is deleted, so the pointer cannot dangle once the
    // sheet is done with.
    QPointer<TLBrowseFoldersPanelController> panel =
        qobject_cast<TLBrowseFoldersPanelController *>(sheet->windowController());
    QVERIFY(panel);
    QVERIFY(!panel->allowsSorting());
    panel->ok();
    // Waits until the three pictures have arrived; the order is compared after that, on the full
    // list.
    QTRY_COMPARE(document->items().size(), names.size());
    QStringList stored;
    for (const TLBrowserItemPtr &item : document->itemsSortedByIndex())
        stored.append(item->name());
    // Walked in the browser's order, so its stored order is the one it shows.
    QCOMPARE(stored, names);
    // Adding the folder's items must leave the browser's own criterion as it was, not replace it
    // with the stored choice of 5.
    QCOMPARE(browser->arrangement()->sortCriterion(), 1);
}
