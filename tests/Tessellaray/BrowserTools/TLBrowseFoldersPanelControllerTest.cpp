/*
 * Exercises the panel that collects folders, walks them for pictures and movies, and hands the
 * result to a new or an existing browser. Tests fill a panel by a drop or by runWithFolders, set
 * its controls, and start the walk directly or through ok. The walk reports back asynchronously,
 * so results are awaited through the event loop. A recording service stands in for the browser
 * service and shows what reached it. The tests share one folder of fixture files, built once, and
 * init resets the stored options, so tests must leave those files unchanged.
 */
#include "tests/Tessellaray/BrowserTools/TLBrowseFoldersPanelControllerTest.h"

#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Time/Clock.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersPanelController.h"
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersViewController.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserToolsServices.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentTypes.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "tests/Tessellaray/Core/FileFixtures.h"
#include "tests/Tessellaray/Core/PanelKeyFixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tl::test::makeFile;

namespace {

// A name that is not UTF-8: "café.jpg" written in Latin-1.
const QByteArray LatinName = QByteArrayLiteral("caf\xe9.jpg");

// The program's browser tools, recording the browsers made and the insertions into browsers.
class RecordingBrowserService : public TLBrowserToolsServices
{
public:

    // Records the call and does not pass it to the base class, so nothing enters the browser
    // itself; tests judge the walk's result by the recorded files and index alone.
    void insertFileItems(platform::Document *browser, const QList<QVariantMap> &files, qint32 index) override
    {
        insertions.append({browser, files, index});
    }
    platform::Document *browserDocumentWithFiles(const QVariantList &files, const QString &suggestedName,
                                                 bool display) override
    {
        // The base class does the real work, so tests can inspect a genuine browser document; this
        // override only notes the result on its way back to the caller.
        platform::Document *document =
            TLBrowserToolsServices::browserDocumentWithFiles(files, suggestedName, display);
        made.append(document);
        return document;
    }

