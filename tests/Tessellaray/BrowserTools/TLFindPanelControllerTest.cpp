/*
 * Runs the find panel against real browser documents shown offscreen and checks which items remain
 * arranged. A test stores criteria and search options in the preferences, opens a browser and
 * makes its window the main one, then searches through the panel's button or find. The panel
 * searches the browser in the main window, so that step decides the target. The preferences, the
 * open documents and the shared panel outlive a test, so cleanup resets them. The last two tests
 * build panels of their own to check what is loaded at launch and stored at quit.
 */
#include "tests/Tessellaray/BrowserTools/TLFindPanelControllerTest.h"

#include "Platform/Documents/WindowController.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Application/Application.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/BrowserTools/TLCriteriaView.h"
#include "Tessellaray/Source/BrowserTools/TLCriterionView.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLFindPanelController.h"
#include "Tessellaray/Source/Core/TLPanelService.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// A browser of the paths with the labels, shown in its window (offscreen).
TLBrowserController *shownBrowser(const QList<std::pair<QString, int>> &files)
{
    // The document goes to the shared document controller, which is how closeAll finds it later.
    // The items are inserted before the window is made, so the browser opens with them.
    auto *document = new TLBrowserDocument;
    QList<QVariantMap> records;
    for (const auto &[path, label] : files)
        records.append({{QStringLiteral("path"), path}, {QStringLiteral("label"), label}});
    document->insertFileItems(records, 0);
    TLDocumentController::sharedDocumentController()->addDocument(document);
    document->makeWindowControllers();
    document->showWindows();
    auto *controller = qobject_cast<TLBrowserController *>(document->windowControllers().value(0));
    // In front, as if the person had clicked it.
    platform::Application::shared()->windowDidBecomeKey(controller->window());
    return controller;
}

QStringList arrangedNames(const TLBrowserController *controller)
{
    // The names come in arranged order and only for items the current search lets through, so one
    // comparison checks both filter and order.
    QStringList names;
    for (const auto &item : controller->arrangedItems())
        names.append(item->valueForKey(QStringLiteral("name")).toString());
    return names;
}

void closeAll()
{
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        document->close();
    // The shared panel is not a document, so closing the documents leaves it open; it is hidden
    // separately.
    TLFindPanelController::hide();
}

} // namespace

// Qt Test runs this once before the tests, so the application's setup and the browser document
// class are in place when the first document is made.
void TLFindPanelControllerTest::initTestCase()
{
    TLApplication::initializeClass();
    registerBrowserDocumentClass();
}

void TLFindPanelControllerTest::cleanup()
{
    // Windows close before the preferences are reset. The reset matters to later tests:
    // criteriaComeBackAfterARelaunch expects to find no stored rows.
    closeAll();
    TLPreferences::restoreDefaultValueForKey(SearchCriteria);
    TLPreferences::restoreDefaultValueForKey(FindPanelSearchConjunction);
    TLPreferences::restoreDefaultValueForKey(FindPanelCaseInsensitive);
}

void TLFindPanelControllerTest::findFiltersTheMainBrowser()
{
    // Criteria typed earlier, as the preferences keep them: a red-labelled picture whose name
    // begins with "IMG".
    TLPreferences::setObject(QVariantList{QVariantMap{{"name", "Name"}, {"type", 0}, {"rule", 3}, {"value", "img"}},
                                          QVariantMap{{"name", "Label"}, {"type", 6}, {"rule", 1}, {"value", 2}}},
                             SearchCriteria);
    TLPreferences::setInt(1, FindPanelSearchConjunction);
    TLBrowserController *browser = shownBrowser(
        {{"/p/IMG_1.jpg", 2}, {"/p/IMG_2.jpg", 0}, {"/p/beach.jpg", 2}, {"/p/img_3.jpg", 2}});
    QVERIFY(browser);
    QCOMPARE(platform::Application::shared()->mainWindow(), browser->window());

    TLService<TLPanelService>::shared().showPanel(TLPanelService::Panel::FindPanel);
    TLFindPanelController *panel = TLFindPanelController::sharedInstance();
    QVERIFY(panel->criteriaView());
    QCOMPARE(panel->criteriaView()->criteriaCount(), 2);
    QVERIFY(panel->canSearch());
    QVERIFY(panel->findButton()->isEnabled());
    QVERIFY(panel->window()->isVisible());

    panel->findButton()->click();
    // IMG_2 fails on its label and beach on its name. IMG_1 matches the stored "img" only because
    // case is ignored, which this test leaves at the default.
    QCOMPARE(arrangedNames(browser), (QStringList{"IMG_1.jpg", "img_3.jpg"}));
    QVERIFY(browser->arrangement()->showingSearchResults());
    // A search that was carried out hides the panel; findWithoutABrowserBeeps checks that it stays
    // open otherwise.
    QVERIFY(!panel->window()->isVisible());

    // One matching row is enough with any other conjunction.
    TLPreferences::setInt(0, FindPanelSearchConjunction);
    // The conjunction is read at the time of the search. The result grows from two items to four,
    // so a new search covers all the browser's items and not just those found before.
    panel->find(nullptr);
    QCOMPARE(arrangedNames(browser), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "beach.jpg", "img_3.jpg"}));
}

