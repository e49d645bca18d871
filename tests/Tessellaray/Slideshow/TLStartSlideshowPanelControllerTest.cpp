/*
 * Tests the panel that gathers folders and options and then starts a slideshow. Tests of the whole
 * path write options to the preferences, run the panel modally through the slideshow service, act
 * on it from a queued callback, and then check the preferences and the show. Others make a panel
 * directly and call its methods. Folders are walked before a show exists, so the tests wait for it
 * through startedShow(). Preferences, panel hooks and the show are shared by the whole process,
 * which is why init() and cleanup() reset them around each test.
 */
#include "tests/Tessellaray/Slideshow/TLStartSlideshowPanelControllerTest.h"

#include "Platform/Documents/SavePanel.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Windows/FakeFullScreenDriver.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersViewController.h"
#include "Tessellaray/Source/Commands/TLOpenTypesOperation.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLStartSlideshowPanelController.h"
#include "tests/Support/TestMovies.h"
#include "tests/Tessellaray/Core/PanelKeyFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using Options = TLSlideshowOptions;
using Panel = TLStartSlideshowPanelController;

namespace {

// Catches what the help button opens instead of a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this by name, so it has to stay a slot named like the string given to
    // setUrlHandler(). A Q_OBJECT class in a .cpp file also needs the .moc include at the end.
    void open(const QUrl &url) { opened.append(url); }
};

QByteArray bookmarkOf(const QString &path)
{
    return TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
}

// Turns bookmarks back into paths in the same order, so that lists of folders can be compared as
// text.
QStringList pathsOf(const QList<QByteArray> &bookmarks)
{
    QStringList paths;
    for (const QByteArray &bookmark : bookmarks)
        paths.append(TLBookmark::resolvedOrStoredBookmarkPath(bookmark));
    return paths;
}

// For lists read from the preferences or an options map, where each bookmark is a QByteArray
// inside a QVariant.
QStringList pathsOf(const QVariant &bookmarks)
{
    QList<QByteArray> list;
    for (const QVariant &bookmark : bookmarks.toList())
        list.append(bookmark.toByteArray());
    return pathsOf(list);
}

QStringList rowNames(const Panel *panel)
{
    QStringList names;
    for (const TLFolderRows::Row &row : panel->rows())
        names.append(row.name);
    return names;
}

// Several items share one action and differ only in their tag, as setPlayMode: does with -1, 0 and
// 1, so both are needed to find one. The first match counts; nullptr means that there is none.
platform::MenuItem *itemOf(platform::Menu *menu, const QString &action, int tag)
{
    for (platform::MenuItem *item : menu->items()) {
        if (item->actionName() == action && item->tag() == tag)
            return item;
    }
    return nullptr;
}

// Chooses the menu item as the person would: validated, then triggered.
bool choose(platform::Menu *menu, const QString &action, int tag)
{
    platform::MenuItem *item = itemOf(menu, action, tag);
    if (!item)
        return false;
    // Updating the menu settles which items are enabled, so it has to come before the question. A
    // disabled item gives false and is not triggered.
    menu->update();
    if (!item->isEnabled())
        return false;
    item->trigger();
    return true;
}

// Chooses the pop-up's item of that value from the keyboard, as a person can: Home, then Down
// until it is current.
void chooseWithKeys(QComboBox *popUp, qint64 value)
{
    // Home gives a known start, so the value is looked for from the top whatever was current. The
    // loop takes at most count() steps, so a value that the pop-up lacks ends in a failed
    // comparison and not in an endless loop.
    QTest::keyClick(popUp, Qt::Key_Home);
    for (int step = 0; step < popUp->count() && popUp->currentData().toLongLong() != value; ++step)
        QTest::keyClick(popUp, Qt::Key_Down);
    QCOMPARE(popUp->currentData().toLongLong(), value);
}

// The caller owns the result; the drop test puts it into a unique_ptr.
QMimeData *fileList(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// The panel that runs now, when it shows.
Panel *shownPanel()
{
    // runPanel() gets no pointer to the panel it opens, so the panel is found through its window,
    // which must be visible, carry the panel's frame name and have a Panel as its controller.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<platform::Window *>(widget);
        if (window && window->isVisible() && window->objectName() == Panel::frameName)
            return qobject_cast<Panel *>(window->windowController());
    }
    return nullptr;
}

// Runs a panel modally through the core's hook and, once it shows, does what the test wants
// with it and ends it.
// The show the panel started, once its folders have been walked; nullptr when none started.
TLSlideshow *startedShow()
{
    // Events are handled while this waits, so the walk can report back. A walk still going after 5
    // s gives nullptr, just like a show that did not start.
    if (!QTest::qWaitFor([] { return !TLSlideshow::startingSlideshow(); }, 5000))
        return nullptr;
    return TLSlideshow::slideshow();
}

// whileShown has to end the panel with ok() or cancel(), since the service's call returns only
// when the modal panel closes. A show may still be starting at that point.
void runPanel(const QStringList &folders, const std::function<void(Panel *)> &whileShown)
{
    // Queued first because the call below blocks; the zero timer fires in the panel's own event
    // loop.
    QTimer::singleShot(0, qApp, [whileShown] {
        Panel *panel = shownPanel();
        QVERIFY(panel);
        whileShown(panel);
    });
    TLService<TLSlideshowService>::shared().runStartSlideshowPanelWithFolders(folders);
}

} // namespace