    struct Insertion
    {
        platform::Document *browser;
        QList<QVariantMap> files;
        qint32 index;
    };
    QList<Insertion> insertions;
    // Guarded pointers, since a browser may be closed and deleted while a test still runs. The
    // entry then turns null but stays in the list, so the size remains a count of the browsers
    // made.
    QList<QPointer<platform::Document>> made;

private:
    // Declared last so that it is constructed after the two lists and destroyed before them: the
    // recorder is not registered at a time when its lists do not exist.
    TLService<TLBrowserService>::Replacement m_installed{this};
};

QStringList namesOf(const QList<QVariantMap> &records, const QString &root)
{
    // Cuts the root and the slash after it from each path. With root "/tmp/x", six characters
    // long, mid(7) turns "/tmp/x/sub/inner.jpg" into "sub/inner.jpg". The root must therefore be
    // given without a closing slash.
    QStringList names;
    for (const QVariantMap &record : records)
        names.append(record.value("path").toString().mid(root.size() + 1));
    return names;
}

void setModificationTime(const QString &path, qint64 seconds)
{
    // The first entry is the access time and the second the modification time; both get the same
    // whole second. A failed QCOMPARE here marks the test as failed but returns only from this
    // helper.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Sets the panel's controls as a person would.
void choose(TLBrowseFoldersPanelController &panel, qint64 types, const QList<int> &labels, int rating,
            bool nested, int sorting)
{
    TLBrowseFoldersViewController *options = panel.optionsView();
    options->setTypes(types);
    // Labels are only added, not cleared, so the panel should be a fresh one. The segment is
    // selected from code, and the click handler is then called by hand so that the options follow
    // the control.
    for (const int label : labels) {
        panel.labelControl()->setSelected(true, label);
        options->labelControlClicked(label);
    }
    // The rating and, below, the sorting are looked up by the data stored with the entries, not by
    // position. A value with no entry makes findData return -1, which leaves the pop-up without a
    // selection.
    panel.minimumRatingPopUp()->setCurrentIndex(panel.minimumRatingPopUp()->findData(rating));
    panel.nestedFoldersButton()->setChecked(nested);
    panel.sortingPopUp()->setCurrentIndex(panel.sortingPopUp()->findData(sorting));
}

QMimeData *fileList(const QStringList &paths)
{
    // The caller owns the returned object; the tests put it in a unique_ptr. Paths are turned into
    // URLs without a look at the disk, so missing files can be dropped as well.
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Starts the panel's walk and waits for what it delivers.
std::optional<QList<QVariantMap>> walkedBy(TLBrowseFoldersPanelController &panel, const QStringList &files)
{
    // The optional keeps two outcomes apart: no value means the walk never reported within ten
    // seconds, while an empty list means that it reported and found nothing.
    std::optional<QList<QVariantMap>> walked;
    panel.processFoldersAndFiles(files,
                                 [&walked](const QList<QVariantMap> &delivered) { walked = delivered; });
    if (!QTest::qWaitFor([&walked] { return walked.has_value(); }, 10000))
        qWarning("The walk did not report back");
    return walked;
}

// Runs the panel modally and, once it shows, does what the test wants and ends it.
void runModally(TLBrowseFoldersPanelController *panel, const QStringList &folders,
                const std::function<void(TLBrowseFoldersPanelController *)> &whileShown)
{
    // The timer has to be set before runWithFolders, which does not return until the panel ends;
    // it fires from the event loop running inside that call. The callback must therefore end the
    // panel with ok or cancel, or the test hangs.
    QTimer::singleShot(0, panel, [panel, whileShown] { whileShown(panel); });
    panel->runWithFolders(folders, {});
}

} // namespace

QString TLBrowseFoldersPanelControllerTest::path(const QString &name) const
{
    return m_root.filePath(name);
}

void TLBrowseFoldersPanelControllerTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    TLDocumentController::sharedDocumentController();
    // The fixture: pictures and a movie with labels, ratings and dates; a text file, a hidden
    // picture, a broken link, an unreadable picture, a name in another encoding and a nested
    // picture.
    const QString a = makeFile(path("a.jpg"));
    // b9 and B10 test the name order: numbers count by value and case is ignored, so b9 precedes
    // B10. A plain character comparison would put B10 first, because a capital B sorts before a
    // small b.
    const QString b9 = makeFile(path("b9.png"));
    const QString b10 = makeFile(path("B10.png"));
    const QString clip = makeFile(path("clip.mp4"));
    const QString locked = makeFile(path("locked.jpg"));
    const QString inner = makeFile(path("sub/inner.jpg"));
    makeFile(path("notes.txt"));
    makeFile(path(".hidden.jpg"));
    QVERIFY(QFile::link("/nonexistent/gone.jpg", path("broken.jpg")));
    // This file is made with raw bytes and open, because a lone 0xE9 byte is not valid UTF-8 and a
    // QString passed through encodeName would not give that byte back.
    const QByteArray latin = QFile::encodeName(m_root.path()) + '/' + LatinName;
    const int descriptor = ::open(latin.constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(descriptor >= 0);
    ::close(descriptor);

    TL_REQUIRE_ATTRIBUTES(a);
    // Ratings end up as a.jpg 4, b9.png 1, clip.mp4 5 and sub/inner.jpg 3; labels as a.jpg 2 and
    // B10.png 5. The expected lists of the filter rows depend on these values.
    QVERIFY(TLRating::setRating(4, a));
    QVERIFY(TLLabel::setLabel(2, a));
    QVERIFY(TLRating::setRating(1, b9));
    QVERIFY(TLLabel::setLabel(5, b10));
    QVERIFY(TLRating::setRating(5, clip));
    QVERIFY(TLRating::setRating(3, inner));
    // Distinct times leave one correct order by date: b9 500, a 1000, inner 1200, B10 1500, locked
    // 2000, the Latin-1 name 2500 and clip 3000. Moving one of them past another changes the two
    // date rows.
    const std::pair<QString, qint64> times[] = {{a, 1000},    {b9, 500},      {b10, 1500},
                                                {clip, 3000}, {locked, 2000}, {inner, 1200}};
    for (const auto &[file, seconds] : times)
        setModificationTime(file, seconds);
    // Set apart from the loop, since setModificationTime takes a QString and so cannot reach this
    // name.
    const struct timespec latinTime[2] = {{2500, 0}, {2500, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, latin.constData(), latinTime, 0), 0);
    // Mode 0 takes away the right to read the file. The walk and the folder count are still
    // expected to include locked.jpg, so a picture must not be dropped for being unreadable.
    QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0), 0);
}

void TLBrowseFoldersPanelControllerTest::cleanupTestCase()
{
    // What the temporary folder cannot remove by itself: the name it cannot spell.
    ::unlink((QFile::encodeName(m_root.path()) + '/' + LatinName).constData());
}

void TLBrowseFoldersPanelControllerTest::init()
{
    // Replaces the whole map, so that an option stored by an earlier test, such as
    // openNestedFolders, does not carry over into the next one.
    TLPreferences::setObject(QVariantMap{{"types", 1}, {"sorting", 1}}, BrowseFolderOptions);
}

void TLBrowseFoldersPanelControllerTest::cleanup()
{
    // Browsers made by a test close themselves once the event loop runs.
    QTest::qWait(1);
}

