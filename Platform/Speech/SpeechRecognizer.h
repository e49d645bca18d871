#pragma once

#include <QObject>
#include <QStringList>

namespace platform {

// Listens for a fixed list of spoken phrases (its commands) and reports the one it heard,
// exactly as it was given. Calls and the signal are on the main thread.
class SpeechRecognizer : public QObject
{
    Q_OBJECT

public:
    // The recogniser this machine offers: PocketSphinx with the installed en-US model, hearing
    // the default PulseAudio source; a NullSpeechRecognizer where the model or the microphone
    // is missing.
    static SpeechRecognizer *make(QObject *parent = nullptr);

    using QObject::QObject;
    ~SpeechRecognizer() override;

    // Replaces the phrases listened for; takes effect at once, also while listening.
    virtual void setCommands(const QStringList &commands) = 0;
    virtual QStringList commands() const = 0;
    virtual void startListening() = 0;
    virtual void stopListening() = 0;
    virtual bool isListening() const = 0;

Q_SIGNALS:
    void didRecognizeCommand(const QString &command);
};

} // namespace platform
