/*
 * Drives drops on a browser's thumbnail grid and compares the order of the items afterwards. A
 * drop takes two steps: validateDrop names the operation and may change the index, then acceptDrop
 * carries it out. The source widget tells the kinds of drag apart: the browser's own grid, another
 * browser's grid, a widget in a document's window, or null for files from outside. Results are
 * read in two orders, the arranged one that the grid shows and the stored one by index. Documents
 * go to the shared document controller, which cleanup empties between tests.
 */
#include "tests/Tessellaray/Browser/TLBrowserDraggingTest.h"

#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserDragAndDrop.h"
#include "Tessellaray/Source/Browser/TLBrowserDragging.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "tests/Tessellaray/Core/FileFixtures.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <numeric>

namespace {

using Moves = QList<std::pair<qint32, qint32>>;

// A browser of the paths in its window (offscreen), added to the document controller.
TLBrowserController *browserWithPaths(const QStringList &paths)
{
    // The document is handed to the shared controller below and is not deleted here; cleanup
    // closes it.
    auto *document = new TLBrowserDocument;
    // A record holds nothing but a path, so tests can use places such as /p/a.jpg where no file
    // exists.
    QList<QVariantMap> records;
    for (const QString &path : paths)
        records.append({{QStringLiteral("path"), path}});
    document->insertFileItems(records, 0);
    TLDocumentController::sharedDocumentController()->addDocument(document);
    // The items go in before the window controllers are made, and asking the controller for its
    // window afterwards makes sure there is a grid whose viewport the tests can use as a drag
    // source.
    document->makeWindowControllers();
    auto *controller = qobject_cast<TLBrowserController *>(document->windowControllers().value(0));
    (void)controller->window();
    return controller;
}

// Reduces items to their names, so that an order can be compared as a plain list and a failure is
// readable.
QStringList names(const QList<TLBrowserItemPtr> &items)
{
    QStringList list;
    for (const TLBrowserItemPtr &item : items)
        list.append(item->name());
    return list;
}

// letters(3) gives /p/a.jpg, /p/b.jpg and /p/c.jpg. The names stay letters for counts up to 26.
QStringList letters(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("/p/%1.jpg").arg(QChar(u'a' + i)));
    return list;
}

QStringList names(const QStringList &paths)
{
    QStringList list;
    for (const QString &path : paths)
        list.append(QFileInfo(path).fileName());
    return list;
}

// The caller owns the result; the tests put it straight into a unique_ptr.
QMimeData *urlData(const QList<QUrl> &urls)
{
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// Encodes a small red image in memory. The format has to be named, since a buffer has no file
// suffix to take it from. The copy test compares a stored thumbnail with a fresh call, so repeated
// calls must give the same bytes.
QByteArray pngData()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Records the folder walks that drops ask for.
class RecordingBrowserService : public tl::test::BrowserServiceRecorder
{
public:
    // One request as it arrived. The browser pointer is kept for comparison and is not owned.
    struct Walk
    {
        QStringList folders, files;
        platform::WindowController *browser;
        qint32 index;
    };
    QList<Walk> walks;
    void runBrowseFoldersPanelForBrowser(const QStringList &folders, const QStringList &files,
                                         platform::WindowController *browser, qint32 index) override
    {
        walks.append({folders, files, browser, index});
    }

private:
    // Puts this recorder in the place of the browser service. It is declared after walks and so is
    // destroyed first, which means the list outlives the replacement.
    TLService<TLBrowserService>::Replacement m_installed{this};
};

} // namespace

