/*
 * Hands files and folders to TLApplication and TLServiceHandler and checks which documents,
 * browsers, panels and slideshows come of it. The application and the document controller are
 * shared by all tests, so init lays out a fresh temporary folder and cleanup undoes the settings a
 * test made. Rows in the _data functions use names relative to that folder, and path and paths
 * turn them into full paths. RegisteredTestClasses supplies the documents and OpeningCollaborators
 * records the requests to the services. Some work is finished by the event loop after the call
 * returns, so those tests check first that nothing has happened yet and then wait with the QTRY
 * macros.
 */
#include "tests/Tessellaray/Core/TLApplicationOpeningTest.h"

#include "Platform/Application/SingleInstance.h"
#include "Platform/Values/PropertyList.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLServiceHandler.h"
#include "tests/Tessellaray/Core/FileFixtures.h"
#include "tests/Tessellaray/Core/OpeningFixtures.h"

#include <QTest>
#include <QWidget>

using tl::test::makeFile;

namespace {

TLDocumentController *controller()
{
    return TLDocumentController::sharedDocumentController();
}

} // namespace

// Works only between init and cleanup, while m_folder exists. The name need not belong to an
// existing file; "gone.jpg" is used for one that is missing.
QString TLApplicationOpeningTest::path(const QString &name) const
{
    return m_folder->filePath(name);
}

// Keeps the order of the names, which matters where whole lists are compared.
QStringList TLApplicationOpeningTest::paths(const QStringList &names) const
{
    QStringList result;
    for (const QString &name : names)
        result.append(path(name));
    return result;
}

// Qt Test calls this before every test function and again before every data row, so a test may
// delete files without harming the next one.
void TLApplicationOpeningTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    writeImage(path(QStringLiteral("a.jpg")));
    writeImage(path(QStringLiteral("b.png")));
    makeFile(path(QStringLiteral("notes.txt")), "hello");
    // Holds just the default "x". That is enough because TestDocument accepts a file without
    // looking at its contents.
    makeFile(path(QStringLiteral("show.brsr")));
    writeImage(path(QStringLiteral("holiday/c.jpg")));
    QDir().mkpath(path(QStringLiteral("holiday/deeper")));
    writeImage(path(QStringLiteral("holiday/deeper/d.jpg")));
    // The search text lives in the shared application, so text left by an earlier test would
    // otherwise still be there.
    TLApplication::sharedApplication()->setSearchString(QString());
}

// Runs after a failed test too, so a check that ends a test early still leaves the application
// ready for the next.
void TLApplicationOpeningTest::cleanup()
{
    auto *app = TLApplication::sharedApplication();
    // The opener set in serviceActions refers to a local variable of that test, which no longer
    // exists here; calling it later would write to dead memory.
    app->setOpener({});
    app->setLaunchedWithPaths(false);
    // Deletes the temporary folder with its contents.
    m_folder.reset();
}

void TLApplicationOpeningTest::openRequestKeepsSearchTextOfSingleFile()
{
    // Its destructor closes the documents at the end of the test, also when a failed check returns
    // early.
    RegisteredTestClasses classes;
    auto *app = TLApplication::sharedApplication();
    const QString a = path(QStringLiteral("a.jpg"));
    const QString b = path(QStringLiteral("b.png"));

    app->applicationOpenFiles({a}, QStringLiteral("sun"));
    QCOMPARE(app->searchString(), QStringLiteral("sun"));
    // The document comes a moment later, after the request has returned, and uses the text up.
    QCOMPARE(controller()->documentCount(), 0);
    QTRY_COMPARE(controller()->documentCount(), 1);
    QVERIFY(app->searchString().isEmpty());

    // With two files the text "sun" must be ignored: the earlier "left over" stays in place right
    // after the request.
    app->setSearchString(QStringLiteral("left over"));
    app->applicationOpenFiles({a, b}, QStringLiteral("sun"));
    QCOMPARE(app->searchString(), QStringLiteral("left over"));
    // The document for a.jpg is still open from the first request, so the count rises from 1 to 2,
    // not to 3.
    QTRY_COMPARE(controller()->documentCount(), 2);
    app->applicationOpenFiles({b});
    // A single file without search text must leave a null string; isNull tells that from a merely
    // empty one.
    QVERIFY(app->searchString().isNull());
}