void TLBrowseFoldersPanelControllerTest::choicesGiveTheRightFilesInOrder_data()
{
    // In these rows type 1 means images and movies, 2 images and 3 movies. A rating of 0 and an
    // empty label list filter nothing. The sorting codes are the ones sortCodes checks.
    QTest::addColumn<qint64>("types");
    QTest::addColumn<QList<int>>("labels");
    QTest::addColumn<int>("rating");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<int>("sorting");
    QTest::addColumn<QStringList>("expected");

    // The expected name goes through the same decoding as a name read from disk, so both sides
    // compare equal even though the decoded text is not the original spelling.
    const QString latin = QFile::decodeName(LatinName);
    const QString locked = "locked.jpg";
    // The text file, the hidden picture and the broken link are missing from this list on purpose,
    // and sub/inner.jpg needs the nested option.
    QTest::newRow("images and movies by name")
        << qint64(1) << QList<int>() << 0 << false << 1
        << QStringList{"a.jpg", "b9.png", "B10.png", latin, "clip.mp4", locked};
    QTest::newRow("images by name, descending") << qint64(2) << QList<int>() << 0 << false << 2
                                                << QStringList{locked, latin, "B10.png", "b9.png", "a.jpg"};
    QTest::newRow("movies") << qint64(3) << QList<int>() << 0 << false << 1 << QStringList{"clip.mp4"};
    // The minimum is inclusive: a.jpg has exactly 4 and clip.mp4 has 5, while unrated files fall
    // out.
    QTest::newRow("minimum rating") << qint64(1) << QList<int>() << 4 << false << 1
                                    << QStringList{"a.jpg", "clip.mp4"};
    QTest::newRow("one label") << qint64(1) << QList<int>{5} << 0 << false << 1 << QStringList{"B10.png"};
    // Several labels widen the choice: a file passes with either one, a.jpg through label 2 and
    // B10.png through label 5.
    QTest::newRow("two labels") << qint64(1) << QList<int>{2, 5} << 0 << false << 1
                                << QStringList{"a.jpg", "B10.png"};
    // Label and rating must both hold. B10.png has label 5 but no rating, so with a minimum of 2
    // only a.jpg, with label 2 and rating 4, is left.
    QTest::newRow("label and rating")
        << qint64(1) << QList<int>{2, 5} << 2 << false << 1 << QStringList{"a.jpg"};
    QTest::newRow("nested, by path") << qint64(2) << QList<int>() << 0 << true << 3
                                     << QStringList{"a.jpg", "b9.png", "B10.png",
                                                    latin,   locked,   "sub/inner.jpg"};
    // A minimum of 3 keeps a.jpg with 4 and sub/inner.jpg with 3; descending by path then puts the
    // one in sub first.
    QTest::newRow("nested, by path descending")
        << qint64(2) << QList<int>() << 3 << true << 4 << QStringList{"sub/inner.jpg", "a.jpg"};
    QTest::newRow("newest first") << qint64(1) << QList<int>() << 0 << false << 5
                                  << QStringList{"clip.mp4", latin, locked, "B10.png", "a.jpg", "b9.png"};
    // With nested folders on, inner.jpg at 1200 has to land between a.jpg at 1000 and B10.png at
    // 1500, which shows that dates are compared across folders and not within each one.
    QTest::newRow("oldest first") << qint64(1) << QList<int>() << 0 << true << 6
                                  << QStringList{"b9.png", "a.jpg", "sub/inner.jpg", "B10.png",
                                                 locked,   latin,   "clip.mp4"};
}

void TLBrowseFoldersPanelControllerTest::choicesGiveTheRightFilesInOrder()
{
    QFETCH(qint64, types);
    QFETCH(QList<int>, labels);
    QFETCH(int, rating);
    QFETCH(bool, nested);
    QFETCH(int, sorting);
    QFETCH(QStringList, expected);
    // Created before the panel so that it is in place when the walk asks for a browser and, as
    // locals are destroyed in reverse order, goes only after the panel.
    RecordingBrowserService browsers;
    TLBrowseFoldersPanelController panel;
    std::unique_ptr<QMimeData> drop(fileList({m_root.path()}));
    QVERIFY(panel.acceptDrop(drop.get()));
    choose(panel, types, labels, rating, nested, sorting);

    // The empty list means no extra files: what is walked is the folder that the drop above put
    // into the panel's rows.
    const std::optional<QList<QVariantMap>> walked = walkedBy(panel, {});
    QVERIFY(walked);
    QCOMPARE(namesOf(*walked, m_root.path()), expected);
    // The new browser holds the walked files, in that order.
    QCOMPARE(browsers.made.size(), 1);
    auto *browser = qobject_cast<TLBrowserDocument *>(browsers.made.first().data());
    QVERIFY(browser);
    // itemCount may hold no value; -1 then fails the comparison, as no expected list has that
    // size.
    QCOMPARE(browser->itemCount().value_or(-1), qint32(expected.size()));
}

