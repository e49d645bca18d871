/*
 * Takes the shared Application through its ways of ending: the question before a quit, terminate,
 * the end of the session and the quit event. A delegate and an alert responder write what they are
 * asked into one list of steps, so the tests can compare both what happened and in which order.
 * QuitFixture sets both up around an edited document and takes them away again. The quit event
 * test leaves the Application terminating, after which askToTerminate refuses, so the tests that
 * ask have to run before it.
 */
#include "tests/Platform/Application/ApplicationTerminationTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Application/ApplicationDelegate.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/DocumentController.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/Alert.h"

#include <QFile>
#include <QTest>

#include <memory>

using platform::Alert;
using platform::Application;
using platform::ApplicationDelegate;

namespace {

class RecordingDelegate : public ApplicationDelegate
{
public:
    // Borrowed from the fixture. It must be set before the Application calls the delegate, since
    // both methods use it unchecked.
    QStringList *steps = nullptr;
    TerminateReply reply = TerminateNow;

    TerminateReply applicationShouldTerminate() override
    {
        steps->append(QStringLiteral("should terminate"));
        return reply;
    }
    void applicationWillTerminate() override { steps->append(QStringLiteral("will terminate")); }
};

// One edited document in a document controller of its own, the delegate above, and every
// question answered by the next of the given buttons and recorded as a step.
struct QuitFixture
{
    QStringList steps;
    RecordingDelegate delegate;
    std::unique_ptr<platform::DocumentController> documents = std::make_unique<platform::DocumentController>();
    // Deleted in the destructor's body, so it goes while its controller, a member, still exists.
    platform::Document *document = new platform::Document;
    // Button offsets from the first button, used up from the front.
    QList<int> answers;

    QuitFixture()
    {
        delegate.steps = &steps;
        Application::shared()->setDelegate(&delegate);
        document->setDisplayName(QStringLiteral("Edited"));
        documents->addDocument(document);
        // Makes the document count as edited; without it there would be nothing to review.
        document->updateChangeCount(platform::Document::ChangeDone);
        Alert::setTestResponder([this](Alert &alert) {
            // A question that does not name the document is recorded by its own text, so an
            // unexpected one makes the comparison of steps fail.
            steps.append(alert.messageText.contains(QStringLiteral("“Edited”")) ? QStringLiteral("review")
                                                                                   : alert.messageText);
            // With answers {2}, the first question gets the third button, Don't Save. Once the
            // list is empty, each further question gets 1, Cancel.
            return Alert::FirstButtonReturn + (answers.isEmpty() ? 1 : answers.takeFirst());
        });
    }
    // The responder and the delegate point into this fixture, so both are detached before its
    // members go.
    ~QuitFixture()
    {
        Alert::setTestResponder(nullptr);
        Application::shared()->setDelegate(nullptr);
        delete document;
    }
};

} // namespace

// Qt Test calls this after each test row. The Application outlives them, so nothing set on it may
// reach the next one.
void ApplicationTerminationTest::cleanup()
{
    Alert::setTestResponder(nullptr);
    Application::shared()->setDelegate(nullptr);
}

void ApplicationTerminationTest::quitAsksTheDelegateThenReviewsDocuments_data()
{
    QTest::addColumn<bool>("delegateAgrees");
    QTest::addColumn<int>("answer"); // of the document's question: Save 0, Cancel 1, Don't Save 2
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("quits");
    const QString should = QStringLiteral("should terminate");
    const QString review = QStringLiteral("review");
    // Answer 2 would let the quit go ahead if the review were reached, so only the delegate's
    // refusal can explain the false.
    QTest::newRow("the delegate refuses: no review") << false << 2 << QStringList{should} << false;
    QTest::newRow("review cancelled") << true << 1 << QStringList{should, review} << false;
    QTest::newRow("changes given up") << true << 2 << QStringList{should, review} << true;
}

