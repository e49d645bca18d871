/*
 * Runs the organiser's edits of labels, ratings, keywords, notes and window states on a real
 * document with a fake window. The window supplies the selection and records reloaded items,
 * search updates and beeps, so a test can see what an edit redrew or refused. An undo group closes
 * when control returns to the event loop: endEvent() therefore separates edits that must be steps
 * of their own, while edits made without it join into one. The shared keyword list outlives a
 * browser, so cleanup() empties it after each test.
 */
#include "tests/Tessellaray/Browser/TLBrowserOrganiserTest.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserOrganiser.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "tests/Tessellaray/Browser/FakeBrowserWindow.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// A browser of one item per name ("a.jpg", "m.mov": the extension is its type) without a
// window, every item selected, and its organiser.
struct Organised
{
    explicit Organised(const QStringList &names) : document(std::make_unique<TLBrowserDocument>())
    {
        QList<QVariantMap> records;
        // The type is the part after the last dot: "m.mov" becomes the path "/pictures/m.mov" with
        // the type "mov".
        for (const QString &name : names)
            records.append({{QStringLiteral("path"), QStringLiteral("/pictures/") + name},
                            {QStringLiteral("type"), name.section(QLatin1Char('.'), -1)}});
        document->insertFileItems(records, 0);
        window.setDocument(document.get());
        window.selected = document->itemsSortedByIndex();
        // The event loop closes the undo group of the insertion first; only then is the history
        // emptied. A test thus starts with nothing to undo.
        QCoreApplication::processEvents();
        undo()->removeAllActions();
    }
    QList<TLBrowserItemPtr> items() const { return window.items(); }
    platform::UndoManager *undo() const { return document->undoManager(); }
    // Reads one value from every item, in the order of items(). A value that is not set reads as
    // 0, the same as a cleared label.
    QList<qint64> values(const QString &key) const
    {
        QList<qint64> list;
        for (const TLBrowserItemPtr &item : items())
            list.append(item->value(key).toLongLong());
        return list;
    }

    // Members are destroyed in reverse order: the organiser goes before the window it refers to,
    // and the window before the document.
    std::unique_ptr<TLBrowserDocument> document;
    FakeBrowserWindow window;
    // Built before the constructor's body runs, so at that moment the window has no document yet.
    TLBrowserOrganiser organiser{window};
};

// Returns to the event loop, so that the edits of one call close their undo group.
void endEvent()
{
    QCoreApplication::processEvents();
}

} // namespace