// Gives the full path of a folder below the test's root and makes it when it is missing. mkpath()
// also succeeds for a folder that is there, so tests use this both to create a folder and to name
// it.
QString TLStartSlideshowPanelControllerTest::folder(const QString &name) const
{
    const QString path = m_root.filePath(name);
    QDir().mkpath(path);
    return path;
}

// Writes a picture of 30 × 20, with the folders it needs, over any file already at that path.
QString TLStartSlideshowPanelControllerTest::picture(const QString &relativePath) const
{
    const QString path = m_root.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    image.save(path, "PNG");
    return path;
}

void TLStartSlideshowPanelControllerTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Registered once for the whole class, before a test walks a folder or starts a show.
    registerImageDocumentClass();
    registerMovieDocumentClass();
    // Later checks count on these: Beach holds two pictures, Alps and Zoo one each. Old and Older
    // stay empty, as they serve only as rows and history entries.
    picture(QStringLiteral("Beach/b1.png"));
    picture(QStringLiteral("Beach/b2.png"));
    picture(QStringLiteral("Alps/a1.png"));
    picture(QStringLiteral("Zoo/z1.png"));
    folder(QStringLiteral("Old"));
    folder(QStringLiteral("Older"));
}

void TLStartSlideshowPanelControllerTest::init()
{
    // A confirmed panel stores its options, so each test and each table row starts again from the
    // defaults.
    TLPreferences::restoreDefaultValueForKey(SlideshowOptions);
    TLPreferences::restoreDefaultValueForKey(LastSoundtrackDirectory);
}

void TLStartSlideshowPanelControllerTest::cleanup()
{
    // The hooks hold lambdas that refer to local variables of the test, so they are taken out
    // before anything can call them again.
    Panel::setTimerPanelRunner({});
    platform::SavePanel::setTestRunner({});
    // A show may still be starting when the test ends. Waiting for it first keeps it from
    // appearing in the next test.
    if (TLSlideshow *show = startedShow())
        show->endSlideshow();
    QVERIFY(QTest::qWaitFor([] { return !TLSlideshow::slideshow(); }, 5000));
}

void TLStartSlideshowPanelControllerTest::startsTheShowWithTheOptionsBuilt()
{
    // Single keys are changed in a copy of the defaults, so the options not named here keep their
    // values.
    QVariantMap stored = TLPreferences::objectForKey(SlideshowOptions).toMap();
    stored.insert(Options::folderBookmarksKey, QVariantList{bookmarkOf(folder(QStringLiteral("Zoo")))});
    stored.insert(Options::historyKey, QVariantList{bookmarkOf(folder(QStringLiteral("Old")))});
    stored.insert(Options::transitionTypeKey, -1);
    stored.insert(Options::soundtrackFileIndexKey, -1);
    // A key that the panel does not know has to come through loading and saving unchanged.
    stored.insert(QStringLiteral("unknownKey"), QStringLiteral("kept"));
    TLPreferences::setObject(stored, SlideshowOptions);

    // Declared outside the callback, so it is in place when ok() starts the show and lasts through
    // the checks on it.
    platform::FakeFullScreenDriver driver;
    bool counted = false;
    runPanel({folder(QStringLiteral("Beach")), folder(QStringLiteral("Alps"))}, [&](Panel *panel) {
        // Given folders are listed by name; the stored list went to the front of the history.
        QCOMPARE(rowNames(panel), (QStringList{"Alps", "Beach"}));
        QCOMPARE(pathsOf(panel->history()), (QStringList{folder("Zoo"), folder("Old")}));
        // Each folder is counted.
        counted = QTest::qWaitFor(
            [panel] { return panel->rows().size() == 2 && !panel->rows().at(1).details.isEmpty(); }, 5000);
        // Beach is row 1, and its two pictures give the counts 2, 0, 0.
        QCOMPARE(panel->rows().at(1).details, TLOpenTypesOperation::descriptionForCounts(2, 0, 0));

        // Alps goes to the history; Zoo comes back from it.
        panel->itemTable()->selectRow(0);
        // Row 0 is Alps, as the rows are in name order. It goes to the front of the history, which
        // then reads Alps, Zoo, Old.
        panel->removeFolders(nullptr);
        QCOMPARE(pathsOf(panel->history()).first(), folder("Alps"));
        platform::MenuItem *zoo = nullptr;
        for (platform::MenuItem *item : panel->historyMenu()->items()) {
            if (item->title() == QLatin1String("Zoo"))
                zoo = item;
        }
        QVERIFY(zoo);
        // Choosing Zoo moves it: it joins the rows at its place by name and leaves the history,
        // where Alps and Old remain.
        zoo->trigger();
        QCOMPARE(rowNames(panel), (QStringList{"Beach", "Zoo"}));
        QCOMPARE(pathsOf(panel->history()), (QStringList{folder("Alps"), folder("Old")}));

        // The filter, the timing and the menus.
        panel->filtersView()->setTypes(2);
        panel->timeBetweenItemsField()->setValue(7);
        QVERIFY(choose(panel->actionMenu(), QStringLiteral("setTransitionType:"), 0));
        QVERIFY(choose(panel->actionMenu(), QStringLiteral("setPlayMode:"), 1));
        panel->setSleepAfter(true);
        panel->ok();
    });
    QVERIFY(counted);

    const QVariantMap saved = TLPreferences::objectForKey(SlideshowOptions).toMap();
    QCOMPARE(pathsOf(saved.value(Options::folderBookmarksKey)),
             (QStringList{folder("Beach"), folder("Zoo")}));
    QCOMPARE(pathsOf(saved.value(Options::historyKey)), (QStringList{folder("Alps"), folder("Old")}));
    QCOMPARE(saved.value(Options::typesKey).toInt(), 2);
    QCOMPARE(saved.value(Options::timeBetweenItemsKey).toInt(), 7);
    QCOMPARE(saved.value(Options::transitionTypeKey).toInt(), 0);
    QCOMPARE(saved.value(Options::playModeKey).toInt(), 1);
    QCOMPARE(saved.value(QStringLiteral("unknownKey")).toString(), QStringLiteral("kept"));
    // The filter is stored under keys of its own, such as the one for the types, and not as one
    // nested value.
    QVERIFY(!saved.contains(QStringLiteral("openTypes")));

    // The show runs on the listed folders with those options, once they have been walked.
    TLSlideshow *show = startedShow();
    QVERIFY(show);
    QVERIFY(show->sleepAfter());
    QCOMPARE(show->options().intValue(Options::transitionTypeKey), 0);
    QCOMPARE(show->options().intValue(Options::timeBetweenItemsKey), 7);
    QCOMPARE(show->options().openTypes().types(), 2);
    QStringList shown;
    for (const TLSlideshowItemPtr &item : show->items())
        shown.append(QFileInfo(item->path()).fileName());
    // Sorted, so that the check is about which files play and not about their order. Alps was
    // removed in the panel, so a1.png is not among them.
    shown.sort();
    QCOMPARE(shown, (QStringList{"b1.png", "b2.png", "z1.png"}));
}