void TLApplicationOpeningTest::canOpenFilesAtPaths_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("canOpen");
    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("text") << QStringList{"notes.txt"} << false;
    QTest::newRow("missing") << QStringList{"gone.jpg"} << false;
    // One usable file is enough; the text file beside it doesn't turn the answer to false.
    QTest::newRow("text and image") << QStringList{"notes.txt", "a.jpg"} << true;
    QTest::newRow("folder") << QStringList{"holiday"} << true;
}

void TLApplicationOpeningTest::canOpenFilesAtPaths()
{
    QFETCH(QStringList, names);
    QFETCH(bool, canOpen);
    QCOMPARE(TLApplication::sharedApplication()->canOpenFilesAtPaths(paths(names)), canOpen);
}

void TLApplicationOpeningTest::browse_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("panelFolders");
    QTest::addColumn<QStringList>("panelFiles"); // or the browser's files
    // One folder among the names sends the whole request to the panel: the images go along as
    // files, the text file is dropped and no browser is made.
    QTest::newRow("folder with images")
        << QStringList{"a.jpg", "holiday", "notes.txt", "b.png"} << QStringList{"browseFolders"}
        << QStringList{"holiday"} << QStringList{"a.jpg", "b.png"};
    // Without a folder a browser is made straight away. Its files keep the order given, b.png
    // before a.jpg, and the notes show it taken out of the recent items before it is sorted.
    QTest::newRow("images and text") << QStringList{"b.png", "notes.txt", "a.jpg"}
                                     << QStringList{"prepareThumbnails", "browser", "leftHistory",
                                                    "sort 2 ascending"}
                                     << QStringList() << QStringList{"b.png", "a.jpg"};
    QTest::newRow("nothing usable") << QStringList{"notes.txt", "gone.jpg"} << QStringList() << QStringList()
                                    << QStringList();
}

void TLApplicationOpeningTest::browse()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, panelFolders);
    QFETCH(QStringList, panelFiles);
    RegisteredTestClasses classes;
    OpeningCollaborators collaborators;

    TLApplication::sharedApplication()->browseFilesAtPaths(paths(names));

    // Comparing the whole list checks the order and also that no other noted request was made.
    QCOMPARE(collaborators.calls, calls);
    // Only the folder row names panel folders; in the row with a browser, panelFiles holds the
    // browser's files, compared further down.
    if (!panelFolders.isEmpty()) {
        QCOMPARE(collaborators.panelFolders, paths(panelFolders));
        QCOMPARE(collaborators.panelFiles, paths(panelFiles));
    }
    if (collaborators.browsers.isEmpty())
        return;
    // The browser service receives its files as variants, so the expected paths are put into the
    // same form. The comparison also shows that one browser was asked for, not one per file.
    QVariantList files;
    for (const QString &file : paths(panelFiles))
        files.append(file);
    QCOMPARE(collaborators.browserFiles, QList<QVariantList>{files});
    platform::Document *browser = collaborators.browsers.first();
    // Unlike the browsers of a slideshow, this one must be in the document controller's list, and
    // be the only one there.
    QCOMPARE(controller()->documents(), QList<platform::Document *>{browser});
    // Shown a moment later.
    QVERIFY(!browser->windowForSheet()->isVisible());
    QTRY_VERIFY(browser->windowForSheet()->isVisible());
}

