/*
 * Runs the list of external viewer programs through its whole course: the stored preference and
 * installed desktop entries go in, and viewer records, file type answers, a started process, a
 * menu and an editor panel come out. Most tests write desktop entries, store a matching preference
 * and reset the shared controller, so that the next sharedInstance() reads both afresh. The
 * applications folder, the preference and the controller outlive a single test, which is why
 * cleanup() resets all three. The drag test needs none of them and works on the editor's model
 * alone.
 */
#include "tests/Tessellaray/Commands/TLExternalViewerControllerTest.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Commands/TLEditApplicationsPanelController.h"
#include "Tessellaray/Source/Commands/TLExternalViewerController.h"
#include "Tessellaray/Source/Commands/TLExternalViewerMenuDelegate.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMimeData>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using Viewers = TLExternalViewerController;

namespace {

// Makes the folder on every call, because cleanup() removes it whole between tests. mkpath() also
// succeeds when the folder is already there.
QString applicationsFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    QDir().mkpath(folder);
    return folder;
}

// A desktop entry in the test's own applications folder; answers its path.
QString installEntry(const QString &id, const QByteArray &mimeTypes, const QByteArray &exec = "true %f")
{
    // The entry's name is the id up to its first dot, so "photos.desktop" is named "photos", and
    // the tests compare viewer names and menu titles with that. The mimeTypes argument carries its
    // own semicolons. When the file can't be opened the path is still returned, and the failure
    // shows in the caller's checks.
    const QString path = applicationsFolder() + QLatin1Char('/') + id;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("[Desktop Entry]\nType=Application\nName=" + id.section(QLatin1Char('.'), 0, 0).toUtf8() +
                   "\nExec=" + exec + "\nMimeType=" + mimeTypes + "\n");
    return path;
}

// An entry of the preference as existing users have it stored.
QVariantMap stored(const QString &id, const QByteArray &bookmark = QByteArray())
{
    // An empty argument leaves its key out of the map instead of storing an empty value. So
    // stored(id) has only an identifier, and stored(QString(), bookmark) only a bookmark.
    QVariantMap entry;
    if (!id.isEmpty())
        entry.insert(QStringLiteral("identifier"), id);
    if (!bookmark.isEmpty())
        entry.insert(QStringLiteral("bookmark"), bookmark);
    return entry;
}

void storeAndReload(const QVariantList &entries)
{
    // The preference has to be written before the reset, since the next sharedInstance() call
    // loads from it. Desktop entries must be installed by then too. Callers fetch the instance
    // after this call and do not keep an earlier one.
    TLPreferences::setObject(entries, ExternalViewers);
    Viewers::resetSharedInstance();
}