void ApplicationTerminationTest::quitAsksTheDelegateThenReviewsDocuments()
{
    QFETCH(bool, delegateAgrees);
    QFETCH(int, answer);
    QFETCH(QStringList, steps);
    QFETCH(bool, quits);
    QuitFixture fixture;
    fixture.delegate.reply = delegateAgrees ? ApplicationDelegate::TerminateNow : ApplicationDelegate::TerminateCancel;
    fixture.answers = {answer};
    // This only asks: even when the answer is yes, the program is not terminating afterwards.
    QCOMPARE(Application::shared()->askToTerminate(), quits);
    QCOMPARE(fixture.steps, steps);
    // Whatever the answer, the document stays as it was until the program goes.
    QVERIFY(fixture.document->isDocumentEdited());
    QVERIFY(!fixture.document->isClosed());
    QVERIFY(!Application::shared()->isTerminating());

    // Quit itself: a cancelled question keeps the program running without its quit steps.
    if (!quits) {
        // The first asking used up the answer, so it is given again. Only the refused rows get
        // here, because terminate would end the program in the others.
        fixture.steps.clear();
        fixture.answers = {answer};
        Application::shared()->terminate(nullptr);
        QVERIFY(!fixture.steps.contains(QStringLiteral("will terminate")));
        QVERIFY(!Application::shared()->isTerminating());
    }
}

void ApplicationTerminationTest::quitAsksOnceAtATime()
{
    QuitFixture fixture;
    // A second Quit (the key pressed again, the session ending) while the review is open.
    bool secondAnswer = true;
    // Replaces the fixture's responder, so the answers list plays no part in this test.
    Alert::setTestResponder([&](Alert &) {
        fixture.steps.append(QStringLiteral("review"));
        // Asks from inside the open question. It has to be refused at once: another review here
        // would call this responder again without end.
        secondAnswer = Application::shared()->askToTerminate();
        return Alert::FirstButtonReturn + 1;
    });
    QVERIFY(!Application::shared()->askToTerminate());
    QVERIFY(!secondAnswer);
    QCOMPARE(fixture.steps, (QStringList{QStringLiteral("should terminate"), QStringLiteral("review")}));
    // Asked again once the first asking is over.
    fixture.steps.clear();
    // Two steps, the delegate and the review, show that the first asking left nothing blocked.
    Application::shared()->askToTerminate();
    QCOMPARE(fixture.steps.size(), 2);
}

void ApplicationTerminationTest::sessionEndAsksOnlyWithLeave_data()
{
    QTest::addColumn<bool>("mayAsk");
    QTest::addColumn<int>("answer");
    // Counts the delegate's step as well as the review, so a full asking makes 2.
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("ends");
    // Answer 1 would cancel if a question were put. The session ends without one, although the
    // document is edited.
    QTest::newRow("no leave to ask") << false << 1 << 0 << true;
    QTest::newRow("the user stays") << true << 1 << 2 << false;
    QTest::newRow("changes given up") << true << 2 << 2 << true;
}

void ApplicationTerminationTest::sessionEndAsksOnlyWithLeave()
{
    QFETCH(bool, mayAsk);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(bool, ends);
    QuitFixture fixture;
    fixture.answers = {answer};
    QCOMPARE(Application::shared()->sessionShouldEnd(mayAsk), ends);
    QCOMPARE(fixture.steps.size(), questions);
    // The session manager ends the program later; until then it runs on.
    QVERIFY(!Application::shared()->isTerminating());
}

void ApplicationTerminationTest::quitEventRunsTheQuitStepsWithoutAsking()
{
    QuitFixture fixture;
    // Removes what an earlier run may have left, so that finding the file below shows that this
    // quit wrote it.
    QFile::remove(Application::restorationFilePath());
    // A part that stores its settings when told the program ends.
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    const auto storing = center->addObserver(this, platform::ApplicationWillTerminateNotification, nullptr,
                                             [](const platform::Notification &) {
                                                 platform::UserDefaults::standard().setObject(
                                                     QStringLiteral("kept"), QStringLiteral("StoredAtQuit"));
                                             });
    QEvent quit(QEvent::Quit);
    // sendEvent returns only after the event was handled, so the quit steps can be checked right
    // away.
    QCoreApplication::sendEvent(Application::shared(), &quit);
    center->removeObserver(storing);
    // It is in the file before the event loop ends.
    QCOMPARE(platform::PropertyList::readFile(platform::UserDefaults::standardFilePath())
                 .toMap()
                 .value(QStringLiteral("StoredAtQuit")),
             QVariant(QStringLiteral("kept")));
    // Neither "should terminate" nor "review" appears, even with an edited document: this way of
    // quitting does not ask.
    QCOMPARE(fixture.steps, QStringList{QStringLiteral("will terminate")});
    QVERIFY(Application::shared()->isTerminating());
    QVERIFY(QFile::exists(Application::restorationFilePath()));
    // Nothing asks any more.
    QVERIFY(!Application::shared()->askToTerminate());
    // Even with leave to ask, the session may end at once, because the program is already going.
    QVERIFY(Application::shared()->sessionShouldEnd(true));
    QCOMPARE(fixture.steps.size(), 1);
}