void TLBrowseFoldersPanelControllerTest::sortCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("criterion");
    QTest::addColumn<bool>("ascending");
    QTest::newRow("1 name") << 1 << 1 << true;
    QTest::newRow("2 name descending") << 2 << 1 << false;
    QTest::newRow("3 path") << 3 << 2 << true;
    QTest::newRow("4 path descending") << 4 << 2 << false;
    // The date pair runs the other way round from name and path: the odd code 5 is descending and
    // the even code 6 ascending. Direction therefore cannot be worked out from whether a code is
    // odd.
    QTest::newRow("5 newest first") << 5 << 5 << false;
    QTest::newRow("6 oldest first") << 6 << 5 << true;
    // Random order and codes outside the known range share one answer, criterion -1 and ascending,
    // so an unknown stored code leads to no sorting and not to a failure.
    QTest::newRow("7 random") << 7 << -1 << true;
    QTest::newRow("0") << 0 << -1 << true;
    QTest::newRow("-1") << -1 << -1 << true;
    QTest::newRow("9") << 9 << -1 << true;
}

void TLBrowseFoldersPanelControllerTest::sortCodes()
{
    QFETCH(int, code);
    QFETCH(int, criterion);
    QFETCH(bool, ascending);
    QCOMPARE(TLSortCriterionForSortingCode(code), criterion);
    QCOMPARE(TLSortAscendingForSortingCode(code), ascending);
    // And back, for the criteria a browser can be sorted by: kind, dates and sizes walk by path.
    const std::pair<qint32, int> back[] = {{1, 1}, {2, 3}, {3, 3}, {4, 3}, {5, 5}, {6, 3}, {7, 3}, {12, 3}};
    for (const auto &[from, to] : back)
        QCOMPARE(TLSortingCodeForSortCriterion(from), to);
}

void TLBrowseFoldersPanelControllerTest::newBrowserFromTheWalk()
{
    RecordingBrowserService browsers;
    const QString second = QTemporaryDir().path();
    // One folder: the browser is named after it, also when its path ends in a slash, as a
    // typed one may.
    for (const QString &folder : {m_root.path(), m_root.path() + u'/'}) {
        TLBrowseFoldersPanelController panel;
        std::unique_ptr<QMimeData> drop(fileList({folder}));
        panel.acceptDrop(drop.get());
        // A walk that timed out and one that found nothing both become an empty list here, and
        // either fails the test.
        QVERIFY(!walkedBy(panel, {}).value_or(QList<QVariantMap>()).isEmpty());
        auto *browser = qobject_cast<TLBrowserDocument *>(browsers.made.last().data());
        // The expected name comes from the path without the slash. QFileInfo gives an empty file
        // name for a path ending in a slash, so using the typed path unchanged would leave the
        // browser unnamed in the second round.
        QCOMPARE(browser->suggestedName(), QFileInfo(m_root.path()).fileName());
        QVERIFY(platform::DocumentController::shared()->documents().contains(browser));
    }
    {
        // Two folders: the default untitled name; mixed-in files come along unfiltered.
        TLBrowseFoldersPanelController panel;
        // Nested folders are off here, so sub/inner.jpg can come only from the second folder.
        // Likewise notes.txt, neither picture nor movie, can come only from the list of files
        // handed to the walk.
        std::unique_ptr<QMimeData> drop(fileList({m_root.path(), path("sub")}));
        panel.acceptDrop(drop.get());
        const QStringList walked =
            namesOf(walkedBy(panel, {path("notes.txt")}).value_or(QList<QVariantMap>()), m_root.path());
        QVERIFY(walked.contains("notes.txt"));
        QVERIFY(walked.contains("sub/inner.jpg"));
        // Two browsers from the loop above and one from this block.
        QCOMPARE(browsers.made.size(), 3);
        QCOMPARE(qobject_cast<TLBrowserDocument *>(browsers.made.last().data())->suggestedName(),
                 QString());
    }
    {
        // Nothing matched: no browser.
        TLBrowseFoldersPanelController panel;
        std::unique_ptr<QMimeData> drop(fileList({m_root.path()}));
        panel.acceptDrop(drop.get());
        // Type 5 matches no file in the fixture. The walk must still report, with an empty list,
        // and the number of browsers stays at 3.
        choose(panel, 5, {}, 0, false, 1);
        const std::optional<QList<QVariantMap>> walked = walkedBy(panel, {});
        QVERIFY(walked && walked->isEmpty());
        QCOMPARE(browsers.made.size(), 3);
    }
}

