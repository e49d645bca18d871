#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace platform {

// One running program per user: a later launch hands its paths to the running one over a local
// socket and ends. The socket lives in a folder only the user can enter ($XDG_RUNTIME_DIR, or a
// 0700 folder of our own in the temporary folder when that is unset), and the running instance
// takes messages only from processes of the same user. Being the running one is a claim made
// at once: an exclusive lock (flock) on a file beside the socket, held for the life of the
// instance and taken before the socket is made, so two launches started together never both
// run, and the lock goes with the process however it ends. A message is a 4-byte big-endian length
// and a binary property list {"paths": [string], "action": string}, at most MaximumMessageSize
// bytes; the running instance answers one byte once it has the paths. The action says what to do
// with them (the desktop entry's actions): "open" (also when the message names none), "browse"
// or "slideshow"; a message with any other action is refused. Main thread only, after the
// application object exists.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 MaximumMessageSize = 1 << 20;
    static const QString openAction;
    static const QString browseAction;
    static const QString slideshowAction;
    static bool isKnownAction(const QString &action);

    // The body of a message (after its length): empty when the paths do not fit in
    // MaximumMessageSize.
    static QByteArray messageBody(const QStringList &paths, const QString &action);
    // Reads a body as the running instance does; false, leaving paths and action alone, unless
    // it is exactly the form above.
    static bool readMessageBody(const QByteArray &body, QStringList *paths, QString *action);

    // What listen() found.
    enum class Claim {
        Listening,     // this launch is the running instance
        HeldElsewhere, // another process holds the claim (it may still be starting up)
        Unavailable,   // no safe folder, or no socket could be made: nobody can be handed over to
    };
    // What a launch should do: run, or end because the running instance took its paths.
    enum class Launch {
        Run,        // listening, or running alone where no claim can be made
        HandedOver, // the running instance took the paths
        NotAnswered // another instance holds the claim but never took the paths
    };
    // How long a launch waits for an instance that holds the claim to take its paths.
    static constexpr int StartingUpTimeoutMs = 20000;

    // name: the socket's file name inside the folder (the lock file adds ".lock").
    explicit SingleInstance(const QString &name = QStringLiteral("instance"), QObject *parent = nullptr);
    ~SingleInstance() override;

    // The folder of the socket, made when missing; empty when it cannot be made safe (it is
    // someone else's, or a link).
    static QString socketFolder();
    QString socketPath() const;

    // True when a running instance took the paths (this launch should end now). False for an
    // unknown action. Waits for each step (a few seconds at most): it is for a launch that has
    // no event loop running and no window yet, which has nothing to keep answering meanwhile.
    // The running instance reads what it is handed from its event loop and waits for no one.
    bool handOver(const QStringList &paths, const QString &action = openAction);
    // Becomes the instance later launches hand over to; a socket left by one that crashed is
    // replaced.
    Claim listen();
    // The start of every launch: listen(), and when another instance holds the claim, hand it
    // the paths, trying again while that one is still starting up (its socket not listening
    // yet), and taking the claim if it ends meanwhile. Between tries it waits for the socket's
    // folder to change (a socket put there, the claim's lock file let go of), never polls.
    Launch launch(const QStringList &paths, const QString &action = openAction);
    bool isListening() const;

Q_SIGNALS:
    void pathsReceived(const QStringList &paths, const QString &action);

private:
    void acceptConnection();
    void readMessage(QLocalSocket *socket);

    QString m_name;
    QLocalServer *m_server = nullptr;
    // The lock file's descriptor, kept open from the first try: a launch that waits for the
    // claim does not wake itself by closing it between tries.
    int m_lock = -1;
    bool m_claimed = false;
};

} // namespace platform
