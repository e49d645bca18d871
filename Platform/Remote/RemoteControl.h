#pragma once

#include <QObject>

class QLocalSocket;

namespace platform {

// The infrared remote control, through the LIRC daemon: while listening, the program is a
// client of lircd's socket and turns the key names it reports into the six buttons below.
// lircd reports presses and their repeats while a key is held, but no releases: each press is
// reported once, as pressed. Without lircd, listening does nothing. Main thread only.
class RemoteControl : public QObject
{
    Q_OBJECT

public:
    enum Button { Plus = 2, Minus = 4, Menu = 8, Play = 16, Right = 32, Left = 64 };

    explicit RemoteControl(QObject *parent = nullptr);
    ~RemoteControl() override;

    // /var/run/lirc/lircd unless another was set (tests run their own).
    QString socketPath() const { return m_socketPath; }
    void setSocketPath(const QString &path) { m_socketPath = path; }

    void startListening();
    void stopListening();
    bool isListening() const { return m_listening; }

    // The button a LIRC key name ("KEY_PLAY") stands for; 0 for the keys without one.
    static int buttonForKeyName(const QString &name);

Q_SIGNALS:
    void buttonEvent(int button, bool pressed);

private:
    void readLines();
    void handleLine(const QByteArray &line);

    QString m_socketPath;
    QLocalSocket *m_socket = nullptr;
    QByteArray m_pending;
    bool m_listening = false;
};

} // namespace platform