void TLBrowseFoldersPanelControllerTest::optionsStoredOnlyWhenConfirmed()
{
    RecordingBrowserService browsers;
    const QVariantMap before = TLPreferences::objectForKey(BrowseFolderOptions).toMap();
    runModally(TLBrowseFoldersPanelController::browseFoldersPanelController(), {path("sub")},
               [](TLBrowseFoldersPanelController *panel) {
                   // The option is changed before cancelling; without a change, options stored by
                   // mistake would equal the old ones and go unnoticed.
                   panel->nestedFoldersButton()->setChecked(true);
                   panel->cancel();
               });
    QCOMPARE(TLPreferences::objectForKey(BrowseFolderOptions).toMap(), before);
    QVERIFY(browsers.made.isEmpty());

    // Confirmed: stored before the walk, even when it finds nothing.
    const QPointer<TLBrowseFoldersPanelController> confirmed =
        TLBrowseFoldersPanelController::browseFoldersPanelController();
    // Type 3 asks for movies, and sub holds just one picture, so this walk is sure to find
    // nothing.
    runModally(confirmed, {path("sub")}, [](TLBrowseFoldersPanelController *panel) {
        panel->optionsView()->setTypes(3);
        panel->nestedFoldersButton()->setChecked(true);
        panel->ok();
    });
    const QVariantMap stored = TLPreferences::objectForKey(BrowseFolderOptions).toMap();
    QCOMPARE(stored.value("types").toLongLong(), 3);
    QCOMPARE(stored.value("openNestedFolders").toBool(), true);
    QVERIFY(!stored.contains("openTypes"));
    // The run ends once its walk has delivered nothing.
    QTRY_VERIFY(!confirmed);
    QVERIFY(browsers.made.isEmpty());
}

void TLBrowseFoldersPanelControllerTest::keysPressTheButtons_data()
{
    // The pressed column holds the name of the button the key should trigger; an empty one means
    // the key must press none.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("Return in the folder list")
        << "tableView" << int(Qt::Key_Return) << int(Qt::NoModifier) << "ok";
    QTest::newRow("keypad Enter in a pop-up")
        << "types" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "ok";
    // Return goes to the default button even when the focus is on Cancel, so the expected answer
    // is ok; Escape is what cancels.
    QTest::newRow("Return on the focused Cancel")
        << "cancel" << int(Qt::Key_Return) << int(Qt::NoModifier) << "ok";
    QTest::newRow("Escape") << "tableView" << int(Qt::Key_Escape) << int(Qt::NoModifier) << "cancel";
    QTest::newRow("Shift-Return") << "tableView" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "";
}

void TLBrowseFoldersPanelControllerTest::keysPressTheButtons()
{
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, pressed);
    RecordingBrowserService browsers;
    const QVariantMap before = TLPreferences::objectForKey(BrowseFolderOptions).toMap();
    QString answer;
    const QPointer<TLBrowseFoldersPanelController> run =
        TLBrowseFoldersPanelController::browseFoldersPanelController();
    runModally(run, {path("sub")},
               [&](TLBrowseFoldersPanelController *panel) {
                   // Differs from the type 1 that init stored, so the check at the end can tell
                   // whether the options were written.
                   panel->optionsView()->setTypes(3);
                   // The types pop-up is reached through its accessor, the other targets by object
                   // name. If no widget is found, the answer stays empty and the comparison fails
                   // for the rows that expect a button.
                   QWidget *widget = target == QLatin1String("types")
                                         ? panel->typesPopUp()
                                         : panel->window()->findChild<QWidget *>(target);
                   if (widget)
                       answer = tl::test::buttonPressedByKey(panel->window(), widget, Qt::Key(key),
                                                             Qt::KeyboardModifiers(modifiers));
                   // When no key ended the run, as with Shift-Return, the panel would stay modal
                   // for good; cancelling lets the test go on and leaves the options untouched.
                   if (answer.isEmpty())
                       panel->cancel();
               });
    QCOMPARE(answer, pressed);
    QTRY_VERIFY(!run);
    // The key ends the run as the button does: the options are stored only when confirmed.
    const QVariantMap stored = TLPreferences::objectForKey(BrowseFolderOptions).toMap();
    if (pressed == QLatin1String("ok"))
        QCOMPARE(stored.value("types").toLongLong(), 3);
    else
        QCOMPARE(stored, before);
}