// Runs once before the tests. The document class is registered because documentWindowDrop opens a
// saved browser by its path, and the factory defaults give the preferences their starting values.
void TLBrowserDraggingTest::initTestCase()
{
    TLError::registerTexts();
    QVERIFY(TLDocumentController::sharedDocumentController());
    registerBrowserDocumentClass();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

// Closes what a test left open, whether it passed or failed. documentWindowDrop depends on this,
// since it expects exactly one document after opening its file.
void TLBrowserDraggingTest::cleanup()
{
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        document->close();
}

// The target is a gap in the order before the drag: 4 means in front of the item now at place 4,
// and a target equal to the count means the end. The order column lists the first places of the
// items as they stand after the drop.
void TLBrowserDraggingTest::movesForDrop_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<qint32>>("dragged");
    QTest::addColumn<qint32>("target");
    QTest::addColumn<QList<int>>("order");

    QTest::newRow("4 and 5 before 4: in place") << 8 << QList<qint32>{4, 5} << 4 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
    // The gap before 4 lies directly behind 3, so taking 2 and 3 out and putting them back there
    // changes nothing. A target not corrected for the removed items would carry them too far.
    QTest::newRow("2 and 3 before 4: in place") << 8 << QList<qint32>{2, 3} << 4 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("0 and 1 before 5") << 6 << QList<qint32>{0, 1} << 5 << QList<int>{2, 3, 4, 0, 1, 5};
    // Dragged items on both sides of the gap meet there in their old order. Moving 1 to 3 gives 0
    // 2 3 1 4 5 6 7, and then moving 6 to 4 gives 0 2 3 1 6 4 5 7.
    QTest::newRow("1 and 6 before 4") << 8 << QList<qint32>{1, 6} << 4 << QList<int>{0, 2, 3, 1, 6, 4, 5, 7};
    QTest::newRow("last two to the front") << 5 << QList<qint32>{3, 4} << 0 << QList<int>{3, 4, 0, 1, 2};
    QTest::newRow("first to the end") << 4 << QList<qint32>{0} << 4 << QList<int>{1, 2, 3, 0};
    // The items left behind are 1, 3 and 4. The gap before 4 comes after 1 and 3, so the four
    // dragged ones go between 3 and 4.
    QTest::newRow("spread out, to the middle") << 7 << QList<qint32>{0, 2, 5, 6} << 4
                                               << QList<int>{1, 3, 0, 2, 5, 6, 4};
    // With everything dragged there is no item left to move past, so any target inside keeps the
    // order.
    QTest::newRow("all of them") << 3 << QList<qint32>{0, 1, 2} << 1 << QList<int>{0, 1, 2};
}

void TLBrowserDraggingTest::movesForDrop()
{
    QFETCH(int, count);
    QFETCH(QList<qint32>, dragged);
    QFETCH(qint32, target);
    QFETCH(QList<int>, order);

    QList<int> items(count);
    std::iota(items.begin(), items.end(), 0);
    // The moves are applied one after another, so each pair must already allow for the shifts made
    // by the pairs before it. Checking the resulting order instead of the pairs leaves the choice
    // of moves free.
    for (const auto &[from, to] : TLBrowserDragging::movesForDrop(dragged, target))
        items.move(from, to);
    QCOMPARE(items, order);
}

void TLBrowserDraggingTest::dragWithinTheGrid()
{
    TLBrowserController *browser = browserWithPaths(letters(8));
    auto *grid = browser->thumbnailView()->viewport();
    // Places 1 and 6 are b and g. The data alone does not make this a move; the browser must also
    // know that a drag session of its own is running.
    std::unique_ptr<QMimeData> data(TLBrowserDragging::mimeDataForArrangedIndexes({1, 6}));

    // Only a drag that this grid started moves anything.
    qint32 index = 4;
    QCOMPARE(browser->dragAndDrop()->validateDrop(data.get(), grid, &index), TLBrowserDragAndDrop::DropOperation::None);
    QVERIFY(!browser->dragAndDrop()->acceptDrop(data.get(), grid, 4));

    // Opens the session that the two refusals above lacked. The same data, source and index are
    // accepted from here until draggingSessionEnded forgets the dragged indexes.
    browser->dragAndDrop()->draggingSessionWillBegin({1, 6});
    QCOMPARE(browser->dragAndDrop()->validateDrop(data.get(), grid, &index), TLBrowserDragAndDrop::DropOperation::Move);
    QCOMPARE(index, 4);
    QVERIFY(browser->dragAndDrop()->acceptDrop(data.get(), grid, 4));
    browser->dragAndDrop()->draggingSessionEnded();
    QVERIFY(!browser->dragAndDrop()->indexesOfItemsBeingDragged());
    // b and g land in front of e, which was at place 4 before the drag: a c d b g e f h.
    QCOMPARE(names(browser->arrangedItems()),
             names(QStringList{"a.jpg", "c.jpg", "d.jpg", "b.jpg", "g.jpg", "e.jpg", "f.jpg", "h.jpg"}));
    // The drop has to change the stored indexes too, not just what the grid shows, or the order
    // would be lost when the items are arranged again.
    QCOMPARE(names(browser->itemsOrderedByIndex()), names(browser->arrangedItems()));
}