QImage rendered(const QIcon &icon)
{
    // QIcon has no comparison of its own, so icons are compared by their pixels. The fixed size,
    // the ratio of 1.0 and the common format keep the screen's scale and the source format from
    // making equal icons differ.
    return icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void TLExternalViewerControllerTest::cleanup()
{
    // QtTest calls this after each test function and each data row, failed ones included. The
    // folder is removed with everything in it, so the data location must be one that belongs to
    // the tests.
    QDir(applicationsFolder()).removeRecursively();
    TLPreferences::restoreDefaultValueForKey(ExternalViewers);
    Viewers::resetSharedInstance();
}

void TLExternalViewerControllerTest::startUpCompletesAndCleansTheStoredList()
{
    installEntry(QStringLiteral("photos.desktop"), "image/jpeg;");
    const QString removed = installEntry(QStringLiteral("removed.desktop"), "video/mp4;");
    // The bookmark must be made while the file still exists. Removing the file afterwards gives a
    // bookmark that is well formed but no longer resolves.
    const QByteArray removedBookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(removed));
    QVERIFY(!removedBookmark.isEmpty());
    QFile::remove(removed);

    // Five entries go in: an installed id, an empty map, an id without a desktop entry, an id in
    // quote marks, and a bookmark without an id. The first and the last survive and become indexes
    // 0 and 1.
    storeAndReload({stored(QStringLiteral("photos.desktop")), QVariantMap(),
                    stored(QStringLiteral("not-installed.desktop")), stored(QStringLiteral("'ABCD'")),
                    stored(QString(), removedBookmark)});
    Viewers *viewers = Viewers::sharedInstance();

    // The id found its entry and gained a bookmark; the entry with a bookmark that no longer
    // resolves stays, marked missing; the rest are gone, from the preference too.
    QCOMPARE(viewers->viewers().size(), 2);
    const Viewers::Viewer photos = viewers->viewers().at(0);
    QCOMPARE(photos.name, QStringLiteral("photos"));
    QCOMPARE(photos.types, Viewers::Images);
    QCOMPARE(photos.identifier, QStringLiteral("photos.desktop"));
    QCOMPARE(viewers->viewerURLAtIndex(0), applicationsFolder() + QStringLiteral("/photos.desktop"));
    QVERIFY(viewers->isViewerAtIndexAvailable(0));

    const Viewers::Viewer gone = viewers->viewers().at(1);
    // The stored entry held nothing but the bookmark and the file is gone, so the name has to come
    // out of the bookmark data.
    QCOMPARE(gone.name, QStringLiteral("removed"));
    QCOMPARE(gone.bookmark, removedBookmark);
    QCOMPARE(rendered(gone.icon), rendered(QIcon(QStringLiteral(":/MissingItem.svg"))));
    QVERIFY(!viewers->isViewerAtIndexAvailable(1));
    QVERIFY(viewers->viewerURLAtIndex(1).isEmpty());

    const QVariantList rewritten = TLPreferences::objectForKey(ExternalViewers).toList();
    QCOMPARE(rewritten.size(), 2);
    const QString bookmarkKey = QStringLiteral("bookmark");
    const QString identifierKey = QStringLiteral("identifier");
    // QVariantMap keeps its keys sorted, so the bookmark comes before the identifier whatever the
    // order of insertion.
    QCOMPARE(rewritten.at(0).toMap().keys(), (QStringList{bookmarkKey, identifierKey}));
    QCOMPARE(rewritten.at(0).toMap().value(identifierKey).toString(), QStringLiteral("photos.desktop"));
    QCOMPARE(rewritten.at(0).toMap().value(bookmarkKey).toByteArray(), photos.bookmark);
    // The missing viewer is written back with its bookmark unchanged and without an identifier
    // key, so a later start can try the same bookmark again.
    QCOMPARE(rewritten.at(1).toMap(), QVariantMap({{bookmarkKey, removedBookmark}}));

    // An index at the end answers nothing.
    QVERIFY(!viewers->isViewerAtIndexAvailable(2));
    // Two viewers are loaded, so 2 is the first index past the end.
    QVERIFY(viewers->viewerURLAtIndex(2).isEmpty());
    QVERIFY(!viewers->viewerAtIndexCanOpenType(2, QStringLiteral("public.jpeg")));
    QVERIFY(!viewers->viewerAtIndexCanOpenTypes(2, 3));
    QVERIFY(!viewers->viewerAtIndexCanOpenFile(2, removed));
    QCOMPARE(viewers->openFileWithViewerAtIndex(2, removed), Viewers::OpenResult::NoViewer);
}

void TLExternalViewerControllerTest::kindsComeFromTheEntrysTypes_data()
{
    QTest::addColumn<QByteArray>("mimeTypes");
    // The number is a mask of kinds: 1 for pictures, 2 for movies, 3 for both.
    QTest::addColumn<int>("types");
    QTest::addColumn<bool>("opensJpeg");
    QTest::addColumn<bool>("opensMovie");

    QTest::newRow("pictures") << QByteArray("image/jpeg;image/png;") << 1 << true << false;
    QTest::newRow("all pictures") << QByteArray("image/*;") << 1 << true << false;
    QTest::newRow("movies") << QByteArray("video/quicktime;video/mp4;") << 2 << false << true;
    QTest::newRow("both") << QByteArray("image/jpeg;video/quicktime;") << 3 << true << true;
    // An entry that lists neither kind gets mask 3 instead of 0, so a viewer the user has already
    // stored stays usable. The editor's chooser is stricter and leaves such an application out, as
    // editorStoresOnlyOnOK() checks.
    QTest::newRow("neither: offered for both") << QByteArray("text/plain;") << 3 << true << true;
}

