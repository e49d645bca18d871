/*
 * Checks the content of the info popover: which rows and icons it places, how it follows its
 * source, and how label and rating choices travel back. FakeWindow plays the source; its providers
 * are plain data that the popover picks up when it is built or told to reload, so a test changes
 * them first and then calls reloadMetadataProviders(). Menu choices run the other way, from the
 * popover to action handlers on the source. The last test joins both directions with a real image
 * window and a real file.
 */
#include "tests/Tessellaray/Metadata/TLInfoPopoverViewControllerTest.h"

#include "Platform/Actions/Responder.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"
#include "Tessellaray/Source/Metadata/TLFileMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLFileMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLInfoPopover.h"
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"
#include "Tessellaray/Source/Metadata/TLInfoPopoverDelegate.h"
#include "Tessellaray/Source/Metadata/TLInfoPopoverViewController.h"
#include "Tessellaray/Source/Metadata/TLMetadataConsumer.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"
#include "Tessellaray/Source/Metadata/TLMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"
#include "tests/Tessellaray/Core/FileFixtures.h"
#include "tests/Tessellaray/Image/ImageWindow.h"
#include "tests/Tessellaray/Metadata/FakeMetadataSources.h"
#include "tests/Tessellaray/Metadata/MetadataFixtures.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace tl::test;

namespace {

// A window as the popover sees it: providers set by the test, the two file actions answered
// and counted.
class FakeWindow : public QObject, public platform::Responder, public TLMetadataSource
{
public:
    // Returned as it stands at each request. Changing it tells nobody; the popover keeps its old
    // rows until it reloads.
    TLMetadataProviders providers;
    // The name and tag of each action received, in order. The tag is the chosen rating or label
    // number.
    QList<std::pair<QString, int>> actions;
    // The consumers registered at the moment. A popover that let go of this window is gone from
    // the list, so an empty list proves that it resigned.
    QList<TLMetadataConsumer *> consumers;

    // With false no handler is installed, so the window stands for a source that does not know the
    // two file actions.
    explicit FakeWindow(bool answersFileActions = true)
    {
        if (!answersFileActions)
            return;
        addActionHandler(QStringLiteral("setFileLabel:"),
                         [this](QObject *sender) { record("label", sender); });
        addActionHandler(QStringLiteral("setFileRating:"),
                         [this](QObject *sender) { record("rating", sender); });
    }
    void becomeMetadataSource(TLMetadataConsumer *consumer) override { consumers.append(consumer); }
    void resignMetadataSource(TLMetadataConsumer *consumer) override { consumers.removeAll(consumer); }
    TLMetadataProviders metadataProviders() const override { return providers; }

private:
    void record(const char *what, QObject *sender)
    {
        // The sender has to be a menu item, since the value of the choice is read from its tag.
        actions.append({QString::fromLatin1(what), qobject_cast<platform::MenuItem *>(sender)->tag()});
    }
};

// Keeps both closing notices in one list, so their order can be compared.
struct Delegate : TLInfoPopoverDelegate
{
    QStringList calls;
    void infoPopoverWillClose() override { calls.append(QStringLiteral("will")); }
    void infoPopoverDidClose() override { calls.append(QStringLiteral("did")); }
};

// Makes the providers of a browser with none, one or two items selected: a picture, then also a
// movie. The keywords are set on the picture and on the browser as a whole, because the two-item
// case reads them from the browser.
TLMetadataProviders browserWith(int selected, const QStringList &keywords)
{
    // The selection holds pointers, so the items are static and outlive this call. All calls share
    // them: a later call replaces the keywords that an earlier one had set on the picture.
    static FakeBrowserItem first = pictureItem();
    static FakeBrowserItem second = movieItem();
    first.itemNotes = QStringLiteral("Seen from the river");
    first.keywords = keywords;
    FakeBrowser browser;
    browser.allKeywords = keywords;
    browser.volumeNames = {QStringLiteral("Disk")};
    if (selected >= 1)
        browser.selection.append(&first);
    if (selected >= 2)
        browser.selection.append(&second);
    return TLMetadataProviderSets::forBrowserWindow(browser);
}

// The kinds of the placed rows in the order of their constraints, which is top to bottom. It also
// shows that a row has been laid out, not just created.
QStringList placedKinds(const TLInfoPopoverViewController &popover)
{
    QStringList kinds;
    for (const auto &constraint : popover.calculatedConstraints())
        kinds.append(constraint.kind);
    return kinds;
}

} // namespace

