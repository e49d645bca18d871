/*
 * Checks how spoken commands are loaded, matched to menu items, heard, edited and saved. Each test
 * writes a property list to one shared path, builds small menus whose items report to a recorder,
 * and creates a recognizer from both. The list is read when the recognizer is constructed, so the
 * file has to be written before that. The recogniser factory and the preference are global state,
 * which the tests change and cleanup puts back. Several tests delete the file after loading, so
 * that its later presence or contents prove what was written.
 */
#include "tests/Tessellaray/Commands/TLSpeechRecognizerTest.h"

#include "Platform/Actions/Responder.h"
#include "Platform/Application/Application.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Speech/NullSpeechRecognizer.h"
#include "Platform/Speech/PocketSphinxRecognizer.h"
#include "Platform/Values/PropertyList.h"
#include "Tessellaray/Source/Commands/TLSpeechCommandsSheetController.h"
#include "Tessellaray/Source/Commands/TLSpeechRecognizer.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "tests/Support/SpokenPhrases.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using platform::Menu;
using platform::MenuItem;

namespace {

const QString zoomOut = QStringLiteral("test.zoomOut:");
const QString cycle = QStringLiteral("test.cycleWindows:");
const QString refused = QStringLiteral("test.refused:");
const QString other = QStringLiteral("test.other:");

// Performs the test actions by recording them; items of the refused action are disabled.
class ActionRecorder : public QObject, public platform::Responder
{
public:
    ActionRecorder()
    {
        // The lambda copies the action name, because the loop variable is gone by the time an item
        // is performed.
        for (const QString &action : {zoomOut, cycle, refused, other})
            addActionHandler(action, [this, action](QObject *) { performed.append(action); });
    }
    bool validateMenuItem(MenuItem *item) override { return item->actionName() != refused; }
    QStringList performed;
};

// A main menu with a View menu of three commands and a hidden commands menu of one, all sent
// to the recorder.
struct TestMenus
{
    // Members are destroyed in reverse order, so the recorder outlives both menus whose items
    // target it.
    ActionRecorder recorder;
    Menu main;
    Menu hidden;

    TestMenus()
    {
        auto *view = new Menu(QStringLiteral("View"), &main);
        auto *holder = new MenuItem(QStringLiteral("View"), QString(), &main);
        holder->setSubmenu(view);
        main.addItem(holder);
        add(view, QStringLiteral("Zoom Out"), zoomOut);
        add(view, QStringLiteral("Refused"), refused);
        add(view, QStringLiteral("Other"), other);
        add(&hidden, QStringLiteral("Cycle Windows"), cycle);
    }
    void add(Menu *menu, const QString &title, const QString &action)
    {
        auto *item = new MenuItem(title, action, menu);
        item->setTarget(&recorder);
        menu->addItem(item);
    }
};

// The result has exactly the three keys of a saved command, so it can be compared with file
// contents directly. The tag defaults to 0 and is kept as qint64.
QVariantMap command(const QString &phrase, const QString &action, qint64 tag = 0)
{
    return {{QStringLiteral("command"), phrase}, {QStringLiteral("action"), action}, {QStringLiteral("tag"), tag}};
}

// No list and an empty list both give an empty result here. A test that must tell them apart has
// to look at the optional itself.
QStringList phrases(const std::optional<QVariantList> &commands)
{
    QStringList result;
    for (const QVariant &value : commands.value_or(QVariantList()))
        result.append(value.toMap().value(QStringLiteral("command")).toString());
    return result;
}

// Reads the file afresh instead of asking the recognizer, so it shows what really reached the
// disk. A missing Commands key gives an empty list.
QVariantList savedCommands(const QString &path)
{
    return platform::PropertyList::readFile(path).toMap().value(QStringLiteral("Commands")).toList();
}

// The row of the sheet's table whose title is given; -1 when none is.
int rowWithTitle(QTableWidget *table, const QString &title)
{
    // Every row needs an item in column 0, the title column.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == title)
            return row;
    }
    return -1;
}

} // namespace

void TLSpeechRecognizerTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_filePath = m_folder.filePath(TLSpeechRecognizer::fileName);
}