void TLStartSlideshowPanelControllerTest::showWithNothingToShowIsLogged()
{
    // The log is shared by the whole process; a message left by an earlier test would let the
    // check below pass too soon.
    TLLogPanelController::sharedInstance()->clear();
    qint64 labels = 0;
    runPanel({folder(QStringLiteral("Beach"))}, [&](Panel *panel) {
        // Only files labelled 3: the pictures carry no label.
        platform::SegmentedControl *control = panel->filtersView()->labelControl();
        // The segments are set on the control itself, and labelControlClicked() is then called as
        // a click would do, so that the panel takes the new state over.
        control->setSelected(false, 0);
        control->setSelected(true, 3);
        panel->filtersView()->labelControlClicked(3);
        // Read while the panel is still there, for comparison with the stored value below.
        labels = TLLabel::labelsForControl(control);
        panel->ok();
    });
    QVERIFY(labels & TLOpenTypes::labelFilterBit);
    // The error is shown in the log panel, beside the folder walk's own note, once the walk has
    // reported back.
    const QString message = TLError::errorWithType(TLError::SlideshowFoundNoItems).localizedDescription();
    // An entry counts when it has both the message and the display flag. The walk adds a note of
    // its own, so neither the number nor the place of the entries is checked.
    const auto logged = [&message] {
        const QList<QVariantMap> entries = TLLogPanelController::sharedInstance()->entries();
        return std::any_of(entries.begin(), entries.end(), [&message](const QVariantMap &entry) {
            return entry.value(QStringLiteral("message")).toString() == message &&
                   entry.value(QStringLiteral("display")).toBool();
        });
    };
    // The walk can end after runPanel() has returned, so the check is repeated, with events
    // handled in between, until the entry is there or the time is up.
    QTRY_VERIFY(logged());
    QVERIFY(!TLSlideshow::slideshow());
    QVERIFY(!TLSlideshow::startingSlideshow());
    // The choice is stored all the same.
    const QVariantMap saved = TLPreferences::objectForKey(SlideshowOptions).toMap();
    QCOMPARE(saved.value(Options::labelsKey).toLongLong(), labels);
    QCOMPARE(pathsOf(saved.value(Options::folderBookmarksKey)), QStringList{folder("Beach")});
}