// The list of kinds is both the set of rows expected and their order from top to bottom; the test
// walks down it to work out each position.
void TLInfoPopoverViewControllerTest::placesRowsAndIconsByTheRowTable_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("image window") << "image" << QStringList{"File", "Camera", "Location", "Textual"};
    QTest::newRow("browser, one selected")
        << "one" << QStringList{"File", "BrowserItem", "Camera", "Location", "Textual", "Notes", "Keywords"};
    QTest::newRow("browser, two selected") << "two" << QStringList{"File", "BrowserSelection", "Keywords"};
    QTest::newRow("browser, none selected") << "none" << QStringList{"File"};
}

void TLInfoPopoverViewControllerTest::placesRowsAndIconsByTheRowTable()
{
    QFETCH(QString, source);
    QFETCH(QStringList, kinds);
    // Names other than the first three fall through to the browser without a selection.
    const TLMetadataProviders providers = source == "image" ? pictureWindowProviders()
                                          : source == "one" ? browserWith(1, {"Paris"})
                                          : source == "two" ? browserWith(2, {"Paris"})
                                                            : browserWith(0, {});
    FakeWindow window;
    window.providers = providers;
    TLInfoPopoverViewController popover(&window, &window);
    // The popover is given exactly the height it asks for. With any other height the check of the
    // bottom margin would say nothing about its own layout.
    popover.resize(popover.sizeHint());
    popover.show();
    QCOMPARE(placedKinds(popover), kinds);
    QVERIFY(popover.hasClosingConstraint());
    const auto rows = popover.metadataViewControllers();
    // The first free y below the row before, so the next row is expected at this value plus 10.
    int above = 0;
    for (const QString &kind : kinds) {
        const QRect row = rows.value(kind)->geometry();
        const bool header = kind == "File";
        // Headers run from 20 in to 20 from the right and start 20 down; the rest start 50 in
        // and follow the row above at 10.
        QCOMPARE(row.left(), header ? 20 : 50);
        // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge;
        // the same holds for bottom() further down.
        QCOMPARE(row.right() + 1, popover.width() - 20);
        QCOMPARE(row.top(), header ? 20 : above + 10);
        QWidget *icon = popover.iconForKind(kind);
        // These two kinds have no icon at all, so null is expected rather than a hidden widget.
        if (kind == "File" || kind == "Keywords") {
            QVERIFY(!icon);
        } else {
            QVERIFY(icon && icon->isVisibleTo(&popover));
            const int iconLeading = kind == "Location" ? 14 : 20;
            // Offset of the icon from the top of its row. Kinds missing from the map get 0, so
            // Camera's icon starts level with its row, while the one for Notes starts 3 higher.
            const int iconTop =
                QMap<QString, int>{{"AV", 1}, {"Location", -1}, {"Textual", 1}, {"Notes", -3}}.value(kind);
            QCOMPARE(icon->geometry().topLeft(), QPoint(iconLeading, row.top() + iconTop));
        }
        above = row.bottom() + 1;
    }
    // The last row ends 20 above the bottom.
    QCOMPARE(popover.height(), above + 20);
    // The height worked out for a width must agree with the height actually laid out at that
    // width.
    QCOMPARE(popover.heightForWidth(popover.width()), above + 20);
    // Icons of kinds not shown stay out of sight.
    for (const QString kind :
         {"BrowserSelection", "BrowserItem", "Camera", "AV", "Location", "Textual", "Notes"}) {
        // The icons of these kinds exist from the start and are just hidden, so iconForKind() can
        // be used here without a null check.
        if (!kinds.contains(kind))
            QVERIFY(!popover.iconForKind(kind)->isVisibleTo(&popover));
    }
}

void TLInfoPopoverViewControllerTest::withoutRowsTheBottomIsTiedToNothing()
{
    // No provider at all: nothing is placed, and no constraint ties the content to itself.
    FakeWindow window;
    TLInfoPopoverViewController popover(&window, &window);
    QVERIFY(popover.calculatedConstraints().isEmpty());
    QVERIFY(!popover.hasClosingConstraint());
    // Without rows the height is 0, not the 40 that the margins of 20 above and below would add up
    // to.
    QCOMPARE(popover.heightForWidth(300), 0);
    // Once a row comes, it is.
    window.providers = pictureWindowProviders();
    // The fake window does not announce its new providers, so the reload is asked for by hand.
    popover.reloadMetadataProviders();
    QVERIFY(popover.hasClosingConstraint());
    QVERIFY(popover.heightForWidth(300) > 40);
}

