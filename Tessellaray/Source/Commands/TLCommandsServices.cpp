/*
 * Passes service calls on to the shared objects of the commands, keeping unsigned viewer indexes
 * within the signed range used there.
 */
#include "Tessellaray/Source/Commands/TLCommandsServices.h"

#include "Tessellaray/Source/Commands/TLAutoShortcutPreferences.h"
#include "Tessellaray/Source/Commands/TLExternalViewerController.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcuts.h"
#include "Tessellaray/Source/Commands/TLSpeechRecognizer.h"

#include <limits>

void TLCommandsServices::initializeKeyboardShortcuts()
{
    // The shortcuts are set up before the watching starts, since a preference change works on
    // them.
    TLKeyboardShortcuts::shared().initializeKeyboardShortcuts();
    // From now on, whether or not the Keyboard Shortcuts panel is ever opened.
    TLAutoShortcutPreferences::startObserving();
}

void TLCommandsServices::setSpeechRecognitionEnabled(bool enabled)
{
    TLSpeechRecognizer::sharedInstance()->setEnabled(enabled);
}

QString TLCommandsServices::viewerAtIndex(quint32 index)
{
    // An index above 2147483647 would not fit qint32, so it gets an empty string without the
    // controller being asked.
    return index > quint32(std::numeric_limits<qint32>::max())
               ? QString()
               : TLExternalViewerController::sharedInstance()->viewerURLAtIndex(qint32(index));
}

bool TLCommandsServices::viewerCanOpenType(quint32 index, const QString &type)
{
    return index <= quint32(std::numeric_limits<qint32>::max()) &&
           TLExternalViewerController::sharedInstance()->viewerAtIndexCanOpenType(qint32(index), type);
}