void TLFindPanelControllerTest::matchingControlsSetTheSearch()
{
    TLPreferences::setObject(QVariantList{QVariantMap{{"name", "Name"}, {"type", 0}, {"rule", 3}, {"value", "img"}},
                                          QVariantMap{{"name", "Label"}, {"type", 6}, {"rule", 1}, {"value", 2}}},
                             SearchCriteria);
    TLPreferences::setInt(1, FindPanelSearchConjunction);
    TLPreferences::setBool(true, FindPanelCaseInsensitive);
    // sea.jpg matches neither row, so the "any" search still has something to leave out.
    TLBrowserController *browser = shownBrowser(
        {{"/p/IMG_1.jpg", 2}, {"/p/IMG_2.jpg", 0}, {"/p/beach.jpg", 2}, {"/p/img_3.jpg", 2}, {"/p/sea.jpg", 0}});
    TLService<TLPanelService>::shared().showPanel(TLPanelService::Panel::FindPanel);
    TLFindPanelController *panel = TLFindPanelController::sharedInstance();
    QComboBox *conjunction = panel->conjunctionPopUp();
    QCheckBox *ignoreCase = panel->ignoreCaseBox();
    QVERIFY(conjunction && ignoreCase);
    // The controls show what the search will use.
    QCOMPARE(conjunction->currentData().toInt(), 1);
    QVERIFY(ignoreCase->isChecked());

    // "any": one matching row is enough.
    conjunction->setCurrentIndex(conjunction->findData(0));
    QCOMPARE(TLPreferences::intForKey(FindPanelSearchConjunction), 0);
    panel->findButton()->click();
    QCOMPARE(arrangedNames(browser), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "beach.jpg", "img_3.jpg"}));

    // "all", with case: only the lower-case name that is red.
    TLService<TLPanelService>::shared().showPanel(TLPanelService::Panel::FindPanel);
    conjunction->setCurrentIndex(conjunction->findData(1));
    ignoreCase->setChecked(false);
    QVERIFY(!TLPreferences::boolForKey(FindPanelCaseInsensitive));
    panel->findButton()->click();
    // IMG_1 has the right label but no longer begins with "img" once case counts.
    QCOMPARE(arrangedNames(browser), (QStringList{"img_3.jpg"}));

    // A change of the preferences elsewhere shows when the panel comes back.
    TLPreferences::setBool(true, FindPanelCaseInsensitive);
    TLService<TLPanelService>::shared().showPanel(TLPanelService::Panel::FindPanel);
    // The box was unchecked above, so it can be checked now only if showing the panel reads the
    // preference again.
    QVERIFY(ignoreCase->isChecked());
}

