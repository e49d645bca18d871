/*
 * Drives the shared document controller through opening, closing and menu requests on files
 * written to a temporary folder, and checks which documents, log entries and collaborator calls
 * result. The controller, application, log panel, preferences and clipboard are shared by the
 * whole process, so init() and cleanup() reset part of that state and tests that change
 * preferences put them back themselves. A test that opens files first builds a
 * RegisteredTestClasses, so the controller has classes to create; OpeningCollaborators records the
 * calls made around an open, in order. Checks made right after a call rely on synchronous
 * behaviour, while the QTRY checks run the event loop until the result arrives.
 */
#include "tests/Tessellaray/Core/TLDocumentControllerOpeningTest.h"

#include "Platform/Desktop/LauncherBadge.h"
#include "Platform/Documents/SavePanel.h"
#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Menus/MenuItem.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "tests/Tessellaray/Core/FileFixtures.h"
#include "tests/Tessellaray/Core/OpeningFixtures.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <limits>

using tl::test::makeFile;

namespace {

TLDocumentController *controller()
{
    return TLDocumentController::sharedDocumentController();
}

// Gathers the message texts in the order the log panel returns its entries, so tests can compare
// the whole list and catch extra messages as well as absent ones.
QStringList logMessages()
{
    QStringList messages;
    for (const QVariantMap &entry : TLLogPanelController::sharedInstance()->entries())
        messages.append(entry.value(QStringLiteral("message")).toString());
    return messages;
}

// Gives null both when the path has no open document and when the document found is not a
// TestDocument. Several callers dereference the result at once, so the file must have been opened
// before.
TestDocument *openDocument(const QString &path)
{
    return dynamic_cast<TestDocument *>(controller()->documentForPath(path));
}

} // namespace

QString TLDocumentControllerOpeningTest::path(const QString &name) const
{
    return m_folder->filePath(name);
}

// Gives the test a fresh folder, so the same file names can be used again by another test. The log
// is emptied because tests compare its exact content, and the search string because opening files
// can consume it or put it into a document's state.
void TLDocumentControllerOpeningTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    TLLogPanelController::sharedInstance()->clear();
    TLApplication::sharedApplication()->setSearchString(QString());
}

// Runs after a failed test too. The panel runner has to go because tests install lambdas that
// capture their locals by reference, and those locals are gone by now. Resetting m_folder deletes
// the folder with its files, so it comes last.
void TLDocumentControllerOpeningTest::cleanup()
{
    TLLogPanelController::hide();
    TLLogPanelController::sharedInstance()->clear();
    platform::SavePanel::setTestRunner(nullptr);
    QGuiApplication::clipboard()->clear();
    m_folder.reset();
}

void TLDocumentControllerOpeningTest::typesGoToTheirClasses_data()
{
    QTest::addColumn<QString>("name");       // ending in "/": a folder
    QTest::addColumn<QByteArray>("content"); // null: a picture in the name's format; none made for "missing"
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("documentClass");
    const QString image = TLDocumentTypes::imageDocumentClass;
    const QString movie = TLDocumentTypes::movieDocumentClass;
    const QString browser = TLDocumentTypes::browserDocumentClass;
    // With null content the test writes a real picture in the format of the name, so here name and
    // content agree.
    QTest::newRow("JPEG") << "a.jpg" << QByteArray() << "public.jpeg" << image;
    QTest::newRow("PNG named as JPEG goes by content") << "b.jpg" << pngData() << "public.png" << image;
    // The frame count decides between this row and the next: one frame yields the type
    // com.compuserve.gif and the image class, three frames yield the plain type "gif" and the
    // movie class.
    QTest::newRow("GIF of one image") << "c.gif" << gifWithFrames(1) << "com.compuserve.gif" << image;
    QTest::newRow("animated GIF") << "d.gif" << gifWithFrames(3) << "gif" << movie;
    // The bytes are no real movie, so the extension alone has to settle the type, and it comes
    // back with its capitals kept: "MP4".
    QTest::newRow("movie by extension") << "e.MP4" << QByteArray("movie") << "MP4" << movie;
    QTest::newRow("browser") << "f.brsr" << QByteArray("x") << TLOpenTypes::browserType << browser;
    QTest::newRow("slideshow browser") << "g.sshw" << QByteArray("x") << TLOpenTypes::browserType << browser;
    // A folder has a type whose class is the image class, yet opening one does not create an image
    // document; openFiles sends folders to the browse panel instead.
    QTest::newRow("folder") << "pictures/" << QByteArray() << TLDocumentTypes::folderType << image;
    // An empty expected type means that the file is not recognised; the class column is then not
    // compared.
    QTest::newRow("text") << "h.txt" << QByteArray("hello") << QString() << QString();
    QTest::newRow("missing") << "missing" << QByteArray() << QString() << QString();
}

