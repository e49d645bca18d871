/*
 * Tests the preferences window: resetting bad values, keeping controls and stored values in step,
 * switching panes, password dialogs, speech commands, trimming recent items and theme icons.
 * Password dialogs never open: answerDialogs installs a handler that records each request in
 * g_dialogs and replies from g_answer and g_keychainAnswer, so a test sets the answer before it
 * clicks. A memory secret store stands in for the keychain. The window controller, recent items
 * and preferences are shared between tests, so a test puts back what it changed.
 */
#include "tests/Tessellaray/Commands/TLPreferencesWindowControllerTest.h"

#include "Platform/Secrets/MemorySecretStore.h"
#include "Platform/Windows/Window.h"
#include "Platform/Speech/NullSpeechRecognizer.h"
#include "Tessellaray/Source/Commands/TLPreferencesWindowController.h"
#include "Tessellaray/Source/Commands/TLSpeechCommandsSheetController.h"
#include "Tessellaray/Source/Commands/TLSpeechRecognizer.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSecurity.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"
#include "tests/Tessellaray/RecentItems/RecentItemsFixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

using Controller = TLPreferencesWindowController;

// One dialog as a test answers it: what it was asked, and what it answers.
struct Dialog
{
    QString prompt;
    // 1 when protection is turned off, 2 when it is turned on, 3 when the password is changed.
    int fields = 0;
    // How the keychain box starts: 0 unticked, 1 ticked, KeychainHidden for no box.
    int keychain = -1;
    bool validated = false; // whether the current password passed the dialog's check
};

QList<Dialog> g_dialogs;
// No value means Cancel. When a current password is asked for, it is the first string; the second
// is the new one.
std::optional<QStringList> g_answer;
bool g_keychainAnswer = false;

// The handler calls completion before it returns, so a click() on a password button has had its
// whole effect when the next line runs.
void answerDialogs()
{
    Controller::setPasswordDialog([](const QString &prompt, int fields, int keychain,
                                     TLPasswordPanelController::ValidationHandler validation,
                                     TLPasswordPanelController::CompletionHandler completion) {
        Dialog dialog{prompt, fields, keychain, false};
        // The dialog stays open while the current password is refused; a refused one ends as Cancel.
        if (g_answer && validation) {
            // Only the first string goes to the check. A refused one completes with no answer and
            // a false keychain choice, the same as Cancel, even if g_keychainAnswer is true.
            dialog.validated = validation(g_answer->first());
            g_dialogs.append(dialog);
            completion(dialog.validated ? g_answer : std::nullopt, dialog.validated && g_keychainAnswer);
            return;
        }
        g_dialogs.append(dialog);
        completion(g_answer, g_answer && g_keychainAnswer);
    });
}

} // namespace

void TLPreferencesWindowControllerTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_secrets = std::make_shared<platform::MemorySecretStore>();
    // Installed before any password is saved, so the tests don't touch the person's real keychain.
    platform::SecretStore::setDefaultStore(m_secrets);
    TLRecentItemsController::setPasswordRounds(1000);
    answerDialogs();
}

// Runs after every test and data row, so g_dialogs.size() counts one test's dialogs only and an
// answer left over can't confirm the next test's dialog. The default is Cancel.
void TLPreferencesWindowControllerTest::cleanup()
{
    g_dialogs.clear();
    g_answer.reset();
    g_keychainAnswer = false;
}

void TLPreferencesWindowControllerTest::cleanupTestCase()
{
    // The shared window is a widget tree and has to go while the application object still exists.
    // The stub dialog and the store are taken away only afterwards.
    delete Controller::sharedInstance();
    Controller::setPasswordDialog({});
    platform::SecretStore::setDefaultStore(nullptr);
}

void TLPreferencesWindowControllerTest::outOfRangePreferencesAreReset_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("kept");
    // The skip time is checked against a list, not a range: 20 lies between the accepted 5 and 300
    // and is still reset to 10.
    QTest::newRow("skip 20") << MovieSkipTime << 20 << 10;
    QTest::newRow("skip 600") << MovieSkipTime << 600 << 10;
    QTest::newRow("skip 300") << MovieSkipTime << 300 << 300;
    QTest::newRow("skip 5") << MovieSkipTime << 5 << 5;
    QTest::newRow("open in place 0") << OpenInPlace << 0 << 1;
    QTest::newRow("open in place 4") << OpenInPlace << 4 << 1;
    QTest::newRow("open in place 3") << OpenInPlace << 3 << 3;
    QTest::newRow("thumbnail 512") << ThumbnailSize << 512 << 512;
}

