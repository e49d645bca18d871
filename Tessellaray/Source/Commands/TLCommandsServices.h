#pragma once

#include "Tessellaray/Source/Core/TLShortcutsAndSpeechService.h"
#include "Tessellaray/Source/Image/TLExternalViewersService.h"

// What the commands provide to the libraries below them: the keyboard shortcuts and spoken
// commands the application turns on, and the external viewers of the Open With list. The
// program installs one at start-up.
class TLCommandsServices : public TLShortcutsAndSpeechService, public TLExternalViewersService
{
public:
    void initializeKeyboardShortcuts() override;
    void setSpeechRecognitionEnabled(bool enabled) override;
    QString viewerAtIndex(quint32 index) override;
    bool viewerCanOpenType(quint32 index, const QString &type) override;
};