void TLDocumentControllerOpeningTest::typesGoToTheirClasses()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, type);
    QFETCH(QString, documentClass);
    const QString file = path(name);
    // The slash is tested first because the folder row has null content as well and would
    // otherwise be written as a picture.
    if (name.endsWith(QLatin1Char('/')))
        QVERIFY(QDir().mkpath(file));
    else if (!content.isNull())
        makeFile(file, content);
    else if (name != QLatin1String("missing"))
        writeImage(file);
    const QString found = controller()->typeForContentsOfURL(QUrl::fromLocalFile(file), nullptr);
    QCOMPARE(found, type);
    if (!found.isEmpty())
        QCOMPARE(controller()->documentClassForType(found), documentClass);
}

// Two codes are told apart: UnknownFormat when nothing can read the content, and CouldNotOpen when
// the type is known but no class is registered for it.
void TLDocumentControllerOpeningTest::failuresNameTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readerFails");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("no reader") << "notes.txt" << QByteArray("hello") << false << int(TLError::UnknownFormat)
                               << "doesn't understand";
    // Null content makes a valid PNG, so the failure comes from the document's own refusal to
    // read, and it is reported just like a file without a reader.
    QTest::newRow("reader refuses") << "photo.png" << QByteArray() << true << int(TLError::UnknownFormat)
                                    << "doesn't understand";
    QTest::newRow("browser class not there yet")
        << "catalog.brsr" << QByteArray("x") << false << int(TLError::CouldNotOpen) << "can't open this kind";
    // Content in the older form must end in the same error as the row above while the browser
    // class is unregistered.
    QTest::newRow("older browser file, class not there yet")
        << "old.brsr" << QByteArray("RSRB....") << false << int(TLError::CouldNotOpen)
        << "can't open this kind";
}

void TLDocumentControllerOpeningTest::failuresNameTheFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, readerFails);
    QFETCH(int, code);
    QFETCH(QString, text);
    RegisteredTestClasses classes;
    // The flag is static because the test never holds the document: the controller creates it, and
    // the flag must be set before that happens.
    TestDocument::failReading = readerFails;
    const QString file = content.isNull() ? writeImage(path(name)) : makeFile(path(name), content);
    platform::Error error;
    // A failed open shows in two ways that belong together: a null document and a filled-in error.
    QVERIFY(!controller()->makeDocumentWithContentsOfURL(QUrl::fromLocalFile(file), &error));
    QCOMPARE(error.domain(), TLError::domain());
    QCOMPARE(error.code(), code);
    QVERIFY2(error.localizedDescription().contains(text), qPrintable(error.localizedDescription()));
    // Several files can be opened in one request, so the message has to say which of them failed.
    QVERIFY(error.localizedDescription().contains(name));
}

// Registers the browser class, which the failing rows above go without, so the older file can be
// read. The recorded calls must be exactly one "legacy", which rules out a second conversion or
// any other recorded collaborator call.
void TLDocumentControllerOpeningTest::olderBrowserFileIsConverted()
{
    RegisteredTestClasses classes({TLDocumentTypes::browserDocumentClass});
    OpeningCollaborators collaborators;
    const QString file = makeFile(path(QStringLiteral("old.sshw")), QByteArray("sNAP....."));
    platform::Error error;
    QVERIFY(controller()->makeDocumentWithContentsOfURL(QUrl::fromLocalFile(file), &error));
    QCOMPARE(collaborators.calls, QStringList{QStringLiteral("legacy")});
}