void TLBrowseFoldersPanelControllerTest::rowsCountsAndWindowHeight()
{
    RecordingBrowserService browsers;
    // Rows in name order whatever order the folders come in; a missing folder is listed too.
    QList<TLFolderRows::Row> rows;
    runModally(TLBrowseFoldersPanelController::browseFoldersPanelController(),
               {path("sub"), "/nonexistent/Zebra", m_root.path()},
               [&](TLBrowseFoldersPanelController *panel) {
                   (void)QTest::qWaitFor(
                       [panel] {
                           // The counts arrive after the rows do, so the panel is kept open until
                           // each row has its text. The missing folder gets "0 images", which is
                           // not empty, so it does not hold up the wait.
                           const QList<TLFolderRows::Row> shown = panel->rows();
                           return std::all_of(shown.begin(), shown.end(), [](const TLFolderRows::Row &row) {
                               return !row.details.isEmpty();
                           });
                       },
                       10000);
                   // Copied before cancelling, because the panel is not to be used once its run
                   // has ended.
                   rows = panel->rows();
                   panel->cancel();
               });
    QCOMPARE(rows.size(), 3);
    // The folders were passed as sub, Zebra, root. Zebra comes last although a capital Z sorts
    // before a small s by character code: case does not count here either.
    QCOMPARE(rows.at(0).path, m_root.path());
    QCOMPARE(rows.at(1).path, path("sub"));
    QCOMPARE(rows.at(2).path, QString("/nonexistent/Zebra"));
    // Copies of one QIcon share a cache key, so equal keys mean the very same icon without
    // comparing pixels.
    QCOMPARE(rows.at(2).icon.cacheKey(), TLBrowseFoldersPanelController::missingItemIcon().cacheKey());
    QVERIFY(rows.at(0).icon.cacheKey() != TLBrowseFoldersPanelController::missingItemIcon().cacheKey());
    // Counted: the top folder's pictures (the broken link and the hidden one are not), its
    // movie and its folder; nothing in a folder that is not there.
    QCOMPARE(rows.at(0).details, QString("5 images, 1 movie, 1 folder"));
    QCOMPARE(rows.at(1).details, QString("1 image"));
    QCOMPARE(rows.at(2).details, QString("0 images"));
    QVERIFY(!rows.at(0).displayPath.isEmpty());

    // The window shows up to 10 rows; beyond 3 each row adds its height.
    const auto heightWith = [](int count) {
        QStringList folders;
        for (int i = 0; i < count; ++i)
            folders.append(QStringLiteral("/nonexistent/%1").arg(i));
        int height = 0;
        int rowHeight = 0;
        runModally(TLBrowseFoldersPanelController::browseFoldersPanelController(), folders,
                   [&](TLBrowseFoldersPanelController *panel) {
                       // Measured while the panel is up. Missing folders are enough, as they get
                       // rows too, and the row height is read from the table so that the test does
                       // not depend on the font or style.
                       height = int(panel->window()->frame().size.height);
                       rowHeight = panel->tableView()->verticalHeader()->defaultSectionSize();
                       panel->cancel();
                   });
        return std::pair{height, rowHeight};
    };
    const auto [base, rowHeight] = heightWith(1);
    QCOMPARE(heightWith(3).first, base);
    // Rows beyond the third add height: 4 rows add 1, and 10 rows add 7. With 14 rows the limit of
    // 10 holds, so the height is again the base plus 7 rows.
    QCOMPARE(heightWith(4).first, base + rowHeight);
    QCOMPARE(heightWith(10).first, base + 7 * rowHeight);
    QCOMPARE(heightWith(14).first, base + 7 * rowHeight);
}

void TLBrowseFoldersPanelControllerTest::droppedFoldersBecomeRows()
{
    TLBrowseFoldersPanelController panel;
    std::unique_ptr<QMimeData> files(fileList({path("a.jpg"), path("notes.txt")}));
    // Of these four paths two become rows, both for sub: the file and the missing folder are
    // skipped. A drop thus differs from runWithFolders, which lists a missing folder as well.
    std::unique_ptr<QMimeData> mixed(
        fileList({path("a.jpg"), path("sub"), "/nonexistent/folder", path("sub")}));
    std::unique_ptr<QMimeData> text(new QMimeData);
    text->setText("sub");
    QVERIFY(!panel.validateDrop(files.get()));
    QVERIFY(panel.validateDrop(mixed.get()));
    QVERIFY(!panel.validateDrop(text.get()));

    // Only files: accepted, nothing added. Without file names: refused.
    QVERIFY(panel.acceptDrop(files.get()));
    QVERIFY(panel.rows().isEmpty());
    QVERIFY(!panel.acceptDrop(text.get()));
    // The folder dropped twice is listed twice; its count lands on the later row only.
    QVERIFY(panel.acceptDrop(mixed.get()));
    QCOMPARE(panel.rows().size(), 2);
    QTRY_COMPARE(panel.rows().at(1).details, QString("1 image"));
    // A count for the first row could arrive late, so the test gives it 50 ms before checking that
    // the row is still empty.
    QTest::qWait(50);
    QCOMPARE(panel.rows().at(0).details, QString());
    // Column 1 of the table shows the details, so this checks that the visible cell follows the
    // row data.
    QCOMPARE(panel.tableView()->item(1, 1)->text(), QString("1 image"));
}

