#pragma once

// The keyboard shortcuts and the spoken commands, which the application turns on at launch and
// the preferences turn on and off. The commands provide them.
class TLShortcutsAndSpeechService
{
public:
    static constexpr const char *serviceName = "shortcuts and speech";

    virtual ~TLShortcutsAndSpeechService();

    // Applies the stored shortcuts to the menus and keeps the automatic ones up to date.
    virtual void initializeKeyboardShortcuts() = 0;
    virtual void setSpeechRecognitionEnabled(bool enabled) = 0;
};