void TLDocumentControllerOpeningTest::openFilesRoutesAndSetsFoldersAside()
{
    RegisteredTestClasses classes;
    OpeningCollaborators collaborators;
    const QString folder = path(QStringLiteral("holiday"));
    QDir().mkpath(folder);
    // Mixes the cases in one request: two images, a folder, a two-frame GIF that counts as a
    // movie, and a browser file whose class is not registered. The folder stands second, so its
    // being handled last cannot come from its position.
    const QStringList paths{writeImage(path(QStringLiteral("one.jpg"))), folder,
                            makeFile(path(QStringLiteral("clip.gif")), gifWithFrames(2)),
                            makeFile(path(QStringLiteral("catalog.brsr"))),
                            writeImage(path(QStringLiteral("two.png")))};

    controller()->openFiles(paths);

    // Documents come in the order of the paths: one.jpg, clip.gif, two.png. The browser file
    // between the last two makes none and does not stop the file after it.
    QCOMPARE(TestDocument::made,
             (QStringList{TLDocumentTypes::imageDocumentClass, TLDocumentTypes::movieDocumentClass,
                          TLDocumentTypes::imageDocumentClass}));
    for (const QString &file : {paths[0], paths[2], paths[4]}) {
        TestDocument *document = openDocument(file);
        QVERIFY(document);
        QVERIFY(document->windowForSheet()->isVisible());
        // No state was remembered for these files, so the controller must not apply even an empty
        // one.
        QVERIFY(document->recorder()->appliedStates.isEmpty());
    }
    // The folder goes alone, once, after every file.
    QCOMPARE(collaborators.calls.count(QStringLiteral("browseFolders")), 1);
    QCOMPARE(collaborators.calls.last(), QStringLiteral("browseFolders"));
    // The panel receives the folder alone; the files of the same request are not passed on to it.
    QCOMPARE(collaborators.panelFolders, QStringList{folder});
    QVERIFY(collaborators.panelFiles.isEmpty());
    // One message for five paths: the browser file failed, while the folder and the opened files
    // log nothing.
    const QStringList messages = logMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(QStringLiteral("catalog.brsr")));
    // The log window appears by way of the event loop, so its visibility is awaited rather than
    // checked at once.
    QTRY_VERIFY(TLLogPanelController::sharedInstance()->window()->isVisible());
}

// Follows preparation through its stages: a direct call to prepareToOpen, a request to the
// application that prepares first and opens later, the limit on how many paths are examined, and
// the case where nothing prepares. The map is cleared between stages because a class preparing
// twice within one stage counts as a failure.
void TLDocumentControllerOpeningTest::classesPrepareWhileTheOpenWaits()
{
    RegisteredTestClasses classes;
    OpeningCollaborators collaborators;
    QMap<QString, QStringList> prepared;
    for (const QString &name : classes.names) {
        // The name is captured by value because the loop variable ends with its pass, and the map
        // by reference so that the test sees what was recorded. The check inside leaves just this
        // lambda when it fails.
        controller()->setOpeningPreparation(name, [&prepared, name](const QStringList &paths) {
            QVERIFY(!prepared.contains(name));
            prepared.insert(name, paths);
        });
    }
    // The shared controller would keep lambdas that refer to the local map after the test. The
    // guard removes them even when a check returns early, and being declared after the map and the
    // classes, it runs before either is destroyed.
    const auto unprepared = qScopeGuard([&classes] {
        for (const QString &name : classes.names)
            controller()->setOpeningPreparation(name, {});
    });
    const QString folder = path(QStringLiteral("holiday"));
    QDir().mkpath(folder);
    const QString first = makeFile(path(QStringLiteral("a.mp4")), "movie");
    const QString second = makeFile(path(QStringLiteral("b.mov")), "movie");

    // A folder is browsed, not read by the class its type names; each class prepares once,
    // for its own files.
    QVERIFY(controller()->prepareToOpen({folder, first, path(QStringLiteral("missing")), second}));
    QCOMPARE(prepared, (QMap<QString, QStringList>{{TLDocumentTypes::movieDocumentClass, {first, second}}}));

    // Asked to open files, the program prepares at once and opens them after its wait.
    prepared.clear();
    const QString picture = writeImage(path(QStringLiteral("c.png")));
    TLApplication::sharedApplication()->applicationOpenFiles({picture, first});
    QCOMPARE(prepared, (QMap<QString, QStringList>{{TLDocumentTypes::imageDocumentClass, {picture}},
                                                   {TLDocumentTypes::movieDocumentClass, {first}}}));
    // At this point preparation has run, but no document exists yet; both documents appear later,
    // in the order of the request.
    QVERIFY(TestDocument::made.isEmpty());
    QTRY_COMPARE(TestDocument::made,
                 (QStringList{TLDocumentTypes::imageDocumentClass, TLDocumentTypes::movieDocumentClass}));

    // Only the first eight paths are looked at.
    prepared.clear();
    // The list holds the same picture eight times and a movie in ninth place. The movie class
    // therefore prepares nothing, and the eight equal paths arrive as eight entries, without
    // duplicates being dropped.
    QStringList many;
    for (int i = 0; i < 8; ++i)
        many.append(picture);
    controller()->prepareToOpen(many + QStringList{first});
    QCOMPARE(prepared, (QMap<QString, QStringList>{{TLDocumentTypes::imageDocumentClass, many}}));

    // Without a class that prepares there is nothing to wait for: the files open on the next
    // turn of the event loop, still never before the request returns.
    controller()->setOpeningPreparation(TLDocumentTypes::imageDocumentClass, {});
    prepared.clear();
    const QString another = writeImage(path(QStringLiteral("d.png")));
    // The movie class still has its preparation, but neither a folder nor a PNG belongs to it, so
    // the answer is false.
    QVERIFY(!controller()->prepareToOpen({folder, another}));
    // The documents from the earlier request are still listed, so the list is emptied before the
    // new open is checked.
    TestDocument::made.clear();
    TLApplication::sharedApplication()->applicationOpenFiles({another});
    QVERIFY(TestDocument::made.isEmpty());
    // A single pass over the pending events must be enough; a QTRY check here would also accept a
    // longer wait.
    QCoreApplication::processEvents();
    QCOMPARE(TestDocument::made, QStringList{TLDocumentTypes::imageDocumentClass});
    QVERIFY(prepared.isEmpty());

    // Now the movie class loses its preparation as well, so even a movie file gives false. The
    // guard repeats this removal at the end, which changes nothing.
    for (const QString &name : classes.names)
        controller()->setOpeningPreparation(name, {});
    prepared.clear();
    QVERIFY(!controller()->prepareToOpen({second}));
    QVERIFY(prepared.isEmpty());
}