void TLInfoPopoverViewControllerTest::reloadKeepsTheRowsOfKindsThatStay()
{
    FakeWindow window;
    window.providers = browserWith(1, {"Paris"});
    TLInfoPopoverViewController popover(&window, &window);
    popover.resize(popover.sizeHint());
    // A copy of the map taken before the reload, so that views can be compared by pointer
    // afterwards.
    const auto before = popover.metadataViewControllers();
    // The selection grows from one item to two: the item's rows and icons go, the selection's
    // comes right under "File", and "Keywords" stays last with the same view and the new
    // provider.
    window.providers = browserWith(2, {"Paris", "river"});
    popover.reloadMetadataProviders();
    QCOMPARE(placedKinds(popover), (QStringList{"File", "BrowserSelection", "Keywords"}));
    const auto after = popover.metadataViewControllers();
    // The same view object stays. Its provider is replaced instead, which the next check shows by
    // comparing it with the window's new one.
    QCOMPARE(after.value("Keywords"), before.value("Keywords"));
    QCOMPARE(after.value("Keywords")->representedObject(), window.providers.value("Keywords"));
    QCOMPARE(after.value("File"), before.value("File"));
    for (const QString gone : {"BrowserItem", "Camera", "Location", "Textual", "Notes"}) {
        QVERIFY(!after.contains(gone));
        QVERIFY(!popover.iconForKind(gone)->isVisibleTo(&popover));
        // A removed view is still reached through the old map here, so it must be hidden at once
        // but not yet destroyed when the reload returns.
        QVERIFY(before.value(gone)->isHidden());
    }
    QVERIFY(popover.iconForKind("BrowserSelection")->isVisibleTo(&popover));
    // The same kinds again: the same views, new providers.
    window.providers = browserWith(2, {"Paris", "river"});
    popover.reloadMetadataProviders();
    // Compares the whole map, that is each kind with its view pointer; one rebuilt view would make
    // it fail.
    QCOMPARE(popover.metadataViewControllers(), after);
    QCOMPARE(after.value("File")->representedObject(), window.providers.value("File"));
}

void TLInfoPopoverViewControllerTest::menusShowTheFilesLabelsAndRating()
{
    FakeWindow window;
    auto file = std::make_shared<TLFileMetadataProvider>();
    file->setRating(3);
    // Ratings exclude one another, but a file may carry several labels, so two are set to show
    // that both get a mark.
    file->setLabels({2, 6});
    window.providers.insert(QStringLiteral("File"), file);
    TLInfoPopoverViewController popover(&window, &window);
    auto *view =
        qobject_cast<TLFileMetadataViewController *>(popover.metadataViewControllers().value("File"));
    QCOMPARE(view->actionTarget(), &popover);
    // Items are made on the spot with just an action name and a tag, since validation goes by
    // these two. It returns whether the item is enabled and sets its mark on the way. Of the tags
    // 0 to 5, 3 alone ends up marked.
    for (int rating = 0; rating <= 5; ++rating) {
        platform::MenuItem item(QString(), QStringLiteral("setFileRating:"));
        item.setTag(rating);
        QVERIFY(popover.validateMenuItem(&item));
        QCOMPARE(item.state() == platform::MenuItem::State::On, rating == 3);
    }
    for (int label = 0; label <= 7; ++label) {
        platform::MenuItem item(QString(), QStringLiteral("setFileLabel:"));
        item.setTag(label);
        QVERIFY(popover.validateMenuItem(&item));
        QCOMPARE(item.state() == platform::MenuItem::State::On, label == 2 || label == 6);
    }
}

void TLInfoPopoverViewControllerTest::labelAndRatingGoToTheSource()
{
    FakeWindow window;
    window.providers = pictureWindowProviders();
    TLInfoPopoverViewController popover(&window, &window);
    platform::MenuItem rating(QString(), QStringLiteral("setFileRating:"));
    rating.setTag(4);
    platform::MenuItem label(QString(), QStringLiteral("setFileLabel:"));
    label.setTag(2);
    // The popover does not store the choice. It passes the action on to its source with the same
    // sender, so the window sees the tags 4 and 2.
    QVERIFY(popover.performAction(QStringLiteral("setFileRating:"), &rating));
    QVERIFY(popover.performAction(QStringLiteral("setFileLabel:"), &label));
    QCOMPARE(window.actions, (QList<std::pair<QString, int>>{{"rating", 4}, {"label", 2}}));
    // A source that does not answer them leaves the choice without effect.
    FakeWindow mute(false);
    mute.providers = pictureWindowProviders();
    TLInfoPopoverViewController other(&mute, &mute);
    // Calls the popover's own method directly. It must return quietly when its source has no
    // handler for the action.
    other.setFileRating(&rating);
    QVERIFY(mute.actions.isEmpty());
}

void TLInfoPopoverViewControllerTest::closingTellsTheDelegate()
{
    FakeWindow window;
    TLInfoPopoverViewController popover(&window, &window);
    // No delegate is set yet, so this must pass without effect; the list below has one "will" and
    // not two.
    popover.popoverWillClose();
    Delegate delegate;
    popover.setDelegate(&delegate);
    popover.popoverWillClose();
    popover.popoverDidClose();
    QCOMPARE(delegate.calls, (QStringList{"will", "did"}));
}