// Arranged positions count only the shown items, while the stored order also holds b, d and f. A
// move must translate one into the other and leave the hidden items in their order among
// themselves.
void TLBrowserDraggingTest::dragWhileAFilterHidesItems()
{
    TLBrowserController *browser = browserWithPaths(letters(6));
    // Shows a, c and e.
    browser->arrangement()->filterWithSearchPredicate(
        *platform::Predicate::fromString(QStringLiteral(R"(name IN {"a.jpg", "c.jpg", "e.jpg"})")));
    QCOMPARE(names(browser->arrangedItems()), (QStringList{"a.jpg", "c.jpg", "e.jpg"}));

    // e before a, then a to the end: the shown order follows what was dropped where.
    QVERIFY(browser->dragAndDrop()->moveItemsToArrangedIndex({2}, 0));
    QCOMPARE(names(browser->arrangedItems()), (QStringList{"e.jpg", "a.jpg", "c.jpg"}));
    // Position 0 of the shown items is a, so e is stored directly in front of a. The hidden b, d
    // and f keep their sequence.
    QCOMPARE(names(browser->itemsOrderedByIndex()),
             (QStringList{"e.jpg", "a.jpg", "b.jpg", "c.jpg", "d.jpg", "f.jpg"}));
    QVERIFY(browser->dragAndDrop()->moveItemsToArrangedIndex({1}, 3));
    QCOMPARE(names(browser->arrangedItems()), (QStringList{"e.jpg", "c.jpg", "a.jpg"}));
    // Positions the grid does not show move nothing.
    QVERIFY(!browser->dragAndDrop()->moveItemsToArrangedIndex({3, 7}, 0));
}

// A sorted grid decides the places itself. Reordering by hand is therefore refused, while new
// files are still taken and go to the end of the stored order.
void TLBrowserDraggingTest::sortedGridTakesDropsAtTheEnd()
{
    QTemporaryDir folder;
    const QString picture = tl::test::makeFile(folder.filePath("new.png"), pngData());
    TLBrowserController *browser = browserWithPaths({"/p/c.jpg", "/p/a.jpg", "/p/b.jpg"});
    browser->arrangement()->setSortCriterion(0);
    QVERIFY(browser->arrangement()->sorted());
    auto *grid = browser->thumbnailView()->viewport();
    browser->dragAndDrop()->draggingSessionWillBegin({0});
    std::unique_ptr<QMimeData> own(TLBrowserDragging::mimeDataForArrangedIndexes({0}));
    qint32 index = 2;
    QCOMPARE(browser->dragAndDrop()->validateDrop(own.get(), grid, &index), TLBrowserDragAndDrop::DropOperation::None);
    QVERIFY(!browser->dragAndDrop()->acceptDrop(own.get(), grid, 2));
    browser->dragAndDrop()->draggingSessionEnded();

    std::unique_ptr<QMimeData> files(urlData({QUrl::fromLocalFile(picture)}));
    index = 1;
    QCOMPARE(browser->dragAndDrop()->validateDrop(files.get(), nullptr, &index), TLBrowserDragAndDrop::DropOperation::Copy);
    // Validation changes the caller's index from 1 to 0, so that the drop does not point between
    // two sorted items. The 0 is no place in the catalog: new.png is stored last, behind c, a and
    // b.
    QCOMPARE(index, 0);
    QVERIFY(browser->dragAndDrop()->acceptDrop(files.get(), nullptr, index));
    QCOMPARE(names(browser->itemsOrderedByIndex()), (QStringList{"c.jpg", "a.jpg", "b.jpg", "new.png"}));
    QCOMPARE(browser->arrangedItems().size(), 4);
}