void TLStartSlideshowPanelControllerTest::cancelStoresNothing()
{
    QVariantMap stored = TLPreferences::objectForKey(SlideshowOptions).toMap();
    stored.insert(Options::folderBookmarksKey, QVariantList{bookmarkOf(folder(QStringLiteral("Zoo")))});
    TLPreferences::setObject(stored, SlideshowOptions);
    // Read back after the write, so both sides of the later comparison have come through the
    // preferences.
    const QVariant before = TLPreferences::objectForKey(SlideshowOptions);

    runPanel({}, [&](Panel *panel) {
        // Without given folders the stored list is shown.
        QCOMPARE(rowNames(panel), QStringList{"Zoo"});
        panel->addItems({{.path = folder("Beach")}});
        panel->timeBetweenItemsField()->setValue(9);
        QVERIFY(choose(panel->actionMenu(), QStringLiteral("setPlayMode:"), 1));
        // Rows, time and play mode have all been changed by now, so a value stored before ok()
        // would show in the comparison below.
        panel->cancel();
    });
    QCOMPARE(TLPreferences::objectForKey(SlideshowOptions), before);
    QVERIFY(!TLSlideshow::slideshow());
}

void TLStartSlideshowPanelControllerTest::showsAndAppliesStoredValuesWithinItsRanges()
{
    // The factory order (0, which walks by name) and values beyond every control's range.
    QVariantMap stored = TLPreferences::objectForKey(SlideshowOptions).toMap();
    QCOMPARE(stored.value(Options::sortingKey).toInt(), 0);
    // Numbers go to the end of their range: the rating from 77 to 5, the time between items from
    // 600 to 60, the play time from 1e12 to 42900, which is 11:55. Choices that do not exist fall
    // back: play mode 9 to 0, transition 99 to 1, types 1 to 6 and soundtrack 4 to -1.
    stored.insert(Options::minimumRatingKey, 77);
    stored.insert(Options::timeBetweenItemsKey, 600);
    stored.insert(Options::playTimeKey, 1e12);
    stored.insert(Options::playModeKey, 9);
    stored.insert(Options::transitionTypeKey, 99);
    stored.insert(Options::typesKey, 1);
    stored.insert(Options::soundtrackFileIndexKey, 4);
    TLPreferences::setObject(stored, SlideshowOptions);

    platform::FakeFullScreenDriver driver;
    runPanel({folder(QStringLiteral("Beach"))}, [&](Panel *panel) {
        TLBrowseFoldersViewController *filters = panel->filtersView();
        // The stored 0 is shown as 1, and ok() then stores that 1.
        QCOMPARE(filters->sortingPopUp()->currentData().toInt(), 1);
        QCOMPARE(filters->sortingPopUp()->currentText(), QStringLiteral("Name, Ascending"));
        QCOMPARE(filters->ratingPopUp()->currentData().toInt(), 5);
        QCOMPARE(filters->typesPopUp()->currentData().toInt(), 6);
        QCOMPARE(panel->timeBetweenItemsField()->value(), 60);
        platform::Menu *menu = panel->actionMenu();
        menu->update();
        QCOMPARE(itemOf(menu, QStringLiteral("setPlayMode:"), -1)->title(), QStringLiteral("Play For 11:55\u2026"));
        QVERIFY(itemOf(menu, QStringLiteral("setPlayMode:"), 0)->isChecked());
        QVERIFY(itemOf(menu, QStringLiteral("setTransitionType:"), 1)->isChecked());
        QVERIFY(itemOf(menu, QStringLiteral("setSoundtrackStatus:"), -1)->isChecked());
        panel->ok();
    });

    // Started with what was shown: a minimum of five stars, which these pictures lack.
    QVERIFY(!TLSlideshow::slideshow());
    const QVariantMap saved = TLPreferences::objectForKey(SlideshowOptions).toMap();
    QCOMPARE(saved.value(Options::sortingKey).toInt(), 1);
    QCOMPARE(saved.value(Options::minimumRatingKey).toInt(), 5);
    QCOMPARE(saved.value(Options::typesKey).toInt(), 6);
    QCOMPARE(saved.value(Options::timeBetweenItemsKey).toInt(), 60);
    QCOMPARE(saved.value(Options::playTimeKey).toDouble(), 42900.0);
    QCOMPARE(saved.value(Options::playModeKey).toInt(), 0);
    QCOMPARE(saved.value(Options::transitionTypeKey).toInt(), 1);
    QCOMPARE(saved.value(Options::soundtrackFileIndexKey).toInt(), -1);

    // Values below the ranges go to their lower ends, and the show runs with them.
    stored.insert(Options::minimumRatingKey, -3);
    stored.insert(Options::timeBetweenItemsKey, -5);
    TLPreferences::setObject(stored, SlideshowOptions);
    // The timer offers up to 11:59, longer than a show plays.
    Panel::setTimerPanelRunner([](Panel::TimerChoice &choice) {
        // 11:59 is 43140 s. The panel cuts it to 42900, so the menu title and the options of the
        // show both give 11:55.
        choice = {11, 59, false};
        return true;
    });
    runPanel({folder(QStringLiteral("Beach"))}, [&](Panel *panel) {
        QCOMPARE(panel->filtersView()->ratingPopUp()->currentData().toInt(), 0);
        QCOMPARE(panel->timeBetweenItemsField()->value(), 0);
        // Tag -1 asks the timer runner set above, whose true lets the choice count.
        QVERIFY(choose(panel->actionMenu(), QStringLiteral("setPlayMode:"), -1));
        panel->actionMenu()->update();
        QCOMPARE(itemOf(panel->actionMenu(), QStringLiteral("setPlayMode:"), -1)->title(),
                 QStringLiteral("Play For 11:55\u2026"));
        panel->ok();
    });
    TLSlideshow *show = startedShow();
    QVERIFY(show);
    QCOMPARE(int(show->options().openTypes().minimumRating()), 0);
    QCOMPARE(show->options().intValue(Options::timeBetweenItemsKey), 0);
    QCOMPARE(show->options().intValue(Options::playModeKey), -1);
    QCOMPARE(show->options().doubleValue(Options::playTimeKey), 42900.0);
    QCOMPARE(show->items().size(), 2);
}