// Opening a file that is already open must reuse its document. The remembered zoom makes a wrong
// reload visible: it is applied at the first open and must not be applied again at the second.
void TLDocumentControllerOpeningTest::openFileComesForwardWithoutSecondDocument()
{
    RegisteredTestClasses classes;
    OpeningCollaborators collaborators;
    collaborators.rememberedState = QVariantMap{{QStringLiteral("zoom"), 2.0}};
    const QString first = writeImage(path(QStringLiteral("first.png")));
    const QString second = writeImage(path(QStringLiteral("second.png")));
    controller()->openFiles({first, second});
    TestDocument *firstDocument = openDocument(first);
    QVERIFY(firstDocument);
    // Waits until the second window is active; otherwise the final check on the first window could
    // pass without it ever having come forward.
    QTRY_VERIFY(openDocument(second)->windowForSheet()->isActiveWindow());

    controller()->openFiles({first});

    QCOMPARE(TestDocument::made.size(), 2);
    QCOMPARE(controller()->documentCount(), 2);
    // Still one applied state after two requests for the file, so the zoom a person may have
    // changed since is not overwritten.
    QCOMPARE(firstDocument->recorder()->appliedStates.size(), 1);
    QTRY_VERIFY(firstDocument->windowForSheet()->isActiveWindow());
}

// Four remembered entries go in and only zoom reaches the document. The three keys starting with
// "tlb" are taken out before the state is applied, and the comparison of the whole map would show
// any that slipped through.
void TLDocumentControllerOpeningTest::rememberedStateKeepsDefaultToolbar()
{
    RegisteredTestClasses classes;
    OpeningCollaborators collaborators;
    collaborators.rememberedState = QVariantMap{{QStringLiteral("tlbv"), false},
                                                {QStringLiteral("tlbm"), 2},
                                                {QStringLiteral("tlbs"), 1},
                                                {QStringLiteral("zoom"), 2.0}};
    const QString file = writeImage(path(QStringLiteral("remembered.jpg")));
    controller()->openFiles({file});
    QCOMPARE(openDocument(file)->recorder()->appliedStates,
             (QList<QVariantMap>{QVariantMap{{QStringLiteral("zoom"), 2.0}}}));
}

// Two outcomes vary by row: whether the search text enters the first file's state, and whether the
// application keeps it. One file uses the text up, even when the file has no use for it; two files
// leave it in place.
void TLDocumentControllerOpeningTest::searchTextGoesToSingleBrowser_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QVariant>("stateSearch"); // of the first file; invalid: no search in the state
    QTest::addColumn<QString>("searchAfter");
    QTest::newRow("single browser") << QStringList{"trip.brsr"} << "beach" << QVariant("beach") << QString();
    // The file's own name contains "beach", so the browser opens unfiltered, yet the application's
    // search string is still cleared.
    QTest::newRow("name holds the text")
        << QStringList{"beach trip.brsr"} << "beach" << QVariant() << QString();
    // "Beach" does not contain "beach" when case counts, so the search is handed over, unlike in
    // the row above.
    QTest::newRow("case counts") << QStringList{"Beach.brsr"} << "beach" << QVariant("beach") << QString();
    QTest::newRow("single image") << QStringList{"trip.png"} << "beach" << QVariant() << QString();
    QTest::newRow("two browsers") << QStringList{"a.brsr", "b.brsr"} << "beach" << QVariant() << "beach";
}