void TLBrowseFoldersPanelControllerTest::deleteKeyRemovesSelectedRows()
{
    TLBrowseFoldersPanelController panel;
    std::unique_ptr<QMimeData> drop(fileList({path("sub"), m_root.path()}));
    panel.acceptDrop(drop.get());
    QCOMPARE(panel.rows().size(), 2);
    // With nothing selected it only beeps.
    QTest::keyClick(panel.tableView(), Qt::Key_Delete);
    QCOMPARE(panel.rows().size(), 2);
    // Although sub was dropped first, the rows are in name order with the root at 0, so row 1 is
    // sub and the root must be what remains.
    panel.tableView()->selectRow(1);
    QTest::keyClick(panel.tableView(), Qt::Key_Delete);
    QCOMPARE(panel.rows().size(), 1);
    QCOMPARE(panel.rows().first().path, m_root.path());
    QCOMPARE(panel.tableView()->rowCount(), 1);
}

void TLBrowseFoldersPanelControllerTest::insertsIntoADestinationBrowser_data()
{
    QTest::addColumn<int>("criterion");
    QTest::addColumn<int>("storedSorting");
    QTest::addColumn<int>("sorting");
    QTest::addColumn<bool>("sortingEnabled");
    // Criterion -1 stands for an unsorted browser: the stored code is kept and the person may
    // change it. A sorted browser dictates the order, so the pop-up is disabled. In those rows the
    // stored code differs from the expected one, so a code left unchanged would show.
    QTest::newRow("unsorted keeps the stored order") << -1 << 6 << 6 << true;
    QTest::newRow("by name") << 1 << 6 << 1 << false;
    QTest::newRow("by kind walks by path") << 3 << 6 << 3 << false;
    QTest::newRow("by creation date walks by path") << 4 << 2 << 3 << false;
    QTest::newRow("by modification date") << 5 << 1 << 5 << false;
}

void TLBrowseFoldersPanelControllerTest::insertsIntoADestinationBrowser()
{
    QFETCH(int, criterion);
    QFETCH(int, storedSorting);
    QFETCH(int, sorting);
    QFETCH(bool, sortingEnabled);
    TLPreferences::setObject(QVariantMap{{"types", 2}, {"sorting", storedSorting}}, BrowseFolderOptions);
    RecordingBrowserService browsers;
    // A browser window sorted as the row says.
    auto *document = new TLBrowserDocument;
    // A failed check returns from the test at once; the guard closes the browser on that path too.
    const auto closeBrowser = qScopeGuard([document] { document->close(); });
    document->makeWindowControllers();
    document->showWindows();
    // There are no controllers until makeWindowControllers has run; value(0) gives null for an
    // empty list, which the next check catches.
    auto *browserWindow = qobject_cast<TLBrowserController *>(document->windowControllers().value(0));
    QVERIFY(browserWindow);
    // Set before the panel is run, since the panel's sorting is expected to match it as soon as
    // the sheet is up.
    browserWindow->arrangement()->setSortCriterion(criterion);

    QPointer<TLBrowseFoldersPanelController> panel =
        TLBrowseFoldersPanelController::browseFoldersPanelController();
    // The 4 is the place where the files should go. It has to travel through the panel and the
    // walk unchanged and come out in the recorded insertion.
    panel->runWithFolders({m_root.path()}, {}, browserWindow, 4);
    // A sheet: the call returns at once.
    QCOMPARE(browserWindow->window()->attachedSheet(), panel->window());
    QCOMPARE(panel->optionsView()->sorting(), sorting);
    QCOMPARE(panel->sortingPopUp()->isEnabled(), sortingEnabled);
    QCOMPARE(panel->allowsSorting(), sortingEnabled);
    panel->ok();
    // The walk reports back later, from its worker.
    QVERIFY(browsers.insertions.isEmpty());
    QTRY_COMPARE(browsers.insertions.size(), 1);
    QCOMPARE(browsers.insertions.first().index, 4);
    // Type 2 was stored above, so these are the five images directly in the root, without clip.mp4
    // and without the picture in sub.
    QCOMPARE(browsers.insertions.first().files.size(), 5);
    QVERIFY(browsers.made.isEmpty());
    QTRY_VERIFY(!panel);
    // Inserting must leave the browser's own sorting alone.
    QCOMPARE(browserWindow->arrangement()->sortCriterion(), criterion);
}