void TLStartSlideshowPanelControllerTest::chosenOptionsDecideWhatPlays_data()
{
    // What is stored before the panel opens, what the person then chooses in the panel
    // ("types", "rating", "label", "sorting": a pop-up's value or a label's segment; "nested":
    // the check box), and the files the show then plays, in its order.
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QVariantMap>("chosen");
    QTest::addColumn<QStringList>("played");
    const QVariantMap none;
    QTest::newRow("as stored: images and video") << none << none
                                                 << QStringList{"clip.mp4", "five.png", "plain.png", "three.png"};
    // The types are bits: 2 for images, 4 for movies, and 2 + 4 = 6 for both, which the test
    // stores as its start.
    QTest::newRow("images") << none << QVariantMap{{"types", 2}}
                            << QStringList{"five.png", "plain.png", "three.png"};
    QTest::newRow("video") << none << QVariantMap{{"types", 4}} << QStringList{"clip.mp4"};
    // The rating is a minimum, so 3 lets the picture with five stars through as well. Files
    // without stars drop out, the movie among them.
    QTest::newRow("at least three stars") << none << QVariantMap{{"rating", 3}}
                                          << QStringList{"five.png", "three.png"};
    QTest::newRow("five stars") << none << QVariantMap{{"rating", 5}} << QStringList{"five.png"};
    QTest::newRow("one label") << none << QVariantMap{{"label", 2}} << QStringList{"three.png"};
    // deep.png comes first by its own name; the nested folder it lies in does not count for the
    // order.
    QTest::newRow("images with nested folders")
        << none << QVariantMap{{"types", 2}, {"nested", true}}
        << QStringList{"deep.png", "five.png", "plain.png", "three.png"};
    QTest::newRow("images by name, descending") << none << QVariantMap{{"types", 2}, {"sorting", 2}}
                                                << QStringList{"three.png", "plain.png", "five.png"};
    // The stored 77 is beyond the range. Choosing 0 has to replace it entirely, so that files
    // without stars play again.
    QTest::newRow("stored 77 stars, any chosen")
        << QVariantMap{{Options::minimumRatingKey, 77}} << QVariantMap{{"rating", 0}}
        << QStringList{"clip.mp4", "five.png", "plain.png", "three.png"};
    QTest::newRow("stored images, images and video chosen")
        << QVariantMap{{Options::typesKey, 2}} << QVariantMap{{"types", 6}}
        << QStringList{"clip.mp4", "five.png", "plain.png", "three.png"};
}

void TLStartSlideshowPanelControllerTest::chosenOptionsDecideWhatPlays()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, chosen);
    QFETCH(QStringList, played);
    // Pictures of no, three and five stars (the three-star one with a label), a movie, and a
    // picture in a nested folder.
    const QString mixed = folder(QStringLiteral("Mixed"));
    // The files are made for the first row and kept for the others. The movie is written last, so
    // when it is there the rest is too.
    if (!QFile::exists(QDir(mixed).filePath(QStringLiteral("clip.mp4")))) {
        picture(QStringLiteral("Mixed/plain.png"));
        QVERIFY(TLRating::setRating(3, picture(QStringLiteral("Mixed/three.png"))));
        QVERIFY(TLLabel::setLabel(2, m_root.filePath(QStringLiteral("Mixed/three.png"))));
        QVERIFY(TLRating::setRating(5, picture(QStringLiteral("Mixed/five.png"))));
        picture(QStringLiteral("Mixed/Nested/deep.png"));
        QVERIFY(tl::test::makeTestMovie(QDir(mixed).filePath(QStringLiteral("clip.mp4")), 64, 48, "10", 1.0));
    }
    QVariantMap options = TLPreferences::objectForKey(SlideshowOptions).toMap();
    // A fixed start of both types, play mode 0 and no soundtrack, so that the order of play comes
    // from the sorting alone.
    options.insert(Options::typesKey, 6);
    options.insert(Options::playModeKey, 0);
    options.insert(Options::soundtrackFileIndexKey, -1);
    // Inserting a map replaces the values of keys already present, so the row's stored values win
    // over those set just before.
    options.insert(stored);
    TLPreferences::setObject(options, SlideshowOptions);

    platform::FakeFullScreenDriver driver;
    runPanel({mixed}, [&](Panel *panel) {
        TLBrowseFoldersViewController *filters = panel->filtersView();
        // Only what the row names is touched, so the rows also show that the other controls pass
        // on what was stored.
        if (chosen.contains(QStringLiteral("types")))
            chooseWithKeys(filters->typesPopUp(), chosen.value(QStringLiteral("types")).toLongLong());
        if (chosen.contains(QStringLiteral("rating")))
            chooseWithKeys(filters->ratingPopUp(), chosen.value(QStringLiteral("rating")).toLongLong());
        if (chosen.contains(QStringLiteral("sorting")))
            chooseWithKeys(filters->sortingPopUp(), chosen.value(QStringLiteral("sorting")).toLongLong());
        if (chosen.contains(QStringLiteral("label"))) {
            const int label = chosen.value(QStringLiteral("label")).toInt();
            QTest::mouseClick(filters->labelControl()->buttonForSegment(label), Qt::LeftButton);
        }
        // Space toggles the box, so this counts on its being off when the panel opens.
        if (chosen.value(QStringLiteral("nested")).toBool())
            QTest::keyClick(filters->nestedFoldersButton(), Qt::Key_Space);
        panel->ok();
    });

    const TLSlideshow *show = startedShow();
    // Stays empty when no show started, so the comparison below fails with a readable list.
    QStringList names;
    if (show) {
        for (const TLSlideshowItemPtr &item : show->items())
            names.append(QFileInfo(item->path()).fileName());
    }
    QCOMPARE(names, played);
}