void TLDocumentControllerOpeningTest::searchTextGoesToSingleBrowser()
{
    QFETCH(QStringList, names);
    QFETCH(QString, searchText);
    QFETCH(QVariant, stateSearch);
    QFETCH(QString, searchAfter);
    RegisteredTestClasses classes(
        {TLDocumentTypes::imageDocumentClass, TLDocumentTypes::browserDocumentClass});
    OpeningCollaborators collaborators;
    QStringList paths;
    for (const QString &name : names)
        paths.append(name.endsWith(QLatin1String(".png")) ? writeImage(path(name)) : makeFile(path(name)));
    auto *app = TLApplication::sharedApplication();
    app->setSearchString(searchText);

    controller()->openFiles(paths);

    const QList<QVariantMap> applied = openDocument(paths.first())->recorder()->appliedStates;
    // The state must hold the search entry and nothing else. Without a search no state is applied
    // at all, rather than an empty one.
    if (stateSearch.isValid())
        QCOMPARE(applied, (QList<QVariantMap>{QVariantMap{{QStringLiteral("srst"), stateSearch}}}));
    else
        QVERIFY(applied.isEmpty());
    QCOMPARE(app->searchString(), searchAfter);
}

// Sets the counter one below the top of the 32-bit range, so the next number is 2147483647 and the
// one after it is 1. Counting past the maximum would overflow, and restarting at 1 keeps 0 free,
// which documentWithID must answer with null.
void TLDocumentControllerOpeningTest::documentNumbersWrapToOne()
{
    const qint32 saved = TLDocumentController::s_lastDocumentID;
    TLDocumentController::s_lastDocumentID = std::numeric_limits<qint32>::max() - 1;
    QCOMPARE(TLDocumentController::uniqueDocumentID(), std::numeric_limits<qint32>::max());
    QCOMPARE(TLDocumentController::uniqueDocumentID(), 1);
    QCOMPARE(TLDocumentController::uniqueDocumentID(), 2);
    // The counter belongs to the class and serves the whole run, so the earlier value returns
    // before documents are opened.
    TLDocumentController::s_lastDocumentID = saved;

    RegisteredTestClasses classes;
    controller()->openFiles(
        {writeImage(path(QStringLiteral("a.png"))), writeImage(path(QStringLiteral("b.png")))});
    // Looks up the second of two documents, so a lookup that just returned the first would fail.
    const auto *second = openDocument(path(QStringLiteral("b.png")));
    QCOMPARE(controller()->documentWithID(second->documentID()), second);
    QCOMPARE(controller()->documentWithID(0), nullptr);
}

// The answer is false in each case here, so the result says nothing about whether something was
// logged; the log has to be checked separately. An error without content leaves no entry.
void TLDocumentControllerOpeningTest::presentErrorLogsAndAnswersFalse()
{
    QVERIFY(!controller()->presentError(platform::Error()));
    QVERIFY(logMessages().isEmpty());
    const platform::Error error =
        TLError::errorWithType(TLError::UnknownFormat, path(QStringLiteral("odd.xyz")));
    QVERIFY(!controller()->presentError(error));
    QCOMPARE(logMessages(), QStringList{error.localizedDescription()});
    QTRY_VERIFY(TLLogPanelController::sharedInstance()->window()->isVisible());

    // The log is all the person sees: a reason the error carries goes with it.
    TLLogPanelController::sharedInstance()->clear();
    const platform::Error withReason(QStringLiteral("tl.test"), 4,
                                     {{platform::Error::localizedDescriptionKey, QStringLiteral("“Rel.brsr” could not be saved.")},
                                      {platform::Error::localizedRecoverySuggestionKey, QStringLiteral("The disk is full.")}});
    QVERIFY(!controller()->presentError(withReason));
    // Description and recovery suggestion become one entry, joined by a space, not two entries.
    QCOMPARE(logMessages(), QStringList{QStringLiteral("“Rel.brsr” could not be saved. The disk is full.")});
}