void TLPreferencesWindowControllerTest::outOfRangePreferencesAreReset()
{
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(int, kept);
    TLPreferences::setInt(value, key);
    Controller::validatePreferences();
    QCOMPARE(TLPreferences::intForKey(key), kept);
    TLPreferences::restoreDefaultValueForKey(key);
}

void TLPreferencesWindowControllerTest::controlsStoreTheirPreferences()
{
    Controller *controller = Controller::sharedInstance();
    auto *skip = controller->window()->findChild<QComboBox *>(MovieSkipTime);
    QVERIFY(skip);
    QCOMPARE(skip->currentData().toInt(), 10);
    skip->setCurrentIndex(skip->findData(60));
    QCOMPARE(TLPreferences::intForKey(MovieSkipTime), 60);
    // A value stored elsewhere shows at once.
    TLPreferences::setInt(15, MovieSkipTime);
    QCOMPARE(skip->currentData().toInt(), 15);

    // A value the menu has no item for is shown by an item of its own.
    TLPreferences::setInt(35, NumberOfRecentItems);
    // The extra item lasts only while its value is stored: after 20 is chosen, "35" is gone from
    // the list.
    QCOMPARE(controller->recentItemsPopUp()->currentText(), QStringLiteral("35"));
    controller->recentItemsPopUp()->setCurrentIndex(controller->recentItemsPopUp()->findData(20));
    QCOMPARE(TLPreferences::intForKey(NumberOfRecentItems), 20);
    QCOMPARE(controller->recentItemsPopUp()->findText("35"), -1);

    auto *quality = controller->window()->findChild<QComboBox *>(ThumbnailQuality);
    QCOMPARE(quality->currentData().toDouble(), 0.7);
    // No item holds 0.42, so the menu shows "Other" in place of the number, unlike the recent
    // items menu.
    TLPreferences::setFloat(0.42f, ThumbnailQuality);
    QCOMPARE(quality->currentText(), QStringLiteral("Other"));

    // The automatic-shortcut choices are among them.
    auto *windows = controller->window()->findChild<QComboBox *>(AutoShortcutsWindows);
    QVERIFY(windows);
    windows->setCurrentIndex(windows->findData(0));
    QCOMPARE(TLPreferences::intForKey(AutoShortcutsWindows), 0);

    for (const QString &key : {MovieSkipTime, NumberOfRecentItems, ThumbnailQuality, AutoShortcutsWindows})
        TLPreferences::restoreDefaultValueForKey(key);
}

void TLPreferencesWindowControllerTest::panesFallBackToGeneral()
{
    Controller *controller = Controller::sharedInstance();
    controller->showPaneWithIdentifier(Controller::AdvancedPane);
    QCOMPARE(TLPreferences::objectForKey(CurrentPreferencePane).toString(), Controller::AdvancedPane);
    // isVisibleTo asks whether the pane would show if the window did, so the window need not be on
    // screen.
    QVERIFY(controller->pane(Controller::AdvancedPane)->isVisibleTo(controller->window()));
    QVERIFY(!controller->pane(Controller::GeneralPane)->isVisibleTo(controller->window()));
    QCOMPARE(controller->window()->title(), QStringLiteral("Advanced"));

    // The hidden pane needs hidden preferences; an unknown name is the general pane.
    for (const QString &name : {Controller::HiddenPane, QStringLiteral("com.example.unknown")}) {
        // Starting from the Advanced pane each time makes the fallback a real change; otherwise
        // the second name would find General already showing.
        controller->showPaneWithIdentifier(Controller::AdvancedPane);
        controller->showPaneWithIdentifier(name);
        QCOMPARE(controller->currentPaneIdentifier(), Controller::GeneralPane);
        QCOMPARE(TLPreferences::objectForKey(CurrentPreferencePane).toString(), Controller::GeneralPane);
        QVERIFY(controller->pane(Controller::GeneralPane)->isVisibleTo(controller->window()));
        QCOMPARE(controller->window()->title(), QStringLiteral("General"));
    }
}