void TLApplicationOpeningTest::slideshow_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("calls"); // once the request has been handed on
    QTest::addColumn<QStringList>("inserted");
    // This browser file is opened as a document of the registered browser class, so neither
    // "legacy" nor "browser" is noted before the show starts.
    QTest::newRow("browser file") << QStringList{"show.brsr"} << false << QStringList{"slideshow"}
                                  << QStringList();
    // A folder by itself leads to the panel, with no browser made and no show started.
    QTest::newRow("folder alone") << QStringList{"holiday"} << false << QStringList{"startSlideshowPanel"}
                                  << QStringList();
    // The folder's own files follow the image, not those of its subfolders.
    QTest::newRow("folder and image")
        << QStringList{"holiday", "a.jpg", "notes.txt"} << false
        << QStringList{"browser", "insert at 1", "slideshow"} << QStringList{"holiday/c.jpg"};
    // While a show runs, even a usable image must lead to no request.
    QTest::newRow("slideshow running") << QStringList{"a.jpg"} << true << QStringList() << QStringList();
    QTest::newRow("nothing usable") << QStringList{"notes.txt"} << false << QStringList() << QStringList();
}

void TLApplicationOpeningTest::slideshow()
{
    QFETCH(QStringList, names);
    QFETCH(bool, running);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, inserted);
    // Registered so that show.brsr can be opened as a TestDocument; the default classes don't
    // include the browser's.
    RegisteredTestClasses classes({TLDocumentTypes::browserDocumentClass});
    OpeningCollaborators collaborators;
    collaborators.slideshowRunning = running;

    TLApplication::sharedApplication()->displayFilesAtPathsInSlideshow(paths(names));

    // The list is searched for a whole entry, so "startSlideshowPanel" doesn't match and goes to
    // the other branch.
    if (calls.contains(QStringLiteral("slideshow"))) {
        QVERIFY(!collaborators.calls.contains(QStringLiteral("slideshow")));
        // A folder's files come from a walk on a worker, after the call has returned.
        QVERIFY(collaborators.inserted.isEmpty());
        QTRY_COMPARE(collaborators.calls, calls);
        QCOMPARE(collaborators.slideshowBrowsers.size(), 1);
        // The browsers belong to the slideshow, not to the document controller.
        QCOMPARE(controller()->documentCount(), 0);
    } else {
        // There is no later event to wait for here. The pause gives an unwanted request time to
        // appear before the lists are compared.
        QTest::qWait(150);
        QCOMPARE(collaborators.calls, calls);
    }
    // The row that expects the panel names nothing but a folder, so all its names must arrive as
    // panel folders.
    if (calls.contains(QStringLiteral("startSlideshowPanel")))
        QCOMPARE(collaborators.panelFolders, paths(names));
    // Each inserted record is a map. Only its "path" is compared, in order, so d.jpg from the
    // subfolder would make the lists differ.
    QStringList insertedPaths;
    for (const QVariantMap &record : std::as_const(collaborators.inserted))
        insertedPaths.append(record.value(QStringLiteral("path")).toString());
    QCOMPARE(insertedPaths, paths(inserted));
    // The folder's files must go into the same browser that the show then receives.
    if (!inserted.isEmpty())
        QCOMPARE(collaborators.insertedInto, collaborators.slideshowBrowsers.first());
    // The test stands in for the slideshow as owner of these browsers. Those also listed in the
    // collaborators' `owned` become null there, so they are not deleted again.
    for (platform::Document *browser : std::as_const(collaborators.slideshowBrowsers))
        delete browser;
}

void TLApplicationOpeningTest::serviceActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("modal");
    // Opening goes through the opener, so the paths show up in `opened` and the collaborators hear
    // nothing.
    QTest::newRow("open") << "open" << QStringList{"a.jpg", "b.png"} << true << QStringList()
                          << QStringList{"a.jpg", "b.png"} << false;
    QTest::newRow("browse") << "browse" << QStringList{"holiday"} << true << QStringList{"browseFolders"}
                            << QStringList() << false;
    QTest::newRow("slideshow") << "slideshow" << QStringList{"holiday"} << true
                               << QStringList{"startSlideshowPanel"} << QStringList() << false;
    // A known action with no paths still counts as handled, though nothing is asked of anyone.
    QTest::newRow("no paths") << "browse" << QStringList() << true << QStringList() << QStringList() << false;
    // An unknown action is the one case here that answers false.
    QTest::newRow("unknown") << "print" << QStringList{"a.jpg"} << false << QStringList() << QStringList()
                             << false;
    // Handled by refusing: nothing may start inside a modal panel or a folder walk.
    QTest::newRow("browse while modal") << "browse" << QStringList{"holiday"} << true << QStringList()
                                        << QStringList() << true;
    QTest::newRow("open while modal") << "open" << QStringList{"a.jpg"} << true << QStringList() << QStringList()
                                      << true;
}