void TLDocumentControllerOpeningTest::thumbnailsRefreshOnceAfterBurst()
{
    // A refresh that earlier preference changes left pending runs first.
    if (QTimer *pending = controller()->updateThumbnailsTimer())
        pending->start(0);
    // The timer pointer turns null once its refresh has run, so null here means that nothing is
    // pending from before.
    QTRY_VERIFY(!controller()->updateThumbnailsTimer());
    RegisteredTestClasses classes;
    controller()->openFiles(
        {writeImage(path(QStringLiteral("a.png"))), writeImage(path(QStringLiteral("b.png")))});
    const int size = TLPreferences::intForKey(ThumbnailSize);
    // One more than the present value is sure to be a change, whatever the preference was.
    TLPreferences::setInt(size + 1, ThumbnailSize);
    QTimer *timer = controller()->updateThumbnailsTimer();
    QVERIFY(timer && timer->isActive());
    // Makes the restart measurable: a timer left running from the first change would have at most
    // about 4800 ms remaining, below the 4900 ms demanded further down.
    QTest::qWait(200);
    TLPreferences::setInt(size + 2, ThumbnailSize);
    TLPreferences::setInt(TLPreferences::intForKey(ThumbnailQuality) + 1, ThumbnailQuality);
    // Every change moves the one refresh to 5 seconds after it.
    QCOMPARE(controller()->updateThumbnailsTimer(), timer);
    QVERIFY(timer->remainingTime() > 4900);
    for (platform::Document *document : controller()->documents())
        QCOMPARE(dynamic_cast<TestDocument *>(document)->thumbnailUpdates, 0);

    timer->start(1); // rather than waiting out the 5 seconds
    QTRY_VERIFY(!controller()->updateThumbnailsTimer());
    // Leaves a little time for a surplus refresh to show up. Three preference changes must add up
    // to one update per document.
    QTest::qWait(20);
    for (platform::Document *document : controller()->documents())
        QCOMPARE(dynamic_cast<TestDocument *>(document)->thumbnailUpdates, 1);
    // Putting the defaults back changes the preferences again and so schedules another refresh. It
    // is hurried along and awaited here, while the documents of this test still exist, so that it
    // does not run during a later test.
    TLPreferences::restoreDefaultValueForKey(ThumbnailSize);
    TLPreferences::restoreDefaultValueForKey(ThumbnailQuality);
    controller()->updateThumbnailsTimer()->start(1);
    QTRY_VERIFY(!controller()->updateThumbnailsTimer());
}

// The badge must follow the preference at once and not wait for the next open or close: with two
// documents open it goes from 2 to 0 and back to 2 by the setting alone.
void TLDocumentControllerOpeningTest::documentCountFollowsPreference()
{
    RegisteredTestClasses classes;
    TLPreferences::setBool(true, ShowDocumentCountOnDockIcon);
    controller()->openFiles(
        {writeImage(path(QStringLiteral("a.png"))), writeImage(path(QStringLiteral("b.png")))});
    QCOMPARE(platform::LauncherBadge::lastCount(), 2);
    TLPreferences::setBool(false, ShowDocumentCountOnDockIcon);
    QCOMPARE(platform::LauncherBadge::lastCount(), 0);
    TLPreferences::setBool(true, ShowDocumentCountOnDockIcon);
    QCOMPARE(platform::LauncherBadge::lastCount(), 2);
    TLPreferences::restoreDefaultValueForKey(ShowDocumentCountOnDockIcon);
}

void TLDocumentControllerOpeningTest::recentItemsFollowOpenAndClose()
{
    RegisteredTestClasses classes;
    OpeningCollaborators collaborators;
    const QString file = writeImage(path(QStringLiteral("a.png")));
    controller()->openFiles({file});
    // Opening takes the file out of the history, as the single recorded call shows.
    QCOMPARE(collaborators.calls, QStringList{QStringLiteral("leftHistory")});
    // A second view of the same file: closing it leaves the file open, so it stays out of
    // the history until the last one closes.
    platform::Error error;
    platform::Document *second =
        controller()->makeDocumentWithContentsOfURL(QUrl::fromLocalFile(file), &error);
    QVERIFY(second);
    // Making a document does not register it with the controller, so the second view is added by
    // hand. From then on two documents share one path.
    controller()->addDocument(second);
    second->close();
    QCOMPARE(collaborators.calls.count(QStringLiteral("intoHistory")), 0);
    // The lookup by path still finds the first document after the second has closed; closing this
    // last one records the file in the history, once.
    openDocument(file)->close();
    QCOMPARE(collaborators.calls.count(QStringLiteral("intoHistory")), 1);
}

