#pragma once

#include "Platform/Speech/SpeechRecognizer.h"

namespace platform {

// The recogniser of a machine without a microphone or a speech model: it keeps its commands
// and its listening state, and never hears anything.
class NullSpeechRecognizer final : public SpeechRecognizer
{
    Q_OBJECT

public:
    using SpeechRecognizer::SpeechRecognizer;

    void setCommands(const QStringList &commands) override { m_commands = commands; }
    QStringList commands() const override { return m_commands; }
    void startListening() override { m_listening = true; }
    void stopListening() override { m_listening = false; }
    bool isListening() const override { return m_listening; }

private:
    QStringList m_commands;
    bool m_listening = false;
};

} // namespace platform