void TLStartSlideshowPanelControllerTest::keysPressTheButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("Return starts") << int(Qt::Key_Return) << "ok";
    QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << "cancel";
}

void TLStartSlideshowPanelControllerTest::keysPressTheButtons()
{
    QFETCH(int, key);
    QFETCH(QString, pressed);
    platform::FakeFullScreenDriver driver;
    QString answer;
    runPanel({folder(QStringLiteral("Beach"))}, [&](Panel *panel) {
        answer = tl::test::buttonPressedByKey(panel->window(), panel->timeBetweenItemsField(), Qt::Key(key));
        // An empty answer means that the key pressed no button. The panel is then cancelled here,
        // or runPanel() would not return.
        if (answer.isEmpty())
            panel->cancel();
    });
    QCOMPARE(answer, pressed);
    // startedShow() waits for the walk to end, so a show that Escape started by mistake would be
    // noticed even if it came late.
    QCOMPARE(startedShow() != nullptr, pressed == QLatin1String("ok"));
}

void TLStartSlideshowPanelControllerTest::historyKeepsTenNewestFirst()
{
    // The panel is never run here, since the history and the rows work without a modal loop.
    std::unique_ptr<Panel> panel(Panel::startSlideshowPanelController());
    // Empty: only the clear-history item, disabled.
    panel->populateHistoryMenu();
    panel->historyMenu()->update();
    QCOMPARE(panel->historyMenu()->numberOfItems(), 1);
    QVERIFY(!panel->historyMenu()->itemAtIndex(0)->isEnabled());

    QStringList folders;
    for (int i = 0; i < 11; ++i)
        folders.append(folder(QStringLiteral("History/%1").arg(i)));
    // Added one by one, so each goes in front of the one before. With a limit of ten, the eleventh
    // pushes out folder 0 and folder 10 stands first.
    for (const QString &path : std::as_const(folders))
        panel->addToHistory({bookmarkOf(path)});
    QCOMPARE(panel->history().size(), Panel::historyLimit);
    QCOMPARE(pathsOf(panel->history()).first(), folders.at(10));
    QVERIFY(!pathsOf(panel->history()).contains(folders.at(0)));
    // Ten folders, a separator and the enabled clear-history item.
    panel->historyMenu()->update();
    QCOMPARE(panel->historyMenu()->numberOfItems(), 12);
    QVERIFY(panel->historyMenu()->itemAtIndex(11)->isEnabled());

    // A folder already there moves to the front instead of coming twice.
    panel->addToHistory({bookmarkOf(folders.at(5))});
    QCOMPARE(panel->history().size(), Panel::historyLimit);
    QCOMPARE(pathsOf(panel->history()).first(), folders.at(5));
    QCOMPARE(pathsOf(panel->history()).count(folders.at(5)), 1);

    // Removing two rows puts both at the front, in table order.
    panel->addItems({{.path = folder("Older")}, {.path = folder("Old")}});
    // Older was given first, but the rows are kept in name order, and that is the order in which
    // the two then enter the history.
    QCOMPARE(rowNames(panel.get()), (QStringList{"Old", "Older"}));
    panel->itemTable()->selectAll();
    panel->removeFolders(nullptr);
    QVERIFY(panel->rows().isEmpty());
    QCOMPARE(pathsOf(panel->history()).mid(0, 2), (QStringList{folder("Old"), folder("Older")}));

    // A folder that is gone still shows, by its stored name.
    const QString gone = folder(QStringLiteral("Gone"));
    // The bookmark is made while the folder is still there. After the removal, the name kept in it
    // is what the menu and the row can show.
    panel->addToHistory({bookmarkOf(gone)});
    QDir(gone).removeRecursively();
    panel->populateHistoryMenu();
    QCOMPARE(panel->historyMenu()->itemAtIndex(0)->title(), QStringLiteral("Gone"));
    // Given by its bookmark instead of a path, as the history holds it.
    panel->addItems({{.bookmark = panel->history().first()}});
    QCOMPARE(rowNames(panel.get()), QStringList{"Gone"});

    panel->clearHistory(nullptr);
    QVERIFY(panel->history().isEmpty());
    // The menu follows at once, without a call of populateHistoryMenu(): only the clear-history
    // item is left.
    QCOMPARE(panel->historyMenu()->numberOfItems(), 1);
}

