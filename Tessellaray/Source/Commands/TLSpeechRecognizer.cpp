/*
 * Turns spoken phrases into menu commands. The commands are read from the person's file, or from
 * the bundled list, and matched against the menus by action and tag. While the
 * EnableSpeechRecognition preference is on, setEnabled() keeps a platform recogniser that listens
 * for their phrases; a recognised phrase is looked up in the list again and its menu item's action
 * is sent through the application. Edited commands come in through setSpeechCommands(), which
 * updates the listening recogniser and saves the file.
 */
#include "Tessellaray/Source/Commands/TLSpeechRecognizer.h"

#include "Platform/Application/Application.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Speech/SpeechRecognizer.h"
#include "Platform/Values/PropertyList.h"
#include "Tessellaray/Source/Commands/TLCommandsLogging.h"
#include "Tessellaray/Source/Commands/TLMenuShortcuts.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSerializer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::Menu;
using platform::MenuItem;

const QString TLSpeechRecognizer::fileName = QStringLiteral("Speech Commands.plist");

namespace {

const QString commandsKey = QStringLiteral("Commands");
const QString commandKey = QStringLiteral("command");
const QString actionKey = QStringLiteral("action");
const QString tagKey = QStringLiteral("tag");
const QString titleKey = QStringLiteral("title");

// An empty factory means the platform's own recogniser. It is read when recognition is turned on,
// so a new factory does not affect a recogniser that is already running.
TLSpeechRecognizer::RecognizerFactory &recognizerFactory()
{
    static TLSpeechRecognizer::RecognizerFactory factory;
    return factory;
}

QStringList phrasesOf(const QVariantList &commands)
{
    QStringList phrases;
    for (const QVariant &command : commands)
        phrases.append(command.toMap().value(commandKey).toString());
    return phrases;
}

// A missing, unreadable or empty file gives an empty array, which loadSpeechCommands() takes as
// the sign to use the bundled list.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Call it once the menus are built, because the constructor drops the commands it cannot find in
// them. qApp owns the instance, and the QPointer becomes null when it is destroyed.
TLSpeechRecognizer *TLSpeechRecognizer::sharedInstance()
{
    static QPointer<TLSpeechRecognizer> shared;
    if (!shared) {
        TLApplication *application = TLApplication::sharedApplication();
        shared = new TLSpeechRecognizer(platform::Application::shared() ? platform::Application::shared()->mainMenu()
                                                                        : nullptr,
                                        application ? application->hiddenCommandsMenu() : nullptr,
                                        QDir(TLApplication::supportFolderPath()).filePath(fileName), qApp);
    }
    return shared;
}

TLSpeechRecognizer::TLSpeechRecognizer(Menu *mainMenu, Menu *hiddenCommandsMenu, const QString &filePath,
                                       QObject *parent)
    : QObject(parent), m_mainMenu(mainMenu), m_hiddenCommandsMenu(hiddenCommandsMenu), m_filePath(filePath)
{
    // Must come before recognition is turned on: setEnabled() starts nothing while the commands
    // are unset.
    loadSpeechCommands();
    platform::UserDefaults::standard().addObserver(this, EnableSpeechRecognition, [this](const QVariant &) {
        setEnabled(TLPreferences::boolForKey(EnableSpeechRecognition));
    });
}

TLSpeechRecognizer::~TLSpeechRecognizer()
{
    // Removed first, so that a preference change can no longer turn recognition on during
    // destruction.
    platform::UserDefaults::standard().removeObserver(this);
    setEnabled(false);
}

void TLSpeechRecognizer::setRecognizerFactory(RecognizerFactory factory)
{
    recognizerFactory() = std::move(factory);
}

// The main menu wins when both menus hold the same action and tag. Null when neither has it or the
// action is empty.
MenuItem *TLSpeechRecognizer::menuItem(const QString &action, int tag) const
{
    if (action.isEmpty())
        return nullptr;
    if (MenuItem *item = TLMenu::itemInMenu(m_mainMenu, action, tag))
        return item;
    return TLMenu::itemInMenu(m_hiddenCommandsMenu, action, tag);
}

// When the data is not a property list the commands stay unset, which keeps recognition from
// starting. A valid list without usable entries gives an empty list instead, which does not.
void TLSpeechRecognizer::loadSpeechCommands()
{
    QByteArray data = readAll(m_filePath);
    if (data.isEmpty())
        data = readAll(platform::Bundle::pathForResource(QStringLiteral("Speech Commands"), QStringLiteral("plist")));
    const QVariant contents = TLSerializer::propertyListFromData(data);
    if (!contents.isValid())
        return;
    // Entries that are not dictionaries, and commands the menus no longer have, are dropped.
    QVariantList commands;
    for (const QVariant &value : contents.toMap().value(commandsKey).toList()) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap command = value.toMap();
        // The tag is narrowed to 32 bits, so a stored 4294967295 is looked up as -1.
        const MenuItem *item = menuItem(command.value(actionKey).toString(), qint32(command.value(tagKey).toLongLong()));
        if (!item)
            continue;
        // Taken from the menu item rather than the file, so it follows the menu's present wording;
        // saveSpeechCommands() leaves it out again.
        command.insert(titleKey, ShortcutTitleForMenuItem(item));
        commands.append(command);
    }
    m_speechCommands = commands;
}

