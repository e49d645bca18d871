/*
 * Checks the destination folders panel through its stored bookmarks, row model, move-or-copy
 * marks, menu and drawing. The panel is a shared instance that takes its rows from the
 * DestinationFolderBookmarks preference and stores changes there, so a test sets the preference
 * first and fetches a fresh instance after it, as panelWithFolders() does. Qt Test calls cleanup()
 * after each test, which keeps the panel and the preference from leaking into the next. The
 * folders are real directories below a temporary root, because a path that does not exist cannot
 * be added.
 */
#include "tests/Tessellaray/Core/TLDestinationFoldersPanelControllerRowsTest.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersMenuDelegate.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"
#include "Tessellaray/Source/Core/TLPathItems.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "tests/Tessellaray/Core/InkFixtures.h"
#include "tests/Tessellaray/Core/MenuFixtures.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>

#include <unistd.h>

using Panel = TLDestinationFoldersPanelController;

namespace {

// Reads the preference and not the panel, so a test can tell that a change was stored and not just
// shown. A folder that has been deleted still counts here.
QStringList storedPaths()
{
    QList<QByteArray> bookmarks;
    for (const QVariant &bookmark : TLPreferences::objectForKey(DestinationFolderBookmarks).toList())
        bookmarks.append(bookmark.toByteArray());
    return TLBookmark::resolvedOrStoredPathsFromBookmarks(bookmarks);
}

QStringList rowNames(const Panel &panel)
{
    QStringList names;
    for (const TLDestinationFolder &row : panel.folders())
        names.append(row.displayName);
    return names;
}

// A panel holding the folders (made in root), and nothing else.
Panel *panelWithFolders(const QTemporaryDir &root, const QStringList &names)
{
    // An empty list is not the same as no value: without a value the panel would list Pictures and
    // Movies. It has to be stored before the new instance is made.
    TLPreferences::setObject(QVariantList(), DestinationFolderBookmarks);
    Panel::resetSharedInstance();
    Panel *panel = Panel::sharedInstance();
    for (const QString &name : names) {
        // The folder must exist before it is added. mkpath() also creates parents, which names
        // such as "Trip/Photos" need.
        QDir(root.path()).mkpath(name);
        panel->addFolderAtPath(root.filePath(name));
    }
    return panel;
}

} // namespace

// Qt Test runs this after every test function and every data row, also after a failed one.
void TLDestinationFoldersPanelControllerRowsTest::cleanup()
{
    Panel::resetSharedInstance();
    TLPreferences::restoreDefaultValueForKey(DestinationFolderBookmarks);
}

void TLDestinationFoldersPanelControllerRowsTest::firstRunListsPicturesAndMovies()
{
    const QString pictures = TLString::pathForStandardUserDirectory(QStandardPaths::PicturesLocation);
    const QString movies = TLString::pathForStandardUserDirectory(QStandardPaths::MoviesLocation);
    QVERIFY(!pictures.isEmpty() && !movies.isEmpty());
    // The standard folders may be absent where the tests run, so they are created before the panel
    // looks for them.
    QDir().mkpath(pictures);
    QDir().mkpath(movies);
    TLPreferences::restoreDefaultValueForKey(DestinationFolderBookmarks);
    // Makes sure that the preference has no registered default either, since only a missing value
    // counts as a first run.
    QVERIFY(!TLPreferences::objectForKey(DestinationFolderBookmarks).isValid());

    const Panel *panel = Panel::sharedInstance();
    QCOMPARE(panel->folders().size(), 2);
    QCOMPARE(panel->folderAtIndex(0), pictures);
    QCOMPARE(panel->folderAtIndex(1), movies);
    QCOMPARE(storedPaths(), (QStringList{pictures, movies}));
    QCOMPARE(panel->folders().at(0).volume, TLString::volumeOfPath(pictures));
    QVERIFY(panel->folders().at(0).title);
    // Indexes past either end give an empty path, so callers need no range check of their own.
    QVERIFY(panel->folderAtIndex(2).isEmpty());
    QVERIFY(panel->folderAtIndex(-1).isEmpty());
}