void TLExternalViewerControllerTest::kindsComeFromTheEntrysTypes()
{
    QFETCH(QByteArray, mimeTypes);
    QFETCH(int, types);
    QFETCH(bool, opensJpeg);
    QFETCH(bool, opensMovie);

    installEntry(QStringLiteral("viewer.desktop"), mimeTypes);
    storeAndReload({stored(QStringLiteral("viewer.desktop"))});
    const Viewers *viewers = Viewers::sharedInstance();
    // value(0) answers a default record when the list is empty, so a viewer that failed to load
    // does not lead to a read past the end.
    QCOMPARE(int(viewers->viewers().value(0).types), types);
    // The question uses a type identifier while the desktop entry lists MIME types, so this also
    // covers the matching of the two.
    QCOMPARE(viewers->viewerAtIndexCanOpenType(0, QStringLiteral("public.jpeg")), opensJpeg);
    // Movies by kind: which movie types exist depends on the FFmpeg build.
    QCOMPARE(viewers->viewerAtIndexCanOpenTypes(0, 2), opensMovie);
}

void TLExternalViewerControllerTest::viewerOfOneKindAnswersForSelections()
{
    installEntry(QStringLiteral("pictures.desktop"), "image/jpeg;");
    installEntry(QStringLiteral("movies.desktop"), "video/quicktime;");
    storeAndReload({stored(QStringLiteral("pictures.desktop")), stored(QStringLiteral("movies.desktop"))});
    const Viewers *viewers = Viewers::sharedInstance();
    // Masks: 0 nothing, 1 pictures, 2 movies, 3 both.
    const QList<bool> pictures{false, true, false, true};
    const QList<bool> movies{false, false, true, true};
    for (qint32 mask = 0; mask < 4; ++mask) {
        QCOMPARE(viewers->viewerAtIndexCanOpenTypes(0, mask), pictures.at(mask));
        QCOMPARE(viewers->viewerAtIndexCanOpenTypes(1, mask), movies.at(mask));
    }
}

void TLExternalViewerControllerTest::openingStartsTheViewerWithTheFile()
{
    QTemporaryDir folder;
    const QString record = folder.filePath(QStringLiteral("arguments"));
    // The stand-in viewer writes each argument on a line of its own, then renames the record
    // into place, so the test never reads half of it.
    const QString script = folder.filePath(QStringLiteral("stand-in viewer"));
    QFile program(script);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record.toUtf8() +
                  ".part\"\nmv \"" + record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n");
    // The script must be closed before it is started: closing flushes its text, and Linux refuses
    // to execute a file that is still open for writing.
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The script's path contains a space, so it is quoted to stay one word in the Exec line. %c
    // stands for the entry's name, here "recorder", and %f for the file to open.
    installEntry(QStringLiteral("recorder.desktop"), "image/jpeg;",
                 "\"" + script.toUtf8() + "\" --title %c %f");
    storeAndReload({stored(QStringLiteral("recorder.desktop"))});

    // A name a shell would act on reaches the viewer as one plain argument.
    const QString picture = folder.filePath(QStringLiteral("beach $(touch pwned); one.jpg"));
    // The temporary QFile creates an empty picture and closes it again at the end of the
    // statement.
    QFile(picture).open(QIODevice::WriteOnly);
    QCOMPARE(Viewers::sharedInstance()->openFileWithViewerAtIndex(0, picture), Viewers::OpenResult::Opened);
    // Opened only says that the viewer was started. It runs as a process of its own, so the record
    // may appear some time later.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QFile arguments(record);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    // Exactly three lines are expected: the option, the expanded %c and the picture's path. Had
    // the spaces or the semicolon split the name, there would be more lines, and an expanded
    // $(...) would change the last one.
    QCOMPARE(QString::fromUtf8(arguments.readAll()),
             QStringLiteral("--title\nrecorder\n") + picture + QLatin1Char('\n'));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("pwned"))));
}

void TLExternalViewerControllerTest::brokenEntryIsReported_data()
{
    QTest::addColumn<QByteArray>("exec");
    // Each row fails at another point: the program can't be found, the line can't be split into
    // arguments, or no program is left once the field code is taken away.
    QTest::newRow("program not installed") << QByteArray("/nonexistent/viewer %f");
    QTest::newRow("quote left open") << QByteArray("\"/bin/true %f");
    QTest::newRow("field codes only") << QByteArray("%f");
}

