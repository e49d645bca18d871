#pragma once

#include "Platform/Speech/SpeechRecognizer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace platform {
class Menu;
class MenuItem;
}

// Speech commands: spoken phrases bound to menu commands. Each command is {"command" (the
// phrase), "action", "tag"}, plus "title" (the menu item's, for showing) while loaded. The
// list comes from "Speech Commands.plist" in the application's data folder, else from the
// program's default list; commands whose item is in neither the main menu nor the hidden
// commands menu are dropped as it loads. It is written back, as XML and without titles, only
// when it changed.
//
// While "EnableSpeechRecognition" is on (and there is a list), a recogniser listens for the
// phrases; a phrase it hears performs its item as choosing it from its menu would. Main
// thread only.
class TLSpeechRecognizer : public QObject
{
    Q_OBJECT

public:
    static const QString fileName; // "Speech Commands.plist"

    // The program's list, over the application's menus, made on first use.
    static TLSpeechRecognizer *sharedInstance();
    // Over other menus and another file (tests).
    TLSpeechRecognizer(platform::Menu *mainMenu, platform::Menu *hiddenCommandsMenu, const QString &filePath,
                       QObject *parent = nullptr);
    ~TLSpeechRecognizer() override;

    // How recognisers are made (tests hear recorded files); empty: the machine's own.
    using RecognizerFactory = std::function<platform::SpeechRecognizer *(QObject *parent)>;
    static void setRecognizerFactory(RecognizerFactory factory);

    bool enabled() const { return !m_speechRecognizer.isNull(); }
    // On: a recogniser listens for the phrases (nothing happens without a list). Off: it goes.
    void setEnabled(bool enabled);
    platform::SpeechRecognizer *speechRecognizer() const { return m_speechRecognizer; }

    // Nothing when neither the file nor the default list could be read.
    std::optional<QVariantList> speechCommands() const { return m_speechCommands; }
    // The recogniser listens for the new phrases; the file is written when the list changed.
    void setSpeechCommands(const QVariantList &commands);
    // false (and a log line) when the file could not be written.
    [[nodiscard]] bool saveSpeechCommands();

    // Performs the item of the first command with exactly this phrase; nothing when there is
    // none or its item is gone.
    void speechRecognizerDidRecognizeCommand(const QString &command);

    QString filePath() const { return m_filePath; }

private:
    void loadSpeechCommands();
    platform::MenuItem *menuItem(const QString &action, int tag) const;

    QPointer<platform::Menu> m_mainMenu;
    QPointer<platform::Menu> m_hiddenCommandsMenu;
    QString m_filePath;
    std::optional<QVariantList> m_speechCommands;
    QPointer<platform::SpeechRecognizer> m_speechRecognizer;
};