void TLFindPanelControllerTest::findWithoutABrowserBeeps()
{
    TLBrowserController *browser = shownBrowser({{"/p/a.jpg", 0}, {"/p/b.jpg", 0}});
    TLService<TLPanelService>::shared().showPanel(TLPanelService::Panel::FindPanel);
    TLFindPanelController *panel = TLFindPanelController::sharedInstance();

    // Another kind of window in front: nothing to search.
    platform::WindowController other;
    auto *window = new platform::Window;
    other.setWindow(window);
    window->show();
    window->activateWindow();
    platform::Application::shared()->windowDidBecomeKey(window);
    QCOMPARE(platform::Application::shared()->mainWindow(), window);
    QVERIFY(!panel->canSearch());
    // The button is brought up to date explicitly here, so its state can be compared with
    // canSearch at once.
    panel->updateFindButton();
    QVERIFY(!panel->findButton()->isEnabled());
    panel->find(nullptr);
    // With nothing to search, find leaves the panel open and does not touch the browser behind the
    // other window.
    QVERIFY(panel->window()->isVisible());
    QVERIFY(!browser->arrangement()->showingSearchResults());

    window->close();
    delete window;
    // Once the other window is gone the browser's window is the main one again, and searching is
    // possible without reopening the panel.
    QCOMPARE(platform::Application::shared()->mainWindow(), browser->window());
    QVERIFY(panel->canSearch());
}

void TLFindPanelControllerTest::rowsSearchedInAProtectedCatalogAreNotKept()
{
    const QVariantList earlier{QVariantMap{{"name", "Name"}, {"type", 0}, {"rule", 3}, {"value", "img"}}};
    const QVariantList secret{QVariantMap{{"name", "Name"}, {"type", 0}, {"rule", 3}, {"value", "zymur"}}};
    TLBrowserController *browser = shownBrowser({{"/p/IMG_1.jpg", 2}, {"/p/zymurgy.jpg", 0}});
    QVERIFY(browser);
    QCOMPARE(platform::Application::shared()->mainWindow(), browser->window());

    // The open catalog comes first because the second pass encrypts the same document, which then
    // stays protected.
    for (const bool protectedCatalog : {false, true}) {
        if (protectedCatalog) {
            browser->browserDocument()->encryptWithPassword(QStringLiteral("secret"));
            QVERIFY(browser->browserDocument()->protectsContents());
        }
        // The rows a person typed, as the panel reads them when it loads.
        TLPreferences::setObject(secret, SearchCriteria);
        // Each pass has its own panel, so it reads the rows stored just above and carries nothing
        // over from the shared panel or the previous pass. Asking for its window makes it load.
        TLFindPanelController panel;
        (void)panel.window();
        QCOMPARE(panel.criteriaView()->propertyListRepresentation(), secret);
        panel.find(nullptr);
        QCOMPARE(arrangedNames(browser), (QStringList{"zymurgy.jpg"}));
        // Another search stored meanwhile, then the quit: searched in an open catalog the rows
        // are kept; searched in a protected one they are its search words, and what was stored
        // stays as it was.
        TLPreferences::setObject(earlier, SearchCriteria);
        // Called directly in place of a real quit. In the open pass this replaces the earlier rows
        // with the searched ones; in the protected pass it must write nothing over them.
        panel.applicationWillTerminate();
        QCOMPARE(TLPreferences::objectForKey(SearchCriteria).toList(), protectedCatalog ? earlier : secret);
    }
}

void TLFindPanelControllerTest::criteriaComeBackAfterARelaunch()
{
    // Kept outside the block so the rows outlive the first panel, which is destroyed before the
    // next one is made.
    QVariantList edited;
    {
        TLFindPanelController panel;
        (void)panel.window();
        auto *editor = dynamic_cast<TLCriteriaView *>(panel.criteriaView());
        QVERIFY(editor);
        // No stored rows: the factory rows.
        QCOMPARE(editor->propertyListRepresentation(),
                 TLApplication::factoryDefaults().value(SearchCriteria).toList());
        editor->criterionViewAt(0)->addButton()->click();
        edited = editor->propertyListRepresentation();
        // The two factory rows plus the one just added.
        QCOMPARE(edited.size(), 3);
        panel.applicationWillTerminate();
        QCOMPARE(TLPreferences::objectForKey(SearchCriteria).toList(), edited);
    }

    // A new panel, as at the next launch, reads them back.
    {
        TLFindPanelController relaunched;
        (void)relaunched.window();
        QCOMPARE(relaunched.criteriaView()->propertyListRepresentation(), edited);
    }

    // Unreadable stored criteria bring the factory rows.
    TLPreferences::setObject(QString("garbage"), SearchCriteria);
    TLFindPanelController unreadable;
    (void)unreadable.window();
    QCOMPARE(unreadable.criteriaView()->criteriaCount(), 2);
}