// Menu state is asked for through the application under changing conditions: a picture on the
// clipboard enables the new image action, an open document enables tiling, and a modal window
// disables the actions that create or open documents.
void TLDocumentControllerOpeningTest::menuItemsFollowModalWindowClipboardAndDocuments()
{
    RegisteredTestClasses classes;
    auto *app = TLApplication::sharedApplication();
    const auto enabled = [app](const QString &action) {
        platform::MenuItem item(QStringLiteral("item"), action);
        return app->validateItem(&item);
    };
    QVERIFY(enabled(TLAction::openDocument));
    QVERIFY(enabled(TLAction::newMovieDocument));
    QVERIFY(!enabled(TLAction::newImageDocument));
    QVERIFY(!enabled(TLAction::tileDocumentWindows));

    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    QVERIFY(enabled(TLAction::newImageDocument));
    controller()->openFiles({writeImage(path(QStringLiteral("a.png")))});
    QVERIFY(enabled(TLAction::tileDocumentWindows));

    QDialog modal;
    modal.setModal(true);
    modal.show();
    QTRY_VERIFY(QApplication::activeModalWidget());
    // The clipboard still holds the picture and a document is open, so the modal window is the one
    // reason left for these actions to be disabled.
    for (const QString &action :
         {TLAction::openDocument, TLAction::newBrowserDocument, TLAction::newBrowserDocumentWithFolders,
          TLAction::newMovieDocument, TLAction::newImageDocument})
        QVERIFY2(!enabled(action), qPrintable(action));
    // Opening is refused while it shows.
    controller()->openFiles({writeImage(path(QStringLiteral("b.png")))});
    // The count stays at the one document opened earlier; b.png was turned away although the call
    // went straight to the controller and not through a menu.
    QCOMPARE(controller()->documentCount(), 1);
}

void TLDocumentControllerOpeningTest::newImageFromClipboard_data()
{
    // The forms a picture reaches the clipboard in: an image of this process, and the PNG and
    // TIFF bytes that other programs and the image window's Copy put there.
    QTest::addColumn<QStringList>("formats");
    // An empty list stands for an image set directly; the other rows put encoded bytes under the
    // listed formats.
    QTest::newRow("image") << QStringList();
    QTest::newRow("PNG bytes") << QStringList{QStringLiteral("image/png")};
    QTest::newRow("TIFF and PNG bytes") << QStringList{QStringLiteral("image/tiff"), QStringLiteral("image/png")};
    QTest::newRow("TIFF bytes") << QStringList{QStringLiteral("image/tiff")};
}

void TLDocumentControllerOpeningTest::newImageFromClipboard()
{
    QFETCH(QStringList, formats);
    RegisteredTestClasses classes;
    auto *app = TLApplication::sharedApplication();
    platform::MenuItem item(QStringLiteral("New Image from Clipboard"), TLAction::newImageDocument);
    // Text alone must not count as a picture. The action is also called directly, because a
    // disabled menu item does not keep other code from calling it.
    QGuiApplication::clipboard()->setText(QStringLiteral("no picture"));
    QVERIFY(!app->validateItem(&item));
    controller()->newImageDocument();
    QCOMPARE(controller()->documentCount(), 0);

    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    if (formats.isEmpty()) {
        QGuiApplication::clipboard()->setImage(picture);
    } else {
        // The clipboard takes ownership of the data object in setMimeData, so it is not deleted
        // here.
        auto *data = new QMimeData;
        for (const QString &format : formats) {
            const QByteArray encoded = platform::ImageDestination(format == QLatin1String("image/png")
                                                                      ? QStringLiteral("public.png")
                                                                      : QStringLiteral("public.tiff"))
                                           .data(platform::Bitmap::fromImage(picture));
            QVERIFY(!encoded.isEmpty());
            data->setData(format, encoded);
        }
        QGuiApplication::clipboard()->setMimeData(data);
    }
    QVERIFY(app->validateItem(&item));
    controller()->newImageDocument(nullptr);

    QCOMPARE(controller()->documentCount(), 1);
    auto *document = dynamic_cast<TestDocument *>(controller()->documents().first());
    QCOMPARE(document->className(), TLDocumentTypes::imageDocumentClass);
    // Whatever form the clipboard held, TIFF included, the document is given PNG data. PNG loses
    // nothing, so the colour can be compared exactly; pixel (2, 1) is the last one of a 3 by 2
    // picture.
    const QImage made = QImage::fromData(document->readData, "PNG");
    QCOMPARE(made.size(), QSize(3, 2));
    QCOMPARE(made.pixelColor(2, 1), QColor(Qt::blue));
    // The new picture exists in no file yet: it is marked as edited and has no path.
    QVERIFY(document->isDocumentEdited());
    QVERIFY(document->filePath().isEmpty());
    QVERIFY(document->windowForSheet()->isVisible());
}