// Copies items between two open browsers. The data carries only arranged indexes, so the target
// has to find the source browser through the grid the drag came from.
void TLBrowserDraggingTest::itemsCopiedFromAnotherBrowser()
{
    TLBrowserController *source = browserWithPaths(letters(3));
    TLBrowserDocument *sourceDocument = source->browserDocument();
    const TLBrowserItemPtr b = source->arrangedItems().at(1);
    b->setValue(QStringLiteral("label"), 3);
    b->setValue(QStringLiteral("rating"), 4);
    b->setValue(QStringLiteral("notes"), QStringLiteral("the pier"));
    b->setValue(QStringLiteral("windowState"), QVariantMap{{QStringLiteral("zoom"), 2.0}});
    // The thumbnail must travel with the item. The copy is expected to hold the same bytes and to
    // need no update, which spares reading the picture again.
    b->setThumbnail(std::shared_ptr<TLThumbnail>(TLThumbnail::thumbnailWithData(pngData())));
    // This keyword object comes from the source document. The copy is expected to arrive without
    // keywords, so that it does not hold an object of another catalog.
    b->addObject(QStringLiteral("keywords"), sourceDocument->keywordObjectForKeyword(QStringLiteral("sea"), true));
    TLBrowserController *target = browserWithPaths({"/q/x.jpg", "/q/y.jpg"});
    // Stored indexes may have gaps (after removals); the copies still land where they were dropped.
    const QList<TLBrowserItemPtr> stored = target->itemsOrderedByIndex();
    // With stored indexes 5 and 9, a drop at 1 still means the second place in the list, between x
    // and y, and not the index value 1.
    stored.at(0)->setIndex(5);
    stored.at(1)->setIndex(9);

    // Positions the source does not have, or no longer has, are left out.
    std::unique_ptr<QMimeData> data(TLBrowserDragging::mimeDataForArrangedIndexes({1, 3, 1000000}));
    auto *sourceGrid = source->thumbnailView()->viewport();
    qint32 index = 1;
    QCOMPARE(target->dragAndDrop()->validateDrop(data.get(), sourceGrid, &index), TLBrowserDragAndDrop::DropOperation::Copy);
    QVERIFY(target->dragAndDrop()->acceptDrop(data.get(), sourceGrid, 1));
    QCOMPARE(names(target->itemsOrderedByIndex()), (QStringList{"x.jpg", "b.jpg", "y.jpg"}));
    const TLBrowserItemPtr copy = target->itemsOrderedByIndex().at(1);
    QCOMPARE(copy->value(QStringLiteral("label")).toInt(), 3);
    QCOMPARE(copy->rating(), 4);
    QCOMPARE(copy->notes(), QStringLiteral("the pier"));
    QCOMPARE(copy->windowState().value(QStringLiteral("zoom")).toDouble(), 2.0);
    QCOMPARE(copy->thumbnail()->sourceData(), pngData());
    QVERIFY(!copy->thumbnailNeedsUpdate());
    QVERIFY(copy->arrangedKeywords().isEmpty());
    QCOMPARE(names(source->itemsOrderedByIndex()), names(letters(3)));

    // A drag from no browser of this program brings nothing, and garbage is no drag at all.
    auto garbage = std::make_unique<QMimeData>();
    garbage->setData(TLBrowserDragging::browserIndexType(), QByteArrayLiteral("not a list"));
    QVERIFY(!TLBrowserDragging::arrangedIndexesFromMimeData(garbage.get()));
    // The drop reports success although nothing is added, so a caller cannot tell from the result
    // whether items arrived. The count of 3 settles it.
    QVERIFY(target->dragAndDrop()->acceptDrop(data.get(), nullptr, 0));
    QCOMPARE(target->itemsOrderedByIndex().size(), 3);
}