void TLBrowseFoldersPanelControllerTest::secondRequestMeanwhileIsRefused()
{
    RecordingBrowserService browsers;
    QPointer<TLBrowseFoldersPanelController> second;
    bool busy = false;
    bool refusedAtOnce = false;
    runModally(TLBrowseFoldersPanelController::browseFoldersPanelController(), {m_root.path()},
               [&](TLBrowseFoldersPanelController *panel) {
                   busy = TLBrowseFoldersPanelController::isBusy();
                   // A browse request from a second launch arrives while the panel runs.
                   second = TLBrowseFoldersPanelController::browseFoldersPanelController();
                   second->runWithFolders({path("sub")}, {});
                   // The refused panel must return without being shown, and must still exist at
                   // this point: its deletion is expected later, from the event loop, which is
                   // what the wait for a null pointer below checks.
                   refusedAtOnce = second && !second->window()->isVisible();
                   panel->ok();
               });
    QVERIFY(busy);
    QVERIFY(refusedAtOnce);
    QTRY_VERIFY(!second);
    // Busy until the walk has delivered.
    QTRY_COMPARE(browsers.made.size(), 1);
    QVERIFY(!TLBrowseFoldersPanelController::isBusy());
    // Only the first run made a browser.
    QCOMPARE(browsers.made.size(), 1);

    // While the walk runs on its worker the program goes on answering (and its progress panel
    // may be up): a request that comes then is refused too.
    double now = 1000;
    // Each reading moves the clock on by 5, so the first gives 1005 and the next 1010. Whatever
    // the walk does after a delay thus comes due quickly, without real waiting. The guard below is
    // destroyed before now, so the clock does not read a variable that has gone.
    platform::Clock::setSource([&now] { return now += 5; });
    const auto restoreClock = qScopeGuard([] { platform::Clock::setSource({}); });
    TLBrowseFoldersPanelController walking;
    std::unique_ptr<QMimeData> drop(fileList({m_root.path()}));
    walking.acceptDrop(drop.get());
    bool arrivedDuringWalk = false;
    bool shown = false;
    bool looked = false;
    // Fires from the event loop in walkedBy, after the walk has been started, so the request
    // arrives in the middle of it.
    QTimer::singleShot(0, &walking, [&] {
        arrivedDuringWalk = TLBrowseFoldersPanelController::isBusy();
        second = TLBrowseFoldersPanelController::browseFoldersPanelController();
        // Let through, it would wait for the person; end it so the test reports instead.
        QTimer::singleShot(0, &walking, [&] {
            shown = second && second->window()->isVisible();
            if (shown)
                second->cancel();
            looked = true;
        });
        second->runWithFolders({path("sub")}, {});
    });
    // Six are the five images and the movie directly in the root, as init's type 1 asks for both
    // and nested folders are off.
    QCOMPARE(walkedBy(walking, {}).value_or(QList<QVariantMap>()).size(), 6);
    QVERIFY(arrivedDuringWalk);
    // Without this wait, shown could still have its initial false because the inner timer had not
    // yet run, and the check below would prove nothing.
    QTRY_VERIFY(looked);
    QTRY_VERIFY(!second);
    QVERIFY(!shown);
    // One browser from the first run and one from this walk; neither refused request added
    // another.
    QCOMPARE(browsers.made.size(), 2);
}

void TLBrowseFoldersPanelControllerTest::nothingDeliveredToWhatHasGone()
{
    RecordingBrowserService browsers;
    std::unique_ptr<QMimeData> drop(fileList({m_root.path()}));
    {
        // The controller goes while it walks: nothing is delivered, and it is no longer busy.
        auto panel = std::make_unique<TLBrowseFoldersPanelController>();
        panel->acceptDrop(drop.get());
        bool delivered = false;
        panel->processFoldersAndFiles({}, [&delivered](const QList<QVariantMap> &) { delivered = true; });
        QVERIFY(TLBrowseFoldersPanelController::isBusy());
        // Destroyed with the walk still under way. The busy state is checked straight after,
        // before events run, so the destructor has to clear it and may not leave that to the
        // walk's end.
        panel.reset();
        QVERIFY(!TLBrowseFoldersPanelController::isBusy());
        // Lets the event loop run long enough for a late delivery to show up; the flag lives in
        // this block, so the wait has to take place here.
        QTest::qWait(300);
        QVERIFY(!delivered);
        QVERIFY(browsers.made.isEmpty());
    }
    {
        // The destination browser closes while the walk runs: its files go nowhere, and
        // certainly not into a new browser.
        auto *document = new TLBrowserDocument;
        document->makeWindowControllers();
        document->showWindows();
        auto *browserWindow = qobject_cast<TLBrowserController *>(document->windowControllers().value(0));
        QVERIFY(browserWindow);
        QPointer<TLBrowseFoldersPanelController> panel =
            TLBrowseFoldersPanelController::browseFoldersPanelController();
        panel->runWithFolders({m_root.path()}, {}, browserWindow, 0);
        panel->ok();
        // Closed and deleted straight after ok, before control returns to the event loop, so the
        // walk's result finds its destination gone. Deleting by hand makes this certain and does
        // not depend on when a closed document goes.
        document->close();
        delete document;
        // The panel must still finish and delete itself although nobody is left to receive the
        // files; waiting for that also ensures that the two checks below are made after the walk's
        // end.
        QTRY_VERIFY(!panel);
        QVERIFY(browsers.insertions.isEmpty());
        QVERIFY(browsers.made.isEmpty());
    }
}