// Turning on can end without a recogniser, when the commands are unset or none could be made;
// recognition then stays off.
void TLSpeechRecognizer::setEnabled(bool enabled)
{
    if (enabled == this->enabled())
        return;
    if (!enabled) {
        m_speechRecognizer->stopListening();
        // Deleting it also clears the QPointer, so no further reset is needed.
        delete m_speechRecognizer.data();
        return;
    }
    if (!m_speechCommands)
        return;
    const RecognizerFactory &factory = recognizerFactory();
    m_speechRecognizer = factory ? factory(this) : platform::SpeechRecognizer::make(this);
    if (!m_speechRecognizer)
        return;
    connect(m_speechRecognizer, &platform::SpeechRecognizer::didRecognizeCommand, this,
            &TLSpeechRecognizer::speechRecognizerDidRecognizeCommand);
    // The handler and the phrases are in place before listening starts, so that no phrase can be
    // reported too early.
    m_speechRecognizer->setCommands(phrasesOf(*m_speechCommands));
    m_speechRecognizer->startListening();
}

void TLSpeechRecognizer::setSpeechCommands(const QVariantList &commands)
{
    // Compared before the assignment, title and order included. Pressing OK without an edit thus
    // writes nothing, while changing "Back" to "Go back" saves the file.
    const bool changed = m_speechCommands != commands;
    m_speechCommands = commands;
    if (m_speechRecognizer)
        m_speechRecognizer->setCommands(phrasesOf(commands));
    // A file that cannot be written is said in the log; the recogniser has the new phrases.
    if (changed)
        (void)saveSpeechCommands();
}

bool TLSpeechRecognizer::saveSpeechCommands()
{
    QVariantList commands;
    for (const QVariant &value : m_speechCommands.value_or(QVariantList())) {
        QVariantMap command = value.toMap();
        command.remove(titleKey);
        commands.append(command);
    }
    QString error;
    // When the folder cannot be made the write is not tried and error stays empty, which is how
    // the message below tells the two failures apart.
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())
        || !platform::PropertyList::writeFile(QVariantMap{{commandsKey, commands}}, m_filePath,
                                              platform::PropertyList::Format::Xml, &error)) {
        qCWarning(lcCommands, "The speech commands could not be saved to %s: %s", qUtf8Printable(m_filePath),
                  qUtf8Printable(error.isEmpty() ? QStringLiteral("the folder cannot be made") : error));
        return false;
    }
    return true;
}

// The phrase must match exactly, case included. If two commands share a phrase, the first in the
// list is taken and the search ends there, even when its menu item is gone.
void TLSpeechRecognizer::speechRecognizerDidRecognizeCommand(const QString &phrase)
{
    for (const QVariant &value : m_speechCommands.value_or(QVariantList())) {
        const QVariantMap command = value.toMap();
        if (command.value(commandKey).toString() != phrase)
            continue;
        // Looked up afresh instead of being kept from loading, since the menus may have changed in
        // the meantime.
        MenuItem *item = menuItem(command.value(actionKey).toString(), qint32(command.value(tagKey).toLongLong()));
        // Validated and sent as a choice from its menu would be.
        if (item && platform::Application::shared())
            platform::Application::shared()->sendAction(item->actionName(), item->target(), item);
        return;
    }
}
