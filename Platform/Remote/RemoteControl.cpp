/*
 * Listens to a local socket and turns the text lines arriving there into button signals.
 * startListening() opens the socket, readLines() gathers bytes in m_pending and cuts them at
 * newlines, and handleLine() checks each line and emits buttonEvent() for a key name that
 * buttonForKeyName() knows. Because a slot on that signal may call stopListening(), a null
 * m_socket tells the reading loop to end.
 */
#include "Platform/Remote/RemoteControl.h"

#include <QHash>
#include <QLocalSocket>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRemote, "tl.platform.remote")

namespace platform {

namespace {

// lircd's lines are short; anything longer is not lircd talking.
constexpr qsizetype MaximumLineLength = 1024;

} // namespace

RemoteControl::RemoteControl(QObject *parent)
    : QObject(parent), m_socketPath(QStringLiteral("/var/run/lirc/lircd"))
{
}

RemoteControl::~RemoteControl()
{
    stopListening();
}

void RemoteControl::startListening()
{
    if (m_listening)
        return;
    m_listening = true;
    // Half a line left over from an earlier connection must not be joined to the first bytes of
    // this one.
    m_pending.clear();
    m_socket = new QLocalSocket(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &RemoteControl::readLines);
    connect(m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
        // No lircd (or it went away): the remote is simply silent.
        if (error != QLocalSocket::PeerClosedError)
            qCDebug(lcRemote, "No remote control at %s", qUtf8Printable(m_socketPath));
    });
    // The signals are connected before this call because a connection attempt may fail at once,
    // and that error has to reach the handler above.
    m_socket->connectToServer(m_socketPath, QIODevice::ReadOnly);
}

void RemoteControl::stopListening()
{
    if (!m_listening)
        return;
    m_listening = false;
    if (m_socket) {
        // Disconnecting first keeps abort() from calling back into this object. Deletion is
        // deferred because this can run inside the socket's own readyRead, when a buttonEvent()
        // slot stops listening.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

int RemoteControl::buttonForKeyName(const QString &name)
{
    // Several keys share a button, so remotes with different layouts work alike: KEY_UP,
    // KEY_VOLUMEUP and KEY_CHANNELUP all give Plus.
    static const QHash<QString, int> buttons{
        {QStringLiteral("KEY_VOLUMEUP"), Plus},      {QStringLiteral("KEY_UP"), Plus},
        {QStringLiteral("KEY_CHANNELUP"), Plus},     {QStringLiteral("KEY_VOLUMEDOWN"), Minus},
        {QStringLiteral("KEY_DOWN"), Minus},         {QStringLiteral("KEY_CHANNELDOWN"), Minus},
        {QStringLiteral("KEY_MENU"), Menu},          {QStringLiteral("KEY_PLAY"), Play},
        {QStringLiteral("KEY_PLAYPAUSE"), Play},     {QStringLiteral("KEY_PAUSE"), Play},
        {QStringLiteral("KEY_OK"), Play},            {QStringLiteral("KEY_ENTER"), Play},
        {QStringLiteral("KEY_RIGHT"), Right},        {QStringLiteral("KEY_NEXT"), Right},
        {QStringLiteral("KEY_FASTFORWARD"), Right},  {QStringLiteral("KEY_LEFT"), Left},
        {QStringLiteral("KEY_PREVIOUS"), Left},      {QStringLiteral("KEY_REWIND"), Left},
    };
    // Upper-casing makes the match ignore case. 0 can mean "no button" because no Button has that
    // value.
    return buttons.value(name.toUpper(), 0);
}

void RemoteControl::readLines()
{
    if (!m_socket)
        return;
    // A read may end in the middle of a line, so the tail stays here until its newline comes.
    m_pending += m_socket->readAll();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        // The line is removed before it is handled, so m_pending is already consistent if a slot
        // stops or restarts listening.
        m_pending.remove(0, end + 1);
        handleLine(line);
        // A handler may have stopped listening.
        if (!m_socket)
            return;
    }
    // Whole lines are gone by now, so this bounds only the unfinished tail, which would otherwise
    // grow for as long as no newline came.
    if (m_pending.size() > MaximumLineLength)
        m_pending.clear();
}

void RemoteControl::handleLine(const QByteArray &line)
{
    // "<code> <repeat> <key name> <remote name>", code and repeat in hexadecimal; lircd's
    // replies to commands ("BEGIN" ... "END") do not have that form.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() != 4)
        return;
    bool codeOk = false;
    bool repeatOk = false;
    fields.at(0).toULongLong(&codeOk, 16);
    const uint repeat = fields.at(1).toUInt(&repeatOk, 16);
    // A held key sends the same line with a rising repeat count, and only count 0 passes. "1f 00
    // KEY_MENU tv" emits Menu (8), while "1f 01 KEY_MENU tv" is dropped.
    if (!codeOk || !repeatOk || repeat != 0)
        return;
    if (const int button = buttonForKeyName(QString::fromLatin1(fields.at(2))))
        Q_EMIT buttonEvent(button, true);
}

} // namespace platform