void TLApplicationOpeningTest::serviceActions()
{
    QFETCH(QString, action);
    QFETCH(QStringList, names);
    QFETCH(bool, handled);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, opened);
    QFETCH(bool, modal);
    OpeningCollaborators collaborators;
    QStringList received;
    // The paths of every call are gathered in one list, so it doesn't matter whether they come
    // together or one at a time.
    TLApplication::sharedApplication()->setOpener(
        [&received](const QStringList &given) { received += given; });
    QWidget panel;
    if (modal) {
        // Set before showing, because Qt doesn't apply a change of modality to a window that is
        // already visible. The panel goes at the end of the function, and the modal state with it.
        panel.setWindowModality(Qt::ApplicationModal);
        panel.show();
    }

    TLServiceHandler services;
    QCOMPARE(services.performService(action, paths(names)), handled);

    // Compared without waiting, so the requests must have been made by the time performService
    // returns.
    QCOMPARE(collaborators.calls, calls);
    QCOMPARE(received, paths(opened));
}

void TLApplicationOpeningTest::documentWindowsComeBackAtLaunch_data()
{
    QTest::addColumn<bool>("launchedWithPaths");
    QTest::addColumn<bool>("fileGone");
    QTest::addColumn<bool>("reopened");
    // Windows come back only when both conditions hold: the program was not started with files,
    // and the file still exists. The other rows break one condition each.
    QTest::newRow("plain launch") << false << false << true;
    QTest::newRow("started with files") << true << false << false;
    QTest::newRow("file gone") << false << true << false;
}

void TLApplicationOpeningTest::documentWindowsComeBackAtLaunch()
{
    QFETCH(bool, launchedWithPaths);
    QFETCH(bool, fileGone);
    QFETCH(bool, reopened);
    RegisteredTestClasses classes;
    auto *app = TLApplication::sharedApplication();
    const QString file = path(QStringLiteral("a.jpg"));
    controller()->openFiles({file});
    // The cast gives null both when no document is open for the path and when it is of another
    // type; either way the check stops the test.
    auto *document = dynamic_cast<TestDocument *>(controller()->documentForPath(file));
    QVERIFY(document);
    const QVariantMap state{{QStringLiteral("zoom"), 2.0}};
    // The window controller reports this as its windowState, so it must be set before the
    // application saves.
    document->recorder()->stateToSave = state;
    const platform::Rect frame = document->windowForSheet()->frame();

    // Quit, then launch again.
    app->saveRestorableState();
    // Closing comes after saving, so the window was still open when its state was recorded. The
    // frame and state were copied earlier because `document` can't be used from here on.
    document->close();
    // Deletes the closed document now, so that the one found after restoring can't be the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The file is removed only after saving, so the saved state still refers to it and restoring
    // has to cope with its absence.
    if (fileGone)
        QVERIFY(QFile::remove(file));
    app->setLaunchedWithPaths(launchedWithPaths);
    // Forgets the document from the first opening, so the count below covers the restored ones
    // alone.
    TestDocument::made.clear();
    app->restoreWindows();

    auto *restored = dynamic_cast<TestDocument *>(controller()->documentForPath(file));
    QCOMPARE(restored != nullptr, reopened);
    // Catches a document that was made but didn't stay open, which documentForPath alone would
    // miss.
    QCOMPARE(TestDocument::made.size(), reopened ? 1 : 0);
    if (!restored)
        return;
    QVERIFY(restored->windowForSheet()->isVisible());
    QCOMPARE(restored->windowForSheet()->frame(), frame);
    // The list must hold the saved state exactly once: a zoom of 2.0 that was not applied, or was
    // applied twice, fails here.
    QCOMPARE(restored->recorder()->appliedStates, QList<QVariantMap>{state});
}