void TLPreferencesWindowControllerTest::passwordDialogs()
{
    Controller *controller = Controller::sharedInstance();
    controller->showWindow();
    TLRecentItemsController *recent = TLRecentItemsController::sharedInstance();
    QVERIFY(controller->passwordProtectButton()->isEnabled());
    QVERIFY(!controller->changePasswordButton()->isEnabled());

    // Turning protection on, the password kept in the keychain (the box starts unticked).
    TLPreferences::setBool(false, SaveRecentItemsPasswordInKeychain);
    g_answer = QStringList{"first", "first"};
    g_keychainAnswer = true;
    controller->passwordProtectButton()->click();
    QCOMPARE(g_dialogs.size(), 1);
    QCOMPARE(g_dialogs.last().fields, 2);
    // The box starts from the stored preference, false here and so 0; the ticked answer then saves
    // the password and turns the preference on.
    QCOMPARE(g_dialogs.last().keychain, 0);
    QVERIFY(g_dialogs.last().prompt.startsWith("Enter a new password to secure"));
    QVERIFY(recent->encrypted());
    QVERIFY(controller->passwordProtectButton()->isChecked());
    QVERIFY(controller->changePasswordButton()->isEnabled());
    QCOMPARE(TLSecurity::recentItemsPassword(), QStringLiteral("first"));
    QVERIFY(TLPreferences::boolForKey(SaveRecentItemsPasswordInKeychain));

    // Changing it: a wrong current password is refused, the right one takes.
    g_answer = QStringList{"wrong", "second"};
    controller->changePasswordButton()->click();
    // The box now starts ticked, as the first dialog turned the preference on. The wrong current
    // password ends as Cancel, so "first" must still be valid.
    QCOMPARE(g_dialogs.last().fields, 3);
    QCOMPARE(g_dialogs.last().keychain, 1);
    QVERIFY(!g_dialogs.last().validated);
    QVERIFY(recent->validatePassword("first"));
    g_answer = QStringList{"first", "second"};
    // Changing the password with the box unticked also removes the saved copy, so the store gives
    // back an empty string and the preference turns false.
    g_keychainAnswer = false;
    controller->changePasswordButton()->click();
    QVERIFY(g_dialogs.last().validated);
    QVERIFY(recent->validatePassword("second"));
    QCOMPARE(TLSecurity::recentItemsPassword(), QString());
    QVERIFY(!TLPreferences::boolForKey(SaveRecentItemsPasswordInKeychain));

    // Turning it off asks for the current password only, with no keychain box.
    g_answer = QStringList{"second", "second"};
    controller->passwordProtectButton()->click();
    QCOMPARE(g_dialogs.last().fields, 1);
    QCOMPARE(g_dialogs.last().keychain, int(TLPasswordPanelController::KeychainHidden));
    QVERIFY(g_dialogs.last().validated);
    QVERIFY(!recent->encrypted());
    QVERIFY(!controller->passwordProtectButton()->isChecked());
    QVERIFY(!controller->changePasswordButton()->isEnabled());
    QCOMPARE(g_dialogs.size(), 4);
    controller->window()->close();
    TLPreferences::restoreDefaultValueForKey(SaveRecentItemsPasswordInKeychain);
}

void TLPreferencesWindowControllerTest::cancelledDialogsChangeNothing()
{
    Controller *controller = Controller::sharedInstance();
    TLRecentItemsController *recent = TLRecentItemsController::sharedInstance();
    // Set to true because a cancelled dialog reports false for the keychain box: if that were
    // stored, the preference would change and the test would notice.
    TLPreferences::setBool(true, SaveRecentItemsPasswordInKeychain);

    // Cancelling the dialog that turns protection on.
    controller->passwordProtectButton()->click();
    QCOMPARE(g_dialogs.size(), 1);
    QCOMPARE(g_dialogs.last().keychain, 1);
    QVERIFY(!recent->encrypted());
    // The click ticks the box before the dialog is answered, so Cancel has to untick it again.
    QVERIFY(!controller->passwordProtectButton()->isChecked());
    QVERIFY(TLPreferences::boolForKey(SaveRecentItemsPasswordInKeychain));

    // Cancelling the change of the password.
    g_answer = QStringList{"third", "third"};
    g_keychainAnswer = true;
    controller->passwordProtectButton()->click();
    QVERIFY(recent->encrypted());
    // With no answer, the handler skips the check and completes as Cancel; the old password, its
    // saved copy and the preference stay.
    g_answer.reset();
    controller->changePasswordButton()->click();
    QCOMPARE(g_dialogs.last().fields, 3);
    QVERIFY(recent->validatePassword("third"));
    QVERIFY(TLPreferences::boolForKey(SaveRecentItemsPasswordInKeychain));
    QCOMPARE(TLSecurity::recentItemsPassword(), QStringLiteral("third"));

    g_answer = QStringList{"third", "third"};
    controller->passwordProtectButton()->click();
    QVERIFY(!recent->encrypted());
    TLPreferences::restoreDefaultValueForKey(SaveRecentItemsPasswordInKeychain);
}