// Runs after each test, failed or not, when the test's own recognizer is already destroyed.
// Removing the file also matters to the default list test, which relies on finding none.
void TLSpeechRecognizerTest::cleanup()
{
    TLSpeechRecognizer::setRecognizerFactory({});
    TLPreferences::restoreDefaultValueForKey(EnableSpeechRecognition);
    QFile::remove(m_filePath);
}

QString TLSpeechRecognizerTest::writeCommands(const QVariantList &commands)
{
    // QVERIFY returns without a value, so it can't be used in a function that returns a string.
    // qFail marks the test as failed, but the caller still runs on.
    if (!platform::PropertyList::writeFile(QVariantMap{{QStringLiteral("Commands"), commands}}, m_filePath,
                                           platform::PropertyList::Format::Xml))
        QTest::qFail("the commands file could not be written", __FILE__, __LINE__);
    return m_filePath;
}

void TLSpeechRecognizerTest::loadsOnlyCommandsTheMenusHave()
{
    TestMenus menus;
    // Two of these five entries survive. The plain string is not a command, no menu has the action
    // "gone:", and the last entry asks for tag 7, which no test item was given.
    writeCommands({command(QStringLiteral("zoom out"), zoomOut), QStringLiteral("not a command"),
                   command(QStringLiteral("cycle windows"), cycle), command(QStringLiteral("vanish"), QStringLiteral("gone:")),
                   command(QStringLiteral("zoom out"), zoomOut, 7)});
    TLSpeechRecognizer speech(&menus.main, &menus.hidden, m_filePath);

    const QVariantList loaded = speech.speechCommands().value_or(QVariantList());
    // This comparison leaves the test on a mismatch, so at(0) and at(1) below are reached only
    // when there are two entries.
    QCOMPARE(phrases(loaded), (QStringList{QStringLiteral("zoom out"), QStringLiteral("cycle windows")}));
    // The file held no titles: loading adds them from the matching menu items, including those of
    // the hidden menu.
    QCOMPARE(loaded.at(0).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Zoom Out"));
    QCOMPARE(loaded.at(1).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Cycle Windows"));

    // A change writes the list as loaded: the vanished commands stay out, and so do the titles.
    QVariantList changed = loaded;
    QVariantMap first = changed.at(0).toMap();
    first.insert(QStringLiteral("command"), QStringLiteral("smaller"));
    changed[0] = first;
    speech.setSpeechCommands(changed);
    QCOMPARE(savedCommands(m_filePath),
             (QVariantList{command(QStringLiteral("smaller"), zoomOut), command(QStringLiteral("cycle windows"), cycle)}));
}

void TLSpeechRecognizerTest::defaultListIsSpeakableAndInTheMenus()
{
    auto *application = TLApplication::sharedApplication();
    // No file exists at this path here, so the recognizer falls back to the bundled list.
    TLSpeechRecognizer speech(platform::Application::shared()->mainMenu(), application->hiddenCommandsMenu(), m_filePath);

    const QVariantList bundled =
        platform::PropertyList::readFile(platform::Bundle::pathForResource(QStringLiteral("Speech Commands"),
                                                                          QStringLiteral("plist")))
            .toMap()
            .value(QStringLiteral("Commands"))
            .toList();
    // Without this check, two empty lists would compare equal below and the test would prove
    // nothing.
    QVERIFY(!bundled.isEmpty());
    // Loading drops commands that the menus lack, so equal lists mean that every bundled command
    // has its menu item.
    QCOMPARE(phrases(speech.speechCommands()), phrases(bundled));

    // Every phrase can be heard: each of its words is in the model's dictionary.
    QFile dictionary(platform::PocketSphinxRecognizer::Model::installed().dictionary);
    QVERIFY(dictionary.open(QIODevice::ReadOnly));
    QSet<QString> words;
    // The word is the text before the first space: a line such as "zoom Z UW M" adds "zoom".
    while (!dictionary.atEnd())
        words.insert(QString::fromUtf8(dictionary.readLine().split(' ').constFirst()));
    const auto grammar = platform::PocketSphinxRecognizer::grammarForCommands(
        phrases(bundled), [&words](const QString &word) { return words.contains(word); });
    // On failure the message names the first phrase left out. value(0) gives a default entry when
    // the list is empty, so building the message does no harm on success.
    QVERIFY2(grammar.leftOut.isEmpty(), qPrintable(grammar.leftOut.value(0).first));
}

void TLSpeechRecognizerTest::malformedFileGivesNoList()
{
    TestMenus menus;
    QFile file(m_filePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<plist><dict><key>Commands</key>");
    // Closing flushes the text, so the recognizer created below reads the whole fragment.
    file.close();
    int made = 0;
    TLSpeechRecognizer::setRecognizerFactory([&made](QObject *parent) {
        ++made;
        return new platform::NullSpeechRecognizer(parent);
    });
    TLSpeechRecognizer speech(&menus.main, &menus.hidden, m_filePath);
    // A malformed file gives no list at all, unlike a missing file, which gives the bundled one.
    QVERIFY(!speech.speechCommands());
    // Without a list, switching on has no effect, and the factory is not even asked for a
    // recogniser.
    speech.setEnabled(true);
    QVERIFY(!speech.enabled());
    QCOMPARE(made, 0);
}

void TLSpeechRecognizerTest::spokenPhrasePerformsItsMenuItem()
{
    TestMenus menus;
    // The second "zoom out" is never performed: the first command with a phrase wins.
    writeCommands({command(QStringLiteral("zoom out"), zoomOut), command(QStringLiteral("next window"), cycle),
                   command(QStringLiteral("previous page"), refused), command(QStringLiteral("zoom out"), other)});
    const QString audio = m_folder.filePath(QStringLiteral("spoken.wav"));
    // The refused phrase is spoken between the other two, so hearing "next window" also shows that
    // a disabled item doesn't stop recognition.
    QVERIFY(tl::test::recordSpokenPhrases(audio, {QStringLiteral("zoom out"), QStringLiteral("previous page"),
                                                  QStringLiteral("next window")}));
    // The QPointer turns null when the recogniser is destroyed, which the end of the test depends
    // on.
    QPointer<platform::PocketSphinxRecognizer> heard;
    TLSpeechRecognizer::setRecognizerFactory([&heard, audio](QObject *parent) {
        heard = new platform::PocketSphinxRecognizer(platform::PocketSphinxRecognizer::Model::installed(), parent);
        // The audio file is set before the recogniser is handed over, so it is in place when
        // listening starts.
        heard->setAudioFile(audio);
        return heard.data();
    });
    TLSpeechRecognizer speech(&menus.main, &menus.hidden, m_filePath);

    // Only the preference is set: the recognizer follows it by itself and has called the factory
    // by the time setBool returns.
    TLPreferences::setBool(true, EnableSpeechRecognition);
    QVERIFY(speech.enabled());
    QVERIFY(heard);
    // The spy needs an existing recogniser, and must be attached before wait runs the event loop.
    QSignalSpy ended(heard.data(), &platform::PocketSphinxRecognizer::audioFileEnded);
    QVERIFY(ended.wait(60000));
    // Delivers whatever is still queued when the audio ends, before the performed actions are
    // compared.
    QCoreApplication::processEvents();
    // "previous page" was heard too, but its item is disabled; the hidden command works by voice.
    QCOMPARE(menus.recorder.performed, (QStringList{zoomOut, cycle}));

    TLPreferences::setBool(false, EnableSpeechRecognition);
    QVERIFY(!speech.enabled());
    // No event loop runs after the preference changes, so this holds only if the recogniser is
    // destroyed at once and not by a deferred delete.
    QVERIFY(!heard);
}

void TLSpeechRecognizerTest::recognitionFollowsThePreference()
{
    TestMenus menus;
    writeCommands({command(QStringLiteral("zoom out"), zoomOut)});
    int made = 0;
    TLSpeechRecognizer::setRecognizerFactory([&made](QObject *parent) {
        ++made;
        return new platform::NullSpeechRecognizer(parent);
    });
    TLSpeechRecognizer speech(&menus.main, &menus.hidden, m_filePath);
    TLPreferences::setBool(true, EnableSpeechRecognition);
    // Switching on what is already on must not make a second recogniser, so the count stays at 1.
    speech.setEnabled(true);
    QCOMPARE(made, 1);
    QVERIFY(speech.speechRecognizer()->isListening());
    QCOMPARE(speech.speechRecognizer()->commands(), QStringList{QStringLiteral("zoom out")});

    // A recogniser that is let go of hears nothing more.
    QPointer<platform::SpeechRecognizer> recognizer = speech.speechRecognizer();
    TLPreferences::setBool(false, EnableSpeechRecognition);
    QVERIFY(!speech.enabled());
    QVERIFY(!recognizer);
    TLPreferences::setBool(true, EnableSpeechRecognition);
    // Each switch from off to on asks the factory for a new recogniser.
    QCOMPARE(made, 2);
}

void TLSpeechRecognizerTest::sheetEditsTheListWithoutARecogniser()
{
    TestMenus menus;
    writeCommands({command(QStringLiteral("zoom out"), zoomOut), command(QStringLiteral("cycle windows"), cycle)});
    // A machine without a microphone or model: the list can still be edited.
    TLSpeechRecognizer::setRecognizerFactory([](QObject *parent) { return new platform::NullSpeechRecognizer(parent); });
    TLSpeechRecognizer speech(&menus.main, &menus.hidden, m_filePath);
    speech.setEnabled(true);
    // The list is already loaded. With the file gone, the saved commands read at the end can only
    // come from the sheet's OK.
    QFile::remove(m_filePath);

    QPointer<TLSpeechCommandsSheetController> sheet = TLSpeechCommandsSheetController::speechCommandsSheetController();
    sheet->runForWindow(nullptr, &speech);
    QTableWidget *table = sheet->tableView();
    // Sorted by title.
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Cycle Windows"));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Zoom Out"));
    QVERIFY(!(table->item(0, 0)->flags() & Qt::ItemIsEditable));
    // The row is found by title because table order differs from list order: "Zoom Out" is row 1
    // here but entry 0 of the list. Its new phrase must therefore come back as the first entry,
    // before "cycle windows".
    table->item(rowWithTitle(table, QStringLiteral("Zoom Out")), 1)->setText(QStringLiteral("smaller please"));
    sheet->ok();

    QCOMPARE(phrases(speech.speechCommands()), (QStringList{QStringLiteral("smaller please"), QStringLiteral("cycle windows")}));
    // The recogniser that is already running takes over the new phrases without being switched off
    // and on.
    QCOMPARE(speech.speechRecognizer()->commands(),
             (QStringList{QStringLiteral("smaller please"), QStringLiteral("cycle windows")}));
    QCOMPARE(phrases(savedCommands(m_filePath)),
             (QStringList{QStringLiteral("smaller please"), QStringLiteral("cycle windows")}));
    // The sheet deletes itself after closing, possibly only once events are processed, so the
    // check is retried.
    QTRY_VERIFY(!sheet);
}

void TLSpeechRecognizerTest::cancelOrUnchangedOkWritesNothing()
{
    TestMenus menus;
    writeCommands({command(QStringLiteral("zoom out"), zoomOut)});
    TLSpeechRecognizer speech(&menus.main, &menus.hidden, m_filePath);
    const std::optional<QVariantList> before = speech.speechCommands();
    QFile::remove(m_filePath);

    auto *sheet = TLSpeechCommandsSheetController::speechCommandsSheetController();
    sheet->runForWindow(nullptr, &speech);
    sheet->tableView()->item(0, 1)->setText(QStringLiteral("shrink"));
    // The edit is visible in the sheet's own commands, so the cancel below really has a change to
    // discard.
    QCOMPARE(phrases(sheet->speechCommands()), QStringList{QStringLiteral("shrink")});
    sheet->cancel();
    QCOMPARE(speech.speechCommands(), before);

    // A closed sheet deletes itself, so the second run asks for a sheet again instead of reusing
    // the old pointer.
    sheet = TLSpeechCommandsSheetController::speechCommandsSheetController();
    sheet->runForWindow(nullptr, &speech);
    sheet->ok();
    QCOMPARE(speech.speechCommands(), before);
    // A write by either sheet would have created the file again.
    QVERIFY(!QFile::exists(m_filePath));
}