void TLDocumentControllerOpeningTest::openPanelOffersFoldersAndOpenTypes()
{
    RegisteredTestClasses classes;
    const QString image = writeImage(path(QStringLiteral("a.png")));
    const QString text = makeFile(path(QStringLiteral("notes.txt")));
    QStringList offered;
    // The runner answers in place of a person. It asks the panel about a folder, a picture and a
    // text file, then chooses the picture. Collecting the enabled paths lets the test compare them
    // outside the lambda.
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        for (const QString &candidate : {m_folder->path(), image, text}) {
            if (panel.isPathEnabled(candidate))
                offered.append(candidate);
        }
        panel.choose({image});
        return platform::SavePanel::OK;
    });
    controller()->openDocument(nullptr);
    QCOMPARE(offered, (QStringList{m_folder->path(), image}));
    // The choice opens a moment later, as every open request does.
    QCOMPARE(controller()->documentCount(), 0);
    QTRY_VERIFY(openDocument(image));
}

// Follows a chosen folder from the panel through the walk to the browser: the saved options decide
// order and depth, the folder gives the suggested name, and the panel's directory is remembered
// for next time.
void TLDocumentControllerOpeningTest::newBrowserFromChosenFolders()
{
    OpeningCollaborators collaborators;
    const QString folder = path(QStringLiteral("trip"));
    writeImage(folder + QStringLiteral("/b.png"));
    writeImage(folder + QStringLiteral("/a.png"));
    writeImage(folder + QStringLiteral("/nested/c.png"));
    TLPreferences::setObject(QVariantMap{{QStringLiteral("openNestedFolders"), false},
                                         {QStringLiteral("sorting"), 2},
                                         {QStringLiteral("types"), 1}},
                             BrowseFolderOptions);
    QString title;
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        title = panel.title;
        // Typed with a slash at its end.
        panel.choose({folder + u'/'});
        // Set to something other than the chosen folder, so the check at the end shows that the
        // panel's directory is what gets stored.
        panel.directory = m_folder->path();
        return platform::SavePanel::OK;
    });

    controller()->newBrowserDocumentWithFolders(nullptr);

    QCOMPARE(title, QStringLiteral("Choose Folders"));
    // The folder is walked on a worker: the browser comes once the walk has reported back.
    QCOMPARE(collaborators.calls, QStringList{QStringLiteral("browseFoldersAccessoryView")});
    // The panel's accessory from the browsers; name descending, the nested folder left out.
    QTRY_COMPARE(collaborators.calls,
                 (QStringList{QStringLiteral("browseFoldersAccessoryView"), QStringLiteral("browser"),
                              QStringLiteral("leftHistory"), QStringLiteral("sort 1 descending")}));
    QStringList walked;
    // value(0) yields an empty list if no browser received files, so the comparison below fails
    // cleanly instead of reading past the end.
    for (const QVariant &record : collaborators.browserFiles.value(0))
        walked.append(record.toMap().value(QStringLiteral("path")).toString());
    QCOMPARE(walked, (QStringList{folder + QStringLiteral("/b.png"), folder + QStringLiteral("/a.png")}));
    QCOMPARE(collaborators.suggestedNames, QStringList{QStringLiteral("trip")});
    QVERIFY(collaborators.browsers.first()->windowForSheet()->isVisible());
    // The directory is stored as bookmark data rather than as plain text, so it has to be resolved
    // before it can be compared.
    QCOMPARE(TLBookmark::resolvedOrStoredBookmarkPath(
                 TLPreferences::objectForKey(LastBrowseFoldersDirectory).toByteArray()),
             m_folder->path());
    // Both preferences outlive the test, one set here and the other written by the controller, so
    // both return to their defaults.
    TLPreferences::restoreDefaultValueForKey(BrowseFolderOptions);
    TLPreferences::restoreDefaultValueForKey(LastBrowseFoldersDirectory);
}