void TLPreferencesWindowControllerTest::speechCommandControls()
{
    // The null recogniser replaces any real speech engine, and the factory has to be set before
    // sharedInstance creates the recogniser.
    TLSpeechRecognizer::setRecognizerFactory([](QObject *parent) { return new platform::NullSpeechRecognizer(parent); });
    TLSpeechRecognizer *speech = TLSpeechRecognizer::sharedInstance();
    Controller *controller = Controller::sharedInstance();
    auto *listen = controller->window()->findChild<QCheckBox *>(EnableSpeechRecognition);
    QVERIFY(listen);
    listen->setChecked(true);
    QVERIFY(TLPreferences::boolForKey(EnableSpeechRecognition));
    QVERIFY(speech->enabled());
    listen->setChecked(false);
    QVERIFY(!speech->enabled());

    auto *edit = controller->window()->findChild<QPushButton *>(QStringLiteral("editSpeechCommandsButton"));
    QVERIFY(edit);
    QVERIFY(edit->isEnabled());
    edit->click();
    auto *sheet = controller->window()->findChild<TLSpeechCommandsSheetController *>();
    QVERIFY(sheet);
    QVERIFY(speech->speechCommands());
    QCOMPARE(sheet->speechCommands(), *speech->speechCommands());
    QCOMPARE(sheet->tableView()->rowCount(), speech->speechCommands()->size());
    sheet->cancel();

    // The shared list would follow the preference in the tests that come after.
    delete speech;
    TLPreferences::restoreDefaultValueForKey(EnableSpeechRecognition);
    TLSpeechRecognizer::setRecognizerFactory({});
}

void TLPreferencesWindowControllerTest::recentItemsTrimWhenTheWindowCloses()
{
    TLRecentItemsController *recent = TLRecentItemsController::sharedInstance();
    // The limit of 50 keeps all 12 documents; with a lower one they might be trimmed as they are
    // added.
    TLPreferences::setInt(50, NumberOfRecentItems);
    for (int index = 0; index < 12; ++index) {
        const QString path = m_folder.filePath(QStringLiteral("picture-%1.jpg").arg(index));
        writeTestFile(path, tinyJPEG());
        RecentTestDocument document(path);
        recent->addDocument(&document);
    }
    QCOMPARE(recent->items().size(), 12);
    // The first ten of the twelve are what a trim to 10 must leave. The pointers are compared
    // later, so the very same items must survive in the same order.
    const QList<std::shared_ptr<TLRecentItem>> newest = recent->items().mid(0, 10);

    Controller *controller = Controller::sharedInstance();
    controller->showWindow();
    // Lowered and raised again before the window closes: nothing is lost.
    TLPreferences::setInt(10, NumberOfRecentItems);
    // The limit has just passed through 10; trimming at once would already have dropped two of the
    // 12 items.
    TLPreferences::setInt(50, NumberOfRecentItems);
    QCOMPARE(recent->items().size(), 12);
    controller->window()->close();
    QCOMPARE(recent->items().size(), 12);
    QVERIFY(!controller->recentItemsNeedsTrim());

    controller->showWindow();
    TLPreferences::setInt(10, NumberOfRecentItems);
    QVERIFY(controller->recentItemsNeedsTrim());
    // Lowering the limit only marks the need; the 12 items stay until close() cuts them to 10.
    QCOMPARE(recent->items().size(), 12);
    controller->window()->close();
    QCOMPARE(recent->items(), newest);

    // Empties the shared list, so no later test starts with these items, whose files vanish with
    // m_folder.
    recent->trimItemCountToMaximum(0);
    TLPreferences::restoreDefaultValueForKey(NumberOfRecentItems);
}

void TLPreferencesWindowControllerTest::themeChoicesShowSwatches()
{
    auto *themes = Controller::sharedInstance()->window()->findChild<QComboBox *>(ThumbnailViewTheme);
    QVERIFY(themes);
    QCOMPARE(themes->count(), 4);
    QList<QRgb> centres;
    for (int index = 0; index < themes->count(); ++index) {
        const QIcon icon = themes->itemIcon(index);
        QVERIFY2(!icon.isNull(), qPrintable(themes->itemText(index)));
        const QImage swatch = TLThumbnailViewSettings::swatchForTheme(themes->itemData(index).toInt());
        // The icon is asked for at the swatch's own size, so that both centre pixels fall on the
        // same spot of the picture.
        const QImage shown = icon.pixmap(swatch.size()).toImage();
        centres.append(shown.pixel(shown.width() / 2, shown.height() / 2));
        QCOMPARE(centres.last(), swatch.pixel(swatch.width() / 2, swatch.height() / 2));
    }
    // The light and the dark grid differ.
    QVERIFY(centres.at(themes->findData(TLThumbnailViewSettings::lightTheme))
            != centres.at(themes->findData(TLThumbnailViewSettings::darkTheme)));
}
