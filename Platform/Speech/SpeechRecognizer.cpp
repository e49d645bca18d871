/*
 * Chooses the speech recogniser as it is made and logs which requirement was missing when nothing
 * will be heard. The model is looked for first, so without one the microphone is not asked about.
 * Callers get a new object on every path, made with the parent given.
 */
#include "Platform/Speech/SpeechRecognizer.h"

#include "Platform/Speech/NullSpeechRecognizer.h"
#include "Platform/Speech/PocketSphinxRecognizer.h"
#include "Platform/Speech/SpeechLogging.h"

namespace platform {

SpeechRecognizer::~SpeechRecognizer() = default;

SpeechRecognizer *SpeechRecognizer::make(QObject *parent)
{
    const PocketSphinxRecognizer::Model model = PocketSphinxRecognizer::Model::installed();
    if (!model.exists()) {
        qCInfo(lcSpeech, "Speech commands are not heard: there is no speech model in %s.",
               qUtf8Printable(model.acousticModel));
        return new NullSpeechRecognizer(parent);
    }
    if (!PocketSphinxRecognizer::microphoneAvailable()) {
        qCInfo(lcSpeech, "Speech commands are not heard: there is no microphone to record from.");
        return new NullSpeechRecognizer(parent);
    }
    return new PocketSphinxRecognizer(model, parent);
}

} // namespace platform
