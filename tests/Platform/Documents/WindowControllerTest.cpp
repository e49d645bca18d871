/*
 * Checks that a WindowController makes its window on demand, that closing windows closes the
 * document at the right moment, and that a controller's own state survives saving and restoring
 * windows. LazyController makes the hooks visible: it counts loads, adds a suffix to the title and
 * puts a path into the saved state. The restoration case needs a shared platform application and
 * works through its restoration file, which it removes at the end.
 */
#include "tests/Platform/Documents/WindowControllerTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Errors/Error.h"
#include "Platform/Windows/Window.h"

#include <QFile>
#include <QTest>

using platform::Window;
using platform::WindowController;

namespace {

// Makes its window when first asked, and keeps a file path over restoration.
class LazyController : public WindowController
{
public:
    int loads = 0;
    int didLoads = 0;
    QString restoredPath;
    // Written into the state on saving, while restoredPath is filled on restoring. Two separate
    // fields keep a value that was merely set from passing as one that came back.
    QString pathToKeep;

    QString windowTitleForDocumentDisplayName(const QString &name) const override
    {
        return name + QStringLiteral(" (view)");
    }
    void encodeRestorableState(QVariantMap &state) const override
    {
        state.insert(QStringLiteral("path"), pathToKeep);
    }
    void restoreState(const QVariantMap &state) override
    {
        restoredPath = state.value(QStringLiteral("path")).toString();
    }

protected:
    void loadWindow() override
    {
        ++loads;
        // The window has to be set here, since window() returns what this hook provides. The
        // counter shows whether a second call would load again.
        setWindow(new Window);
    }
    void windowDidLoad() override { ++didLoads; }
};

} // namespace

void WindowControllerTest::windowIsLoadedOnFirstUse()
{
    auto *document = new platform::Document;
    document->setDisplayName(QStringLiteral("Holiday"));
    auto *controller = new LazyController;
    document->addWindowController(controller);
    // Adding the controller to a document must not load the window by itself.
    QVERIFY(!controller->isWindowLoaded());
    QCOMPARE(controller->loads, 0);
    Window *window = controller->window();
    QVERIFY(window);
    QCOMPARE(controller->window(), window);
    QCOMPARE(controller->loads, 1);
    QCOMPARE(controller->didLoads, 1);
    QCOMPARE(window->windowController(), controller);
    // The display name "Holiday" went through the controller's title hook, which added the suffix,
    // at the time the window was loaded.
    QCOMPARE(window->title(), QStringLiteral("Holiday (view)"));
    QCOMPARE(document->windowForSheet(), window);
    delete document;
}

void WindowControllerTest::documentClosesWithItsLastWindow_data()
{
    QTest::addColumn<bool>("shouldCloseDocument");
    QTest::newRow("other window stays open") << false;
    QTest::newRow("this window closes the document") << true;
}

void WindowControllerTest::documentClosesWithItsLastWindow()
{
    QFETCH(bool, shouldCloseDocument);
    // The guarded pointer turns null when the document is destroyed, which the last check relies
    // on.
    QPointer<platform::Document> document = new platform::Document;
    auto *first = new WindowController(new Window);
    auto *second = new WindowController(new Window);
    first->setShouldCloseDocument(shouldCloseDocument);
    document->addWindowController(first);
    document->addWindowController(second);
    first->showWindow();
    second->showWindow();
    first->close();
    // With the flag set, the first close takes the document along although the second window is
    // open. Without it, the document waits until its last window closes.
    QCOMPARE(document->isClosed(), shouldCloseDocument);
    if (!shouldCloseDocument) {
        QVERIFY(!second->window()->isClosed());
        second->close();
        QVERIFY(document->isClosed());
    }
    // Deferred deletions wait for an event loop, and the test does not return to one here, so they
    // are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(document.isNull());
}

void WindowControllerTest::restorationCarriesTheControllersState()
{
    auto *app = platform::Application::shared();
    QVERIFY(app);
    const QString className = QStringLiteral("DocumentWindowForTest");
    // The handler stays registered for the rest of the run.
    static LazyController *restored = nullptr;
    // The handler captures nothing and reaches the controller through the static pointer, so it
    // does not refer to locals of a finished call.
    platform::Application::registerRestorationClass(
        className,
        [](const QString &, const QVariantMap &, const platform::Application::RestorationCompletion &done) {
            restored = new LazyController;
            done(restored->window(), nullptr);
        });

    LazyController stored;
    stored.pathToKeep = QStringLiteral("/pictures/a.jpg");
    Window *window = stored.window();
    window->setRestorationIdentifier(QStringLiteral("document-1"));
    window->setRestorationClass(className);
    window->makeKeyAndOrderFront();
    // Saved while the window is open and already has its identifier and class; the close below
    // comes after, so restoring has to build a new window.
    app->saveRestorableState();
    window->close();

    app->restoreWindows();
    QVERIFY(restored);
    // Just restoreState() writes this field, so a match proves that the saved map reached the new
    // controller.
    QCOMPARE(restored->restoredPath, QStringLiteral("/pictures/a.jpg"));
    delete restored;
    restored = nullptr;
    // Leaves no saved state for a later run to pick up.
    QFile::remove(platform::Application::restorationFilePath());
}
