#pragma once

#include "Platform/Speech/SpeechRecognizer.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace platform {

// Speech commands heard by PocketSphinx. The commands become one JSGF grammar, so that only
// they can be heard; a command with a word the model's dictionary lacks cannot be part of it
// and is left out, with a log line. Audio comes from the default PulseAudio source, or from a
// WAV file (16 kHz, mono, 16-bit PCM) when one is set, which is heard once from its start each
// time listening starts. The model is loaded and the audio decoded on a thread of the
// recogniser's own; what it heard comes back on the main thread.
class PocketSphinxRecognizer final : public SpeechRecognizer
{
    Q_OBJECT

public:
    struct Model
    {
        QString acousticModel; // a folder
        QString dictionary;    // a pronunciation dictionary file
        // The en-US model of the installed PocketSphinx.
        static Model installed();
        bool exists() const;
    };

    // The grammar of the commands whose every word passes isWord; the decoder reports the
    // words of a phrase in lower case, one space apart, which commandForWords turns back into
    // the command as it was given (the first of several that read the same).
    struct Grammar
    {
        QString text; // empty when no command can be heard
        QHash<QString, QString> commandForWords;
        QList<std::pair<QString, QString>> leftOut; // command, the word that kept it out
    };
    static Grammar grammarForCommands(const QStringList &commands, const std::function<bool(const QString &)> &isWord);

    // Whether PulseAudio lets the program record from its default source.
    static bool microphoneAvailable();

    explicit PocketSphinxRecognizer(Model model, QObject *parent = nullptr);
    ~PocketSphinxRecognizer() override;

    // Audio from the file instead of the microphone, from the next start of listening on.
    void setAudioFile(const QString &path) { m_audioFile = path; }

    void setCommands(const QStringList &commands) override;
    QStringList commands() const override { return m_commands; }
    void startListening() override;
    void stopListening() override;
    bool isListening() const override { return m_listening; }

Q_SIGNALS:
    // The audio file was heard to its end (or could not be read).
    void audioFileEnded();

private:
    struct Shared;
    void deliver(quint64 session, const QString &command);

    Model m_model;
    QString m_audioFile;
    QStringList m_commands;
    bool m_listening = false;
    quint64 m_session = 0;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace platform