void TLBrowserOrganiserTest::initTestCase()
{
    // Runs once before the first test, so that all browsers here are made with the factory
    // defaults registered.
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

void TLBrowserOrganiserTest::cleanup()
{
    // The stored preference is emptied before the list reloads; the other way round the list would
    // keep the old keywords, and tests that compare the whole list would fail.
    TLPreferences::setObject(QVariantList(), Keywords);
    TLKeywordList::shared()->reload();
}

void TLBrowserOrganiserTest::labelToggleAndRating_data()
{
    QTest::addColumn<QList<qint64>>("before");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QList<qint64>>("after");
    // Choosing a label clears it to 0 only if every selected item has it already; a single item
    // without it, as in the next row, makes the choice a setting.
    QTest::newRow("all have it: cleared") << QList<qint64>{2, 2, 2} << 2 << QList<qint64>{0, 0, 0};
    QTest::newRow("some have it: all get it") << QList<qint64>{2, 2, 5} << 2 << QList<qint64>{2, 2, 2};
    QTest::newRow("none has it") << QList<qint64>{0, 1, 5} << 7 << QList<qint64>{7, 7, 7};
}

void TLBrowserOrganiserTest::labelToggleAndRating()
{
    QFETCH(QList<qint64>, before);
    QFETCH(int, chosen);
    QFETCH(QList<qint64>, after);
    Organised browser({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    const QList<TLBrowserItemPtr> items = browser.items();
    for (int k = 0; k < items.size(); ++k) {
        items.at(k)->setValue(QStringLiteral("label"), before.at(k));
        // All ratings start at 3, so that setting 3 further down has nothing to change.
        items.at(k)->setValue(QStringLiteral("rating"), qint64(3));
    }
    // Closes the group of the preparations, which would otherwise share a step with the label
    // edit.
    endEvent();
    browser.organiser.setLabel(chosen);
    QCOMPARE(browser.values(QStringLiteral("label")), after);
    QCOMPARE(browser.undo()->undoActionName(), QStringLiteral("Set Label"));
    quint32 count = 0;
    // The function returns the labels with their counts and writes the size of the selection
    // through the pointer. Label 0 is counted like the others: the first row expects it three
    // times.
    QCOMPARE(browser.organiser.selectionLabelsAndCount(&count).countForObject(int(after.first())), 3u);
    QCOMPARE(count, 3u);
    // Exactly the changed items are drawn again.
    qsizetype changed = 0;
    // Going from 2, 2, 5 to 2, 2, 2 changes one item, so one reload is expected; the other two
    // rows change all three.
    for (int k = 0; k < before.size(); ++k)
        changed += before.at(k) != after.at(k) ? 1 : 0;
    QCOMPARE(browser.window.reloaded.size(), changed);

    // Ratings are set, never toggled: the same rating changes nothing and leaves no step.
    endEvent();
    browser.organiser.setRating(3);
    QCOMPARE(browser.values(QStringLiteral("rating")), QList<qint64>(3, 3));
    // A step for the rating would have put its own name on top of the history.
    QCOMPARE(browser.undo()->undoActionName(), QStringLiteral("Set Label"));
}

void TLBrowserOrganiserTest::eachEditUndoesAndRedoesAsOneStep()
{
    Organised browser({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.mov")});
    const QList<TLBrowserItemPtr> items = browser.items();
    // The items start with different labels, so an undo that gave all of them one common value
    // would be noticed.
    items.at(0)->setValue(QStringLiteral("label"), qint64(1));
    items.at(1)->setValue(QStringLiteral("label"), qint64(4));
    items.at(0)->setValue(QStringLiteral("notes"), QStringLiteral("first"));
    endEvent();
    browser.undo()->removeAllActions();

    // One edit to try: the undo name it must leave, the call, and the key whose values show its
    // effect.
    struct Edit
    {
        const char *name;
        std::function<void()> perform;
        QString key;
    };
    TLBrowserOrganiser &organiser = browser.organiser;
    // The edits run one after another on the same items, so each starts from what the one before
    // left after its redo.
    const Edit edits[] = {
        {"Set Label", [&organiser] { organiser.setLabel(6); }, QStringLiteral("label")},
        {"Set Rating", [&organiser] { organiser.setRating(5); }, QStringLiteral("rating")},
        {"Set Keywords", [&organiser] { organiser.assignKeywords({QStringLiteral("sea"), QStringLiteral("sky")}); },
         QStringLiteral("keywords")},
        {"Set Notes", [&organiser, &items] { organiser.setNotes(QStringLiteral("same"), items); },
         QStringLiteral("notes")},
        {"Transform Items", [&organiser] { organiser.transformSelection(TLWindowState::RotateRight); },
         QStringLiteral("windowState")},
    };
    // Keywords are related objects, so their sorted texts are compared; the other keys compare by
    // their stored value.
    const auto values = [&items](const QString &key) {
        QVariantList list;
        for (const TLBrowserItemPtr &item : items)
            list.append(key == QLatin1String("keywords") ? QVariant(item->arrangedKeywords()) : item->value(key));
        return list;
    };
    for (const Edit &edit : edits) {
        const QVariantList before = values(edit.key);
        edit.perform();
        // The group has to be closed before the undo below, which is to take back exactly this
        // edit.
        endEvent();
        const QVariantList after = values(edit.key);
        // Without this check an edit that did nothing would pass the undo and redo comparisons as
        // well.
        QVERIFY2(after != before, edit.name);
        QCOMPARE(browser.undo()->undoActionName(), QString::fromLatin1(edit.name));
        // One undo brings every item back, one redo changes them all again.
        browser.undo()->undo();
        QVERIFY2(values(edit.key) == before, edit.name);
        browser.undo()->redo();
        QVERIFY2(values(edit.key) == after, edit.name);
    }
}

void TLBrowserOrganiserTest::keywordToggleAndSharedList()
{
    Organised browser({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    const QList<TLBrowserItemPtr> items = browser.items();
    TLBrowserOrganiser &organiser = browser.organiser;
    // What a listener finds when told: the keywords are stored already.
    QList<QStringList> seen;
    QObject::connect(&organiser, &TLBrowserOrganiser::keywordsChanged, &organiser,
                     [&items, &seen] { seen.append(items.first()->arrangedKeywords()); });

    // Two of three have it: all three get it, and the shared list and the store learn it.
    browser.window.selected = {items.at(0)};
    organiser.assignKeywords({QStringLiteral("Sea")});
    browser.window.selected = {items.at(1)};
    organiser.assignKeywords({QStringLiteral("Sea")});
    // The second assignment meets a keyword already in the shared list and must not add it again.
    QCOMPARE(TLKeywordList::shared()->keywords(), QStringList{QStringLiteral("Sea")});
    // Passing false only looks the keyword up; passing true would create it and make the check
    // pass regardless.
    QVERIFY(browser.document->keywordObjectForKeyword(QStringLiteral("Sea"), false));
    browser.window.selected = items;
    quint32 count = 0;
    // Two items have the keyword out of three selected, the mixed case that the next command
    // resolves by adding.
    QCOMPARE(organiser.selectionKeywordsAndCount(&count).countForObject(QStringLiteral("Sea")), 2u);
    QCOMPARE(count, 3u);
    const int searches = browser.window.searchUpdates;
    organiser.applyKeyword(QStringLiteral("Sea"));
    for (const TLBrowserItemPtr &item : items)
        QCOMPARE(item->arrangedKeywords(), QStringList{QStringLiteral("Sea")});
    // The search runs again: it may test keywords.
    QVERIFY(browser.window.searchUpdates > searches);
    // All three have it: it goes from all three; "sea" in other letters is another keyword.
    organiser.applyKeyword(QStringLiteral("sea"));
    organiser.applyKeyword(QStringLiteral("Sea"));
    for (const TLBrowserItemPtr &item : items)
        QCOMPARE(item->arrangedKeywords(), QStringList{QStringLiteral("sea")});
    // The shared list keeps "Sea" although no item has it any more; the keywords in use, checked
    // next, no longer contain it.
    QCOMPARE(TLKeywordList::shared()->keywords(), (QStringList{QStringLiteral("Sea"), QStringLiteral("sea")}));
    QCOMPARE(organiser.usedKeywords(), QSet<QString>{QStringLiteral("sea")});
    QCOMPARE(organiser.selectionKeywords(), QStringList{QStringLiteral("sea")});
    // One entry for each of the five changes. The second repeats the first, since that assignment
    // reached only the second item; the fourth shows both spellings before "Sea" goes.
    const QList<QStringList> told{{QStringLiteral("Sea")},
                                  {QStringLiteral("Sea")},
                                  {QStringLiteral("Sea")},
                                  {QStringLiteral("Sea"), QStringLiteral("sea")},
                                  {QStringLiteral("sea")}};
    QCOMPARE(seen, told);

    // Without a selection or a keyword the command is refused and nothing changes.
    for (const auto &[selection, keyword] : {std::pair{QList<TLBrowserItemPtr>(), QStringLiteral("sea")},
                                             std::pair{items, QString()}}) {
        browser.window.selected = selection;
        // The fake window only counts beeps, so a refusal shows as exactly one more than before.
        const int beeps = browser.window.beeps;
        organiser.applyKeyword(keyword);
        QCOMPARE(browser.window.beeps, beeps + 1);
    }
    // No signal came from the two refused commands.
    QCOMPARE(seen.size(), told.size());
}

void TLBrowserOrganiserTest::removedKeywordLeavesEveryItem()
{
    Organised browser({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    TLBrowserOrganiser &organiser = browser.organiser;
    organiser.assignKeywords({QStringLiteral("gone"), QStringLiteral("kept")});
    // Only the first item is selected now; the removal reaches the other one too.
    browser.window.selected = {browser.items().first()};
    // Unlike the edits that follow the selection, this call covers every item of the browser, as
    // for a keyword deleted from the list itself.
    organiser.unassignRemovedKeyword(QStringLiteral("gone"));
    for (const TLBrowserItemPtr &item : browser.items())
        QCOMPARE(item->arrangedKeywords(), QStringList{QStringLiteral("kept")});
    // Removing a keyword no item has leaves no undo step and creates nothing.
    endEvent();
    const QString name = browser.undo()->undoActionName();
    QSignalSpy told(&organiser, &TLBrowserOrganiser::keywordsChanged);
    organiser.unassignKeywords({QStringLiteral("never")});
    // Looked up without creating, as the lookup itself must not bring the keyword into the store.
    QVERIFY(!browser.document->keywordObjectForKeyword(QStringLiteral("never"), false));
    QCOMPARE(browser.undo()->undoActionName(), name);
    QCOMPARE(told.count(), 0);
}

void TLBrowserOrganiserTest::notesOfTheSelection()
{
    Organised browser({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    const QList<TLBrowserItemPtr> items = browser.items();
    // What the notes sheet opens with: the notes all selected items share, "" for none at all.
    struct Proposal
    {
        QVariant first, second;
        QString proposed;
    };
    // A null proposal means the notes differ, which includes one item having notes and the other
    // none. An empty but not null one means that neither has any.
    const Proposal proposals[] = {
        {QStringLiteral("dune"), QStringLiteral("dune"), QStringLiteral("dune")},
        {QVariant(), QVariant(), QStringLiteral("")},
        {QStringLiteral("dune"), QVariant(), QString()},
        {QStringLiteral("dune"), QStringLiteral("sea"), QString()},
    };
    for (const Proposal &proposal : proposals) {
        items.at(0)->setValue(QStringLiteral("notes"), proposal.first);
        items.at(1)->setValue(QStringLiteral("notes"), proposal.second);
        const QString proposed = browser.organiser.selectionNotes();
        // Comparing the strings alone is not enough, because QString treats null and empty as
        // equal.
        QCOMPARE(proposed.isNull(), proposal.proposed.isNull());
        QCOMPARE(proposed, proposal.proposed);
    }

    // The empty text is a change for an item without notes; no notes are not.
    items.at(0)->setValue(QStringLiteral("notes"), QVariant());
    items.at(1)->setValue(QStringLiteral("notes"), QStringLiteral("sea"));
    endEvent();
    const QString before = browser.undo()->undoActionName();
    // A null text means no notes, which this item already has, so no undo step may appear.
    browser.organiser.setNotes(QString(), {items.at(0)});
    QCOMPARE(browser.undo()->undoActionName(), before);
    const int searches = browser.window.searchUpdates;
    browser.organiser.setNotes(QStringLiteral(""), items);
    // The item now stores an empty text, which is not the same as having no value.
    QVERIFY(items.at(0)->value(QStringLiteral("notes")).isValid());
    QCOMPARE(items.at(0)->notes(), QStringLiteral(""));
    QCOMPARE(items.at(1)->notes(), QStringLiteral(""));
    QCOMPARE(browser.undo()->undoActionName(), QStringLiteral("Set Notes"));
    // A search may test notes: it runs again.
    QCOMPARE(browser.window.searchUpdates, searches + 1);
}

void TLBrowserOrganiserTest::filterReachesOnlyPictures()
{
    Organised browser({QStringLiteral("a.jpg"), QStringLiteral("m.mov")});
    const TLBrowserItemPtr picture = browser.items().at(0);
    const TLBrowserItemPtr movie = browser.items().at(1);
    QCOMPARE(picture->supertype(), QStringLiteral("Image"));
    // The movie gets a state of its own, which has to come through every picture edit below
    // unchanged.
    const QVariantMap movieState{{QStringLiteral("volu"), 0.5}};
    movie->setValue(QStringLiteral("windowState"), movieState);

    auto filter = std::make_shared<TLImageFilter>();
    filter->setValue(1.5, QStringLiteral("CIColorControls"), QStringLiteral("inputSaturation"));
    // Makes sure there is data to compare: a missing filter key would also read as an empty byte
    // array.
    QVERIFY(!filter->serializedData().isEmpty());
    browser.organiser.setSelectionFilter(filter);
    // The filter is kept in the picture's window state in serialized form.
    QCOMPARE(picture->windowState().value(TLWindowStateFilterKey).toByteArray(), filter->serializedData());
    QCOMPARE(movie->windowState(), movieState);
    QCOMPARE(browser.undo()->undoActionName(), QStringLiteral("Apply Preset"));
    // Every selected item is drawn again, the movie too.
    QCOMPARE(browser.window.reloaded, (QList<TLBrowserItemPtr>{picture, movie}));
    // Taking it away again leaves the picture with no state at all.
    browser.organiser.setSelectionFilter(nullptr);
    QVERIFY(!picture->hasRestorableState());
    QCOMPARE(movie->windowState(), movieState);
    // A second removal changes nothing and draws nothing.
    browser.window.reloaded.clear();
    browser.organiser.setSelectionFilter(nullptr);
    QVERIFY(browser.window.reloaded.isEmpty());

    // Keeps the rotation out of the group of the filter edits; the undo below must take back the
    // rotation alone.
    endEvent();
    browser.organiser.transformSelection(TLWindowState::RotateRight);
    // A turn to the right exchanges width and height, which is what sideways reports.
    QVERIFY(TLWindowState::transformForWindowState(picture->windowState()).sideways());
    endEvent();
    browser.undo()->undo();
    // The undo returns to the point after the filter's removal, where the picture had no state and
    // the movie its own.
    QVERIFY(!picture->hasRestorableState());
    QCOMPARE(movie->windowState(), movieState);
}

void TLBrowserOrganiserTest::thousandsOfSelectedItems()
{
    QStringList names;
    // Makes the names "0.jpg" to "2999.jpg", a selection large enough to show whether grouped
    // edits hold for many items.
    for (int k = 0; k < 3000; ++k)
        names.append(QStringLiteral("%1.jpg").arg(k));
    Organised browser(names);
    // The keywords are passed as one text with a comma and a line break in it, not as three list
    // entries.
    browser.organiser.assignKeywords({QStringLiteral("one, two\nthree")});
    browser.organiser.setLabel(3);
    endEvent();
    // Both edits came in one event: one step takes both back for all 3000 items.
    QVERIFY(browser.undo()->canUndo());
    browser.undo()->undo();
    // Nothing is left after one undo, which proves that both edits were in a single step.
    QVERIFY(!browser.undo()->canUndo());
    QCOMPARE(browser.organiser.usedKeywords(), QSet<QString>());
    // A list of 3000 zeros: the labels are cleared or unset again, which values() reads alike.
    QCOMPARE(browser.values(QStringLiteral("label")), QList<qint64>(3000, 0));
}