void TLStartSlideshowPanelControllerTest::timedPlay_data()
{
    QTest::addColumn<double>("playTime");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("seededHours");
    QTest::addColumn<int>("seededMinutes");
    QTest::newRow("an hour and a half") << 5400.0 << QStringLiteral("Play For 01:30\u2026") << 1 << 30;
    // 90 s is 1.5 minutes: the title shows 2, while the timer is seeded with the one whole minute.
    QTest::newRow("a minute and a half") << 90.0 << QStringLiteral("Play For 00:02\u2026") << 0 << 1;
}

void TLStartSlideshowPanelControllerTest::timedPlay()
{
    QFETCH(double, playTime);
    QFETCH(QString, title);
    QFETCH(int, seededHours);
    QFETCH(int, seededMinutes);
    QVariantMap stored = TLPreferences::objectForKey(SlideshowOptions).toMap();
    stored.insert(Options::playTimeKey, playTime);
    stored.insert(Options::playModeKey, 0);
    TLPreferences::setObject(stored, SlideshowOptions);

    Panel::TimerChoice seeded;
    bool confirm = false;
    // Answers in place of the timer panel. The choice passed in is what the panel seeded, so it is
    // kept for the checks. It is then overwritten in both runs, but counts only in the second,
    // when confirm is true.
    Panel::setTimerPanelRunner([&](Panel::TimerChoice &choice) {
        seeded = choice;
        choice = {2, 15, true};
        return confirm;
    });
    QVariantMap after;
    bool sleepAfter = false;
    runPanel({}, [&](Panel *panel) {
        platform::MenuItem *timed = itemOf(panel->actionMenu(), QStringLiteral("setPlayMode:"), -1);
        QVERIFY(timed);
        panel->actionMenu()->update();
        QCOMPARE(timed->title(), title);
        // Cancelled: nothing changes.
        QVERIFY(choose(panel->actionMenu(), QStringLiteral("setPlayMode:"), -1));
        QCOMPARE(seeded.hours, seededHours);
        QCOMPARE(seeded.minutes, seededMinutes);
        QVERIFY(!seeded.sleep);
        QCOMPARE(panel->options().value(Options::playModeKey).toInt(), 0);
        // The seed for the timer had dropped the part minute, yet after a cancelled choice the
        // option still holds the full 90 s.
        QCOMPARE(panel->options().value(Options::playTimeKey).toDouble(), playTime);
        QVERIFY(!panel->sleepAfter());
        // Confirmed: the time, the mode and the sleep choice.
        confirm = true;
        QVERIFY(choose(panel->actionMenu(), QStringLiteral("setPlayMode:"), -1));
        // Copied while the panel is still there, for the checks after runPanel(). The panel is
        // cancelled, so the preferences would not show these values.
        after = panel->options();
        sleepAfter = panel->sleepAfter();
        panel->actionMenu()->update();
        QCOMPARE(timed->title(), QStringLiteral("Play For \u26A102:15\u2026"));
        QVERIFY(timed->isChecked());
        panel->cancel();
    });
    QCOMPARE(after.value(Options::playModeKey).toInt(), -1);
    // 2 × 3600 + 15 × 60 = 8100.
    QCOMPARE(after.value(Options::playTimeKey).toDouble(), 8100.0);
    QVERIFY(sleepAfter);
}