void TLDestinationFoldersPanelControllerRowsTest::addingRemovingAndReorderingAreStored()
{
    QTemporaryDir root;
    Panel *panel = panelWithFolders(root, {"A", "B", "C", "D"});
    QCOMPARE(rowNames(*panel), (QStringList{"A", "B", "C", "D"}));

    // Rows 0 and 1 dropped on the gap before row 3.
    auto *model = qobject_cast<TLDestinationFoldersModel *>(panel->tableView()->model());
    // mimeData() hands over a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<QMimeData> rows(model->mimeData({model->index(0), model->index(1)}));
    QVERIFY(model->canDropMimeData(rows.get(), Qt::MoveAction, 3, 0, QModelIndex()));
    // The target row counts the list before the move. Taking out A and B leaves C and D, and gap 3
    // becomes 3 - 2 = 1, which puts A and B between them.
    model->dropMimeData(rows.get(), Qt::MoveAction, 3, 0, QModelIndex());
    QCOMPARE(rowNames(*panel), (QStringList{"C", "A", "B", "D"}));
    QCOMPARE(storedPaths(), (QStringList{root.filePath("C"), root.filePath("A"), root.filePath("B"), root.filePath("D")}));
    QCOMPARE(panel->folderAtIndex(0), root.filePath("C"));

    // Both indexes refer to the list as it stands before the call: from C, A, B, D rows 3 and 1
    // take away D and A. Removing row 1 first and then row 3 of the shorter list would miss D.
    panel->removeFoldersAtIndexes({3, 1});
    QCOMPARE(rowNames(*panel), (QStringList{"C", "B"}));
    QCOMPARE(storedPaths(), (QStringList{root.filePath("C"), root.filePath("B")}));

    // A folder that is not there cannot be added.
    panel->addFolderAtPath(root.filePath("missing"));
    QCOMPARE(panel->folders().size(), 2);
    // Only writable folders are offered.
    QVERIFY(Panel::shouldShowFolder(root.filePath("C")));
    QFile::setPermissions(root.filePath("B"), QFile::ReadOwner | QFile::ExeOwner);
    // Root may write regardless of the permission bits, so the check is waived for it.
    QVERIFY(!Panel::shouldShowFolder(root.filePath("B")) || ::geteuid() == 0);
    // Gives the folder back its write permission so that it does not stay locked after the check.
    QFile::setPermissions(root.filePath("B"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!Panel::shouldShowFolder(root.filePath("missing")));
}

void TLDestinationFoldersPanelControllerRowsTest::dragsOfOtherListsAreRefused()
{
    QTemporaryDir root;
    Panel *panel = panelWithFolders(root, {"A", "B"});
    auto *model = qobject_cast<TLDestinationFoldersModel *>(panel->tableView()->model());

    TLDestinationFoldersModel other;
    // The data comes from another model of the same class, so matching the kind of data is not
    // enough for a drop to be accepted.
    std::unique_ptr<QMimeData> foreign(other.mimeData({}));
    QVERIFY(!model->canDropMimeData(foreign.get(), Qt::MoveAction, 1, 0, QModelIndex()));
    // Files from outside this program (no window of ours is dragging) go nowhere.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(root.filePath("x.jpg"))});
    QVERIFY(!model->canDropMimeData(&files, Qt::CopyAction, -1, 0, model->index(0)));
    // Rows dropped on a row are no reordering.
    std::unique_ptr<QMimeData> rows(model->mimeData({model->index(0)}));
    // Row -1 with a valid parent index means a drop on that item, not into a gap between items.
    QVERIFY(!model->canDropMimeData(rows.get(), Qt::MoveAction, -1, 0, model->index(1)));
}

void TLDestinationFoldersPanelControllerRowsTest::folderThatIsGoneKeepsItsRow()
{
    QTemporaryDir root;
    Panel *panel = panelWithFolders(root, {"Kept", "Gone"});
    // The folder is deleted behind the panel's back, so validateFolders() has to be called before
    // the rows are examined.
    QVERIFY(QDir(root.filePath("Gone")).removeRecursively());
    panel->validateFolders();

    QCOMPARE(panel->folders().size(), 2);
    // folderAtIndex() gives an empty path for a missing folder, which keeps it from serving as a
    // target, while folders() still holds the path and name to show. The bookmark stays stored
    // too.
    QVERIFY(panel->folderAtIndex(1).isEmpty());
    QCOMPARE(panel->folders().at(1).path, root.filePath("Gone"));
    QCOMPARE(panel->folders().at(1).displayName, QStringLiteral("Gone"));
    QCOMPARE(panel->folderAtIndex(0), root.filePath("Kept"));
    QCOMPARE(storedPaths().size(), 2);
}

// The rows add up to one rule: a copy is needed as soon as one shown file lies on another volume.
// One file here and one elsewhere already means copy, while no files or no window means move.
void TLDestinationFoldersPanelControllerRowsTest::moveOrCopyFollowsTheVolumesShown_data()
{
    QTest::addColumn<int>("onFolderVolume");
    QTest::addColumn<int>("elsewhere");
    QTest::addColumn<bool>("noContext");
    QTest::addColumn<bool>("copy");

    QTest::newRow("no window") << 0 << 0 << true << false;
    QTest::newRow("empty selection") << 0 << 0 << false << false;
    QTest::newRow("all on the folder's volume") << 2 << 0 << false << false;
    QTest::newRow("spread over two volumes") << 1 << 1 << false << true;
    QTest::newRow("all on another volume") << 0 << 3 << false << true;
}

void TLDestinationFoldersPanelControllerRowsTest::moveOrCopyFollowsTheVolumesShown()
{
    QFETCH(int, onFolderVolume);
    QFETCH(int, elsewhere);
    QFETCH(bool, noContext);
    QFETCH(bool, copy);

    QTemporaryDir root;
    Panel *panel = panelWithFolders(root, {"A"});
    const qint16 volume = panel->folders().at(0).volume;
    TLCountedSet<qint16> shown;
    for (int i = 0; i < onFolderVolume; ++i)
        shown.add(volume);
    // The number only has to differ from the folder's volume; no such volume needs to exist.
    for (int i = 0; i < elsewhere; ++i)
        shown.add(qint16(volume + 1));
    // No window is passed as nullopt and an empty selection as an empty set, two separate cases
    // for the panel.
    panel->updateDisplayTitlesForContext(noContext ? std::nullopt : std::optional(shown));

    const TLDestinationFolder row = panel->folders().at(0);
    QCOMPARE(row.requiresCopy, copy);
    const QString image = copy ? QStringLiteral(":/DestinationFolderCopy.svg") : QStringLiteral(":/DestinationFolderMove.svg");
    // QIcon has no comparison of its own, so both icons are rendered at the same size and their
    // pixels compared.
    QCOMPARE(row.operationImage.pixmap(16, 16).toImage(), QIcon(image).pixmap(16, 16).toImage());
}

void TLDestinationFoldersPanelControllerRowsTest::menuListsTheFoldersWithKeys()
{
    QTemporaryDir root;
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names.append(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')));
    // Two folders of one name tell their parents apart.
    names.append(QStringLiteral("Trip/Photos"));
    names.append(QStringLiteral("Home/Photos"));
    // The returned pointer is not needed, because the delegate is not handed a panel.
    panelWithFolders(root, names);
    TLPreferences::setInt(1, AutoShortcutsFolders);

    platform::Menu menu;
    auto holder = tl::test::placeInMainMenu(&menu);
    menu.addItem(new platform::MenuItem(QStringLiteral("Show Destination Folders"),
                                        QStringLiteral("showDestinationFoldersPanel:"), &menu));
    TLDestinationFoldersMenuDelegate delegate;
    delegate.menuNeedsUpdate(&menu);
    // The second update must replace the items of the first. If it appended them, the count below
    // would exceed 14.
    delegate.menuNeedsUpdate(&menu);

    // The item that was there and a separator come before the 12 folders, so folder n, counted
    // from 0, sits at index n + 2.
    QCOMPARE(menu.numberOfItems(), 2 + 12);
    QCOMPARE(menu.itemAtIndex(0)->target(), &delegate);
    QVERIFY(menu.itemAtIndex(1)->isSeparator());
    const platform::MenuItem *first = menu.itemAtIndex(2);
    QCOMPARE(first->title(), QStringLiteral("F01"));
    QCOMPARE(first->actionName(), TLAction::moveFileToFolder);
    QCOMPARE(first->tag(), 0);
    QCOMPARE(first->keyEquivalent(), QStringLiteral("1"));
    QVERIFY(first->toolTip().startsWith(QStringLiteral("Move to ")));
    // Index 10 is folder 8, with key "9". The digits 1 to 9 then are used up, so folder 9 at index
    // 11 stays without one.
    QCOMPARE(menu.itemAtIndex(10)->keyEquivalent(), QStringLiteral("9"));
    // The tenth folder gets no key.
    QCOMPARE(menu.itemAtIndex(11)->tag(), 9);
    QVERIFY(menu.itemAtIndex(11)->keyEquivalent().isEmpty());
    QCOMPARE(menu.itemAtIndex(12)->title(), QStringLiteral("Photos \u2014 Trip"));
    QCOMPARE(menu.itemAtIndex(13)->title(), QStringLiteral("Photos \u2014 Home"));

    TLPreferences::restoreDefaultValueForKey(AutoShortcutsFolders);
    // Released by hand while the menu and the delegate are alive. At the end of the scope the
    // delegate, declared last, would be destroyed before the holder.
    holder.reset();
}

void TLDestinationFoldersPanelControllerRowsTest::rowDrawsItsTitleOnce()
{
    // A row shows its title and its move-or-copy mark and nothing else: no second copy of the
    // name or of the mark from the list's own drawing. So it holds no more ink than the two
    // drawn on their own.
    QTemporaryDir root;
    Panel *panel = panelWithFolders(root, {"Holidays"});
    QListView *list = panel->tableView();
    const QModelIndex index = list->model()->index(0, 0);
    const auto title = index.data(Qt::UserRole).value<TLPathItemTitle>();
    const auto mark = index.data(Qt::DecorationRole).value<QIcon>();
    QVERIFY(title && !mark.isNull());

    QStyleOptionViewItem option;
    option.initFrom(list);
    option.widget = list;
    // The height comes from the delegate's own hint, so the row is drawn at the size it asks for.
    option.rect = QRect(0, 0, 300, list->itemDelegate()->sizeHint(option, index).height());
    QImage row(option.rect.size(), QImage::Format_ARGB32);
    row.fill(Qt::white);
    {
        // The painter has its own block because it must have finished before the image is read.
        QPainter painter(&row);
        list->itemDelegate()->paint(&painter, option, index);
    }
    QImage alone(option.rect.size(), QImage::Format_ARGB32);
    alone.fill(Qt::white);
    {
        QPainter painter(&alone);
        // Drawn at the origin and not where the row puts it, which does not matter because only
        // inked pixels are counted.
        title->drawContents(&painter);
    }
    QImage markAlone(16, 16, QImage::Format_ARGB32);
    markAlone.fill(Qt::white);
    {
        QPainter painter(&markAlone);
        mark.paint(&painter, markAlone.rect());
    }
    const int expected = tl::test::inkPixels(alone, Qt::white) + tl::test::inkPixels(markAlone, Qt::white);
    const int drawn = tl::test::inkPixels(row, Qt::white);
    // A blank row would meet the upper bound below, so it is ruled out first.
    QVERIFY(drawn > 0);
    // Allows a tenth more ink for differences in rendering: with 200 pixels expected, up to 220
    // pass. A second title would go well beyond that.
    QVERIFY2(drawn <= expected * 11 / 10, qPrintable(QStringLiteral("%1 drawn, %2 expected").arg(drawn).arg(expected)));
}