void TLInfoPopoverViewControllerTest::followsItsSourceAndLetsGoOfIt()
{
    FakeWindow first;
    FakeWindow second;
    second.providers = pictureWindowProviders();
    {
        TLInfoPopoverViewController popover(&first, &first);
        QCOMPARE(first.consumers.size(), 1);
        // Changing the source moves the registration at once, but does not fetch the new
        // providers. They stay empty until the reload two steps down.
        popover.setMetadataSource(&second, &second);
        QVERIFY(first.consumers.isEmpty());
        QCOMPARE(second.consumers.size(), 1);
        QVERIFY(popover.metadataProviders().isEmpty());
        popover.reloadMetadataProviders();
        // The picture window offers File, Camera, Location and Textual. The block ends right after
        // this, and the popover's destructor must then resign from the second window.
        QCOMPARE(popover.metadataProviders().size(), 4);
    }
    QVERIFY(second.consumers.isEmpty());
    // A window that went away takes its providers along: the next reload shows nothing.
    auto *gone = new FakeWindow;
    gone->providers = pictureWindowProviders();
    TLInfoPopoverViewController popover(gone, gone);
    QCOMPARE(popover.metadataViewControllers().size(), 4);
    // The popover is not told about this. It has to notice by itself that its source has gone,
    // both in the reload below and in its own destructor.
    delete gone;
    popover.reloadMetadataProviders();
    QVERIFY(popover.metadataViewControllers().isEmpty());
}

void TLInfoPopoverViewControllerTest::imageWindowPopoverSetsTheFilesLabelAndRating()
{
    // The image window's Info command opens the popover on the window's file; its label and
    // rating menus change the file, and the popover follows.
    QTemporaryDir folder;
    const QString path = writePicture(folder, QStringLiteral("tower.jpg"), cameraJpeg());
    TL_REQUIRE_ATTRIBUTES(path);
    ImageWindow shown(path, QStringLiteral("public.jpeg"));
    shown.window()->makeKeyAndOrderFront();
    TLMetadataServices popovers;
    // Declared after the services it refers to, so it is destroyed before them. Nothing can then
    // reach a service object that no longer exists through it.
    const TLService<TLPopoverService>::Replacement installed(&popovers);
    shown.controller->showInfoPopover(nullptr);
    // Held weakly, because the popover may delete itself when it is closed at the end.
    QPointer<TLInfoPopover> popover = qobject_cast<TLInfoPopover *>(shown.controller->infoPopover());
    QVERIFY(popover);
    QVERIFY(popover->isShown());
    TLInfoPopoverViewController *content = popover->contentViewController();
    QCOMPARE(placedKinds(*content), (QStringList{"File", "Camera", "Location", "Textual"}));
    const auto rows = content->metadataViewControllers();
    QVERIFY(shownTexts(rows.value("File")).contains(QStringLiteral("tower")));
    QVERIFY(shownTexts(rows.value("Camera")).contains(QStringLiteral("EF50mm f/1.8 II")));
    QVERIFY(!shownTexts(rows.value("Location")).isEmpty());

    auto *file = qobject_cast<TLFileMetadataViewController *>(rows.value("File"));
    // The menu is addressed by position: index 4 has to be the item that sets a rating of 4.
    // Triggering it takes the whole way through the view, the popover and the image window to the
    // file.
    file->ratingMenu()->items().at(4)->trigger();
    // Read back from the file itself, so the value cannot come from something the popover merely
    // remembers.
    QCOMPARE(TLRating::ratingForFileAtPath(path), qint8(4));
    for (platform::MenuItem *item : file->labelMenu()->items()) {
        // An item without an action name cannot set a label, so the tag alone is not enough to
        // pick the right one.
        if (item->tag() == 2 && !item->actionName().isEmpty())
            item->trigger();
    }
    QVERIFY(TLTagCollection::tagCollectionWithFileAtPath(path).containsLabel(2));
    // The window told the popover, which shows the file as it is now with the same row.
    const auto now =
        std::dynamic_pointer_cast<const TLFileMetadataProvider>(content->metadataProviders().value("File"));
    QCOMPARE(now->rating(), qint8(4));
    QVERIFY(now->labels().contains(2));
    // No reload is called in this test. The window caused it, and the row's view survived as it
    // does for any kind that stays.
    QCOMPARE(content->metadataViewControllers().value("File"), file);

    // The command again closes it.
    shown.controller->showInfoPopover(nullptr);
    // Closing may already have deleted the popover or merely hidden it; both count as closed.
    QVERIFY(!popover || !popover->isVisible());
}