void TLStartSlideshowPanelControllerTest::soundtrackMenu()
{
    QVariantList files;
    // The bytes given as bookmarks lead to no file, so the titles expected below have to come from
    // the stored text.
    for (int i = 0; i < 4; ++i)
        files.append(QVariantMap{{QStringLiteral("title"), QStringLiteral("Song %1").arg(i)},
                                 {QStringLiteral("bookmark"), QByteArray("not a bookmark")}});
    QVariantMap stored = TLPreferences::objectForKey(SlideshowOptions).toMap();
    stored.insert(Options::soundtrackBookmarksKey, files);
    stored.insert(Options::soundtrackFileIndexKey, 1);
    TLPreferences::setObject(stored, SlideshowOptions);

    const QString music = folder(QStringLiteral("Music"));
    // A file that plays: one that does not is refused when it is added.
    QFile song(QDir(music).filePath(QStringLiteral("new.mp3")));
    // ffmpeg's arguments for one second of a 440 Hz tone.
    QVERIFY(tl::test::makeMovie(song.fileName(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=1"}));
    // Answers the open panel in place of a person. The directory set here is the one that is
    // expected under LastSoundtrackDirectory afterwards.
    platform::SavePanel::setTestRunner([&](platform::SavePanel &openPanel) {
        openPanel.choose({song.fileName()});
        openPanel.directory = music;
        return int(platform::SavePanel::OK);
    });

    runPanel({}, [&](Panel *panel) {
        platform::Menu *menu = panel->actionMenu();
        // The soundtrack files follow the item with tag -1, so its index is where the reading of
        // the next four items starts.
        const int none = menu->indexOfItem(itemOf(menu, QStringLiteral("setSoundtrackStatus:"), -1));
        QVERIFY(none >= 0);
        QStringList titles;
        for (int i = 1; i <= 4; ++i) {
            platform::MenuItem *item = menu->itemAtIndex(none + i);
            titles.append(item->actionName() == QLatin1String("setSoundtrackStatus:")
                              ? item->title().trimmed()
                              : QString());
        }
        // Four files are stored but only three are offered. The item after Song 2 has another
        // action, which gives the empty string.
        QCOMPARE(titles, (QStringList{"Song 0", "Song 1", "Song 2", QString()}));
        menu->update();
        QVERIFY(itemOf(menu, QStringLiteral("setSoundtrackStatus:"), 1)->isChecked());
        QVERIFY(!itemOf(menu, QStringLiteral("setSoundtrackStatus:"), -1)->isChecked());

        // The added file comes first and is the one chosen, once it is read.
        QVERIFY(choose(menu, QStringLiteral("addSoundtrackFile:"), 0));
        // The index was 1 before, so 0 shows that the new file is chosen. The file is read after
        // the action has returned, hence the wait of up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(panel->options().value(Options::soundtrackFileIndexKey).toInt(), 0, 10000);
        QCOMPARE(itemOf(menu, QStringLiteral("setSoundtrackStatus:"), 0)->title().trimmed(),
                 QStringLiteral("new"));
        QCOMPARE(TLBookmark::resolvedOrStoredBookmarkPath(
                     TLPreferences::objectForKey(LastSoundtrackDirectory).toByteArray()),
                 music);
        // -1 is the item for no soundtrack; choosing it leaves the files in the menu and changes
        // only the index.
        QVERIFY(choose(menu, QStringLiteral("setSoundtrackStatus:"), -1));
        QCOMPARE(panel->options().value(Options::soundtrackFileIndexKey).toInt(), -1);
        panel->cancel();
    });
}

void TLStartSlideshowPanelControllerTest::dropsAddOnlyFolders()
{
    std::unique_ptr<Panel> panel(Panel::startSlideshowPanelController());
    const QString file = picture(QStringLiteral("Loose/l.png"));
    // One folder among files is enough for a drop to be accepted, and only the folder becomes a
    // row. A drop of files alone is refused.
    std::unique_ptr<QMimeData> mixed(fileList({file, folder("Alps")}));
    std::unique_ptr<QMimeData> filesOnly(fileList({file}));
    QVERIFY(panel->validateDrop(mixed.get(), false));
    // The same data is refused when the second argument is true, so the content alone does not
    // decide.
    QVERIFY(!panel->validateDrop(mixed.get(), true));
    QVERIFY(!panel->validateDrop(filesOnly.get(), false));
    QVERIFY(panel->acceptDrop(mixed.get()));
    QCOMPARE(rowNames(panel.get()), QStringList{"Alps"});
    // Listed again, a folder gets a second row; its count goes to the later one.
    QVERIFY(panel->acceptDrop(mixed.get()));
    QCOMPARE(rowNames(panel.get()), (QStringList{"Alps", "Alps"}));
    // The notifications are handed over directly. The first has no displayPath and changes no row;
    // the second has one, and its description goes to the later of the two rows for that path.
    panel->openTypesOperationDidEnd(
        platform::Notification(TLOpenTypesOperation::didEndNotification, nullptr,
                               {{QStringLiteral("path"), folder("Alps")},
                                {QStringLiteral("description"), QStringLiteral("1 image")}}));
    QCOMPARE(panel->rows().at(1).details, QString());
    panel->openTypesOperationDidEnd(
        platform::Notification(TLOpenTypesOperation::didEndNotification, nullptr,
                               {{QStringLiteral("path"), folder("Alps")},
                                {QStringLiteral("description"), QStringLiteral("1 image")},
                                {QStringLiteral("displayPath"), QStringLiteral("Alps")}}));
    QCOMPARE(panel->rows().at(1).details, QStringLiteral("1 image"));
    QCOMPARE(panel->rows().at(0).details, QString());
}

void TLStartSlideshowPanelControllerTest::helpOpensTheSlideshowPage()
{
    UrlCatcher catcher;
    // The help page is a local file, so a handler for that scheme receives the address and nothing
    // is opened on the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    std::unique_ptr<Panel> panel(Panel::startSlideshowPanelController());
    panel->help(nullptr);
    // The handler is shared by the whole process and refers to a local object. It is taken out
    // before the checks, since a failed check returns at once.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.opened.size(), 1);
    const QUrl url = catcher.opened.first();
    QCOMPARE(url.fragment(), QStringLiteral("slideshows"));
    // A fragment can be right and still lead nowhere, so the page itself is read for an element
    // with that id.
    QFile page(url.toLocalFile());
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.readAll().contains("id=\"slideshows\""));
}

#include "TLStartSlideshowPanelControllerTest.moc"