void TLExternalViewerControllerTest::brokenEntryIsReported()
{
    QFETCH(QByteArray, exec);
    installEntry(QStringLiteral("broken.desktop"), "image/jpeg;", exec);
    storeAndReload({stored(QStringLiteral("broken.desktop"))});
    TLLogPanelController *log = TLLogPanelController::sharedInstance();
    // The log is shared, so it is emptied first. The single entry counted below then comes from
    // this one call.
    log->clear();

    const QString picture = QStringLiteral("/pictures/a.jpg");
    // This variant answers true or false and logs the failure itself, while
    // openFileWithViewerAtIndex() hands back an OpenResult.
    QVERIFY(!Viewers::sharedInstance()->openFileWithViewerAtIndexReportingFailure(0, picture));
    const QList<QVariantMap> entries = log->entries();
    QCOMPARE(entries.size(), 1);
    const QString message = entries.first().value(QStringLiteral("message")).toString();
    // The message has to name both the viewer, in curly quotes, and the file, so that the user can
    // tell which entry to mend.
    QVERIFY2(message.contains(QStringLiteral("\u201cbroken\u201d")) && message.contains(QStringLiteral("a.jpg")),
             qPrintable(message));
    log->clear();
}

void TLExternalViewerControllerTest::menuListsTheViewers()
{
    for (const char *id : {"first.desktop", "second.desktop", "third.desktop"})
        installEntry(QString::fromLatin1(id), "image/jpeg;");
    storeAndReload({stored(QStringLiteral("first.desktop")), stored(QStringLiteral("second.desktop")),
                    stored(QStringLiteral("third.desktop"))});

    QObject target;
    platform::Menu menu;
    // The edit item is in the menu before the delegate sees it. The delegate keeps it as item 0
    // and puts the rest below it.
    menu.addItem(new platform::MenuItem(QStringLiteral("Edit Applications\u2026"),
                                        QStringLiteral("editOpenWithApplications:"), &menu));
    TLExternalViewerMenuDelegate delegate;
    delegate.setTarget(&target);
    // Twice: the menu is rebuilt, not added to.
    delegate.menuNeedsUpdate(&menu);
    delegate.menuNeedsUpdate(&menu);

    // One edit item, one separator and three viewers make 5. A second update that only added items
    // would give more.
    QCOMPARE(menu.numberOfItems(), 5);
    // The targets differ: the edit item goes to the delegate itself, the viewer items to the
    // target it was given.
    QCOMPARE(menu.itemAtIndex(0)->target(), &delegate);
    QVERIFY(delegate.respondsToAction(QStringLiteral("editOpenWithApplications:")));
    QVERIFY(menu.itemAtIndex(1)->isSeparator());
    const QStringList names{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    for (int index = 0; index < 3; ++index) {
        const platform::MenuItem *item = menu.itemAtIndex(index + 2);
        QCOMPARE(item->title(), names.at(index));
        // The tag is the viewer's index in the controller's list, not its place in the menu: the
        // item at position 2 has tag 0.
        QCOMPARE(item->tag(), index);
        QCOMPARE(item->actionName(), QStringLiteral("openWithApplication:"));
        QCOMPARE(item->target(), &target);
    }

    // Without viewers only the edit item is left.
    storeAndReload({});
    delegate.menuNeedsUpdate(&menu);
    // The separator goes as well, since there is nothing left for it to divide.
    QCOMPARE(menu.numberOfItems(), 1);
}

void TLExternalViewerControllerTest::editorReordersByDragging()
{
    QList<Viewers::Viewer> records(5);
    for (int row = 0; row < 5; ++row)
        records[row].name = QString::number(row);
    TLEditApplicationsModel model;
    model.setRecords(records);
    const auto order = [&model] {
        QStringList names;
        for (const Viewers::Viewer &record : model.records())
            names.append(record.name);
        return names.join(QLatin1Char(' '));
    };

    // The rows are passed as 1, 0 on purpose. The drop below still puts them down as 0 1, so
    // dragged rows keep their order in the list, not the order of selection. The caller owns the
    // mime data, hence the unique_ptr.
    std::unique_ptr<QMimeData> rows(model.mimeData({model.index(1), model.index(0)}));
    // Only between rows: a drop on a row is refused.
    QVERIFY(!model.canDropMimeData(rows.get(), Qt::MoveAction, -1, 0, model.index(2)));
    // Not from another list, even of the same kind.
    TLEditApplicationsModel other;
    other.setRecords(records);
    std::unique_ptr<QMimeData> foreign(other.mimeData({other.index(0)}));
    // Row 4 is a place the model accepts for its own rows below, so the refusal here can only be
    // due to where the data comes from.
    QVERIFY(!model.canDropMimeData(foreign.get(), Qt::MoveAction, 4, 0, QModelIndex()));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/x.desktop"))});
    QVERIFY(!model.canDropMimeData(&files, Qt::MoveAction, 4, 0, QModelIndex()));

    QVERIFY(model.canDropMimeData(rows.get(), Qt::MoveAction, 4, 0, QModelIndex()));
    // The target row counts the rows as they were before the move. Taking 0 and 1 out of "0 1 2 3
    // 4" leaves "2 3 4", and the two removed rows above the target shift it from 4 to 2, which
    // gives "2 3 0 1 4". The drop does the whole move, with no removal of rows to follow.
    model.dropMimeData(rows.get(), Qt::MoveAction, 4, 0, QModelIndex());
    QCOMPARE(order(), QStringLiteral("2 3 0 1 4"));

    // Rows 3 and 4 to the top.
    std::unique_ptr<QMimeData> last(model.mimeData({model.index(3), model.index(4)}));
    // In "2 3 0 1 4" rows 3 and 4 hold the names 1 and 4. They lie below the target, so row 0
    // needs no shift.
    model.dropMimeData(last.get(), Qt::MoveAction, 0, 0, QModelIndex());
    QCOMPARE(order(), QStringLiteral("1 4 2 3 0"));
}

void TLExternalViewerControllerTest::editorStoresOnlyOnOK()
{
    const QString photos = installEntry(QStringLiteral("photos.desktop"), "image/jpeg;");
    const QString movies = installEntry(QStringLiteral("movies.desktop"), "video/quicktime;");
    installEntry(QStringLiteral("notes.desktop"), "text/plain;");
    storeAndReload({stored(QStringLiteral("photos.desktop"))});

    // The chooser offers what opens pictures or movies.
    const QStringList offered = TLEditApplicationsPanelController::applicationsToChooseFrom();
    QVERIFY(offered.contains(photos) && offered.contains(movies));
    QVERIFY(!offered.contains(applicationsFolder() + QStringLiteral("/notes.desktop")));

    // Cancel has to come first: it expects "photos" still to be stored, and the confirmed pass
    // replaces that with "movies".
    for (const bool confirm : {false, true}) {
        QPointer<TLEditApplicationsPanelController> editor =
            TLEditApplicationsPanelController::editApplicationsPanelController();
        // runWithApplications() blocks until the panel is closed, so the edits are queued
        // beforehand and run in its event loop.
        QTimer::singleShot(0, editor, [editor, movies, confirm] {
            // A file that is not there is left out.
            editor->addApplications({movies, QStringLiteral("/nonexistent/x.desktop")});
            // Added applications go after the existing ones, so row 0 is still "photos". Removing
            // it leaves "movies" alone, and both passes end with one stored entry that tells them
            // apart.
            editor->tableView()->selectionModel()->select(editor->itemController()->index(0),
                                                          QItemSelectionModel::Select);
            editor->remove();
            confirm ? editor->ok() : editor->cancel();
        });
        QCOMPARE(editor->runWithApplications(Viewers::sharedInstance()->viewers()), confirm ? 1 : 0);
        const QVariantList stored = TLPreferences::objectForKey(ExternalViewers).toList();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().toMap().value(QStringLiteral("identifier")).toString(),
                 confirm ? QStringLiteral("movies.desktop") : QStringLiteral("photos.desktop"));
        // The panel goes away by itself after closing, possibly only once events are processed.
        // The QPointer turns null when it does.
        QTRY_VERIFY(!editor);
    }
    // There was no reset after the confirmed pass, so this shows that OK updates the living
    // controller as well as the preference.
    QCOMPARE(Viewers::sharedInstance()->viewers().size(), 1);
    QCOMPARE(Viewers::sharedInstance()->viewerURLAtIndex(0), movies);
}