// Follows files from the drag data to the catalog: remote addresses go first, then files of other
// types, and a folder hands the whole drop to the browser service.
void TLBrowserDraggingTest::droppedFiles()
{
    // Created before the first drop so that a folder walk is recorded here instead of opening its
    // panel.
    RecordingBrowserService browsers;
    QTemporaryDir folder;
    const QString one = tl::test::makeFile(folder.filePath("one.png"), pngData());
    const QString two = tl::test::makeFile(folder.filePath("two.png"), pngData());
    const QString text = tl::test::makeFile(folder.filePath("notes.txt"), "just text");
    const QString nested = folder.filePath("nested");
    QVERIFY(QDir().mkpath(nested));
    TLBrowserController *browser = browserWithPaths({"/p/a.jpg", "/p/b.jpg"});

    // Only what the images-and-movies filter takes, and only local files.
    std::unique_ptr<QMimeData> refused(urlData({QUrl::fromLocalFile(text), QUrl("https://example.invalid/x.png")}));
    qint32 index = 1;
    QCOMPARE(browser->dragAndDrop()->validateDrop(refused.get(), nullptr, &index), TLBrowserDragAndDrop::DropOperation::None);
    // The text file is still in this list although validation refused the drop. Extracting the
    // paths drops only what is not local; the check of the file type comes later.
    QVERIFY(TLBrowserDragging::localPathsFromMimeData(refused.get()) == QStringList{text});

    std::unique_ptr<QMimeData> files(
        urlData({QUrl::fromLocalFile(text), QUrl::fromLocalFile(one), QUrl("https://example.invalid/x.png"),
                 QUrl::fromLocalFile(two)}));
    QCOMPARE(browser->dragAndDrop()->validateDrop(files.get(), nullptr, &index), TLBrowserDragAndDrop::DropOperation::Copy);
    QVERIFY(browser->dragAndDrop()->acceptDrop(files.get(), nullptr, 1));
    // The accepted files keep the order of the drag and go in together at place 1, although a
    // refused address lay between them.
    QCOMPARE(names(browser->itemsOrderedByIndex()), (QStringList{"a.jpg", "one.png", "two.png", "b.jpg"}));

    // A folder among them: the walk is asked for, with the accepted files, and nothing is added yet.
    std::unique_ptr<QMimeData> withFolder(urlData({QUrl::fromLocalFile(one), QUrl::fromLocalFile(nested),
                                                   QUrl::fromLocalFile(text)}));
    // The drop counts as accepted although the catalog does not grow. Adding the files is left to
    // the walk, which gets one.png along with the folder and the index, so that everything can
    // arrive together. notes.txt is left out here as well.
    QVERIFY(browser->dragAndDrop()->acceptDrop(withFolder.get(), nullptr, 2));
    QCOMPARE(browsers.walks.size(), 1);
    QCOMPARE(browsers.walks.first().folders, QStringList{nested});
    QCOMPARE(browsers.walks.first().files, QStringList{one});
    QCOMPARE(browsers.walks.first().browser, browser);
    QCOMPARE(browsers.walks.first().index, 2);
    QCOMPARE(browser->itemsOrderedByIndex().size(), 4);

    // A drop of many thousand files is cut to a bounded number.
    QList<QUrl> many;
    // None of these files exists, yet they fill the list up to its limit, so the paths are cut
    // without looking at the disk.
    for (int i = 0; i < 12000; ++i)
        many.append(QUrl::fromLocalFile(QStringLiteral("/nowhere/%1.png").arg(i)));
    std::unique_ptr<QMimeData> flood(urlData(many));
    QCOMPARE(TLBrowserDragging::localPathsFromMimeData(flood.get()).size(), TLBrowserDragging::maximumDroppedPaths);
}

void TLBrowserDraggingTest::documentWindowDrop()
{
    // A saved browser is a document window like any other: its file icon carries its window.
    QTemporaryDir folder;
    const QString path = folder.filePath("Trips.brsr");
    {
        TLBrowserDocument saved;
        saved.insertFileItems({{{QStringLiteral("path"), QStringLiteral("/p/a.jpg")}}}, 0);
        platform::Error error;
        QVERIFY(saved.saveToURL(QUrl::fromLocalFile(path), TLBrowserDocument::writableTypes().first(),
                                platform::Document::SaveAsOperation, &error));
    }
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    documents->openFiles({path});
    QCOMPARE(documents->documentCount(), 1);
    platform::Document *opened = documents->documents().first();
    auto *openedController = qobject_cast<TLBrowserController *>(opened->windowControllers().value(0));
    QVERIFY(openedController);
    platform::Window *window = openedController->window();
    TLBrowserController *browser = browserWithPaths({"/p/x.jpg", "/p/y.jpg"});

    // The icon is a child of the opened window, which owns it. Its place in that window is what
    // links the drag to the document; the dragged path alone would be an ordinary file drop.
    auto *icon = new QWidget(window);
    std::unique_ptr<QMimeData> data(urlData({QUrl::fromLocalFile(path)}));
    qint32 index = 1;
    QCOMPARE(browser->dragAndDrop()->validateDrop(data.get(), icon, &index), TLBrowserDragAndDrop::DropOperation::Copy);
    QVERIFY(browser->dragAndDrop()->acceptDrop(data.get(), icon, 1));
    const QList<TLBrowserItemPtr> items = browser->itemsOrderedByIndex();
    QCOMPARE(items.size(), 3);
    // Named by the bookmark of the opened catalog, as the file manager names it.
    QCOMPARE(items.at(1)->name(), QStringLiteral("Trips"));
    // Besides the catalog's name, the new item takes the state of the window it was dragged from,
    // which an ordinary file drop has no source for.
    QCOMPARE(items.at(1)->windowState(), openedController->windowState());
    // The item behind the insertion is moved up by one, so that the indexes stay distinct and
    // consecutive.
    QCOMPARE(items.at(2)->index(), items.at(1)->index() + 1);

    // A window without a document adds nothing.
    platform::Window stranger;
    browser->dragAndDrop()->insertItemForDocumentWindow(&stranger, 0);
    QCOMPARE(browser->itemsOrderedByIndex().size(), 3);
}
