#include "Platform/Application/SingleInstance.h"

#include "Platform/Values/PropertyList.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSingleInstance, "tl.platform.application")

namespace platform {

namespace {

constexpr int HandOverTimeoutMs = 5000;
constexpr char Acknowledgement = '\x01';

// Ours, a real folder, and closed to everyone else (our own folder is closed when it is not).
bool isPrivateFolder(const QByteArray &path, bool closeIfOpen)
{
    struct stat info;
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    if ((info.st_mode & 077) == 0)
        return true;
    return closeIfOpen && chmod(path.constData(), 0700) == 0;
}

bool peerIsSameUser(const QLocalSocket *socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    const int descriptor = int(socket->socketDescriptor());
    return descriptor >= 0 && getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
           && credentials.uid == getuid();
}

// The changes of the socket's folder that may let a waiting launch through: a listening socket
// put at its name (it is made under another name and renamed once it listens), and the lock
// file closed by an instance that ends. Watched from before the first try, so that nothing that
// happens between a try and the wait is missed.
class FolderChanges
{
public:
    explicit FolderChanges(const QString &folder)
    {
        if (folder.isEmpty())
            return;
        m_descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_descriptor >= 0 &&
            inotify_add_watch(m_descriptor, QFile::encodeName(folder).constData(),
                              IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_CLOSE_WRITE) < 0) {
            ::close(m_descriptor);
            m_descriptor = -1;
        }
    }
    ~FolderChanges()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FolderChanges(const FolderChanges &) = delete;
    FolderChanges &operator=(const FolderChanges &) = delete;

    // Waits until the folder changes (true) or the deadline passes (false), and takes what
    // changed; false at once when the folder cannot be watched.
    bool waitForChange(const QDeadlineTimer &deadline)
    {
        if (m_descriptor < 0)
            return false;
        for (;;) {
            pollfd watched{m_descriptor, POLLIN, 0};
            const int ready = ::poll(&watched, 1, int(std::max<qint64>(0, deadline.remainingTime())));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            alignas(inotify_event) char events[4096];
            while (::read(m_descriptor, events, sizeof events) > 0) {
            }
            return true;
        }
    }

private:
    int m_descriptor = -1;
};

const QString PathsKey = QStringLiteral("paths");
const QString ActionKey = QStringLiteral("action");

} // namespace

const QString SingleInstance::openAction = QStringLiteral("open");
const QString SingleInstance::browseAction = QStringLiteral("browse");
const QString SingleInstance::slideshowAction = QStringLiteral("slideshow");

bool SingleInstance::isKnownAction(const QString &action)
{
    return action == openAction || action == browseAction || action == slideshowAction;
}

QByteArray SingleInstance::messageBody(const QStringList &paths, const QString &action)
{
    QVariantList list;
    for (const QString &path : paths)
        list.append(path);
    const QByteArray body =
        PropertyList::write(QVariantMap{{PathsKey, list}, {ActionKey, action}}, PropertyList::Format::Binary);
    return body.size() > MaximumMessageSize ? QByteArray() : body;
}

bool SingleInstance::readMessageBody(const QByteArray &body, QStringList *paths, QString *action)
{
    const QVariant value = PropertyList::read(body);
    if (value.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap message = value.toMap();
    const QVariant list = message.value(PathsKey);
    if (list.typeId() != QMetaType::QVariantList)
        return false;
    QString requested = openAction;
    if (message.contains(ActionKey)) {
        const QVariant given = message.value(ActionKey);
        if (given.typeId() != QMetaType::QString || !isKnownAction(given.toString()))
            return false;
        requested = given.toString();
    }
    QStringList entries;
    for (const QVariant &entry : list.toList()) {
        if (entry.typeId() != QMetaType::QString)
            return false;
        entries.append(entry.toString());
    }
    *paths = entries;
    *action = requested;
    return true;
}

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance()
{
    // The socket goes before the claim, so that nobody who takes the claim next finds ours.
    if (m_server) {
        m_server->close();
        if (m_claimed)
            ::unlink(QFile::encodeName(socketPath()).constData());
    }
    if (m_lock >= 0)
        ::close(m_lock);
}

QString SingleInstance::socketFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString folder;
    if (!base.isEmpty() && QDir::isAbsolutePath(base) && isPrivateFolder(QFile::encodeName(base), false))
        folder = base + QStringLiteral("/tessellaray");
    else
        folder = QDir::tempPath() + QStringLiteral("/tessellaray-") + QString::number(getuid());
    const QByteArray encoded = QFile::encodeName(folder);
    if (mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return isPrivateFolder(encoded, true) ? folder : QString();
}

QString SingleInstance::socketPath() const
{
    const QString folder = socketFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + m_name;
}

bool SingleInstance::handOver(const QStringList &paths, const QString &action)
{
    if (!isKnownAction(action)) {
        qCWarning(lcSingleInstance, "handOver: unknown action %s", qUtf8Printable(action));
        return false;
    }
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    const QByteArray body = messageBody(paths, action);
    QByteArray message;
    if (!body.isEmpty()) {
        message = QByteArray(4, '\0');
        qToBigEndian(quint32(body.size()), message.data());
        message += body;
    }
    if (message.isEmpty()) {
        qCWarning(lcSingleInstance, "Too many paths to hand to the running instance");
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(HandOverTimeoutMs))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(HandOverTimeoutMs))
            return false;
    }
    if (!socket.waitForReadyRead(HandOverTimeoutMs))
        return false;
    return socket.read(1) == QByteArray(1, Acknowledgement);
}

SingleInstance::Claim SingleInstance::listen()
{
    if (m_server)
        return m_server->isListening() ? Claim::Listening : Claim::Unavailable;
    const QString path = socketPath();
    if (path.isEmpty())
        return Claim::Unavailable;
    if (m_lock < 0) {
        // Never a link: the folder is ours and closed, but the file is opened by name.
        const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
        m_lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_lock < 0) {
            qCWarning(lcSingleInstance, "Later launches cannot hand over their files: no lock file (%s)",
                      strerror(errno));
            return Claim::Unavailable;
        }
    }
    if (!m_claimed) {
        if (flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK)
                return Claim::HeldElsewhere;
            qCWarning(lcSingleInstance, "Later launches cannot hand over their files: no lock (%s)", strerror(error));
            return Claim::Unavailable;
        }
        m_claimed = true;
    }
    // The claim is ours. The socket is made under a name of its own and takes its name once it
    // listens (the rename replaces a socket left by an instance that ended badly), so that a
    // launch waiting for it to appear can connect as soon as it does.
    const QString making = path + QStringLiteral(".") + QString::number(getpid());
    QLocalServer::removeServer(making);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(making) ||
        ::rename(QFile::encodeName(making).constData(), QFile::encodeName(path).constData()) != 0) {
        qCWarning(lcSingleInstance, "Later launches cannot hand over their files: %s",
                  qUtf8Printable(m_server->isListening() ? QString::fromLocal8Bit(strerror(errno))
                                                         : m_server->errorString()));
        m_server->close();
        return Claim::Unavailable;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return Claim::Listening;
}

SingleInstance::Launch SingleInstance::launch(const QStringList &paths, const QString &action)
{
    const QDeadlineTimer deadline(StartingUpTimeoutMs);
    // A message that could never be sent is not waited for.
    const bool sendable = isKnownAction(action) && !messageBody(paths, action).isEmpty();
    FolderChanges changes(socketFolder());
    for (;;) {
        switch (listen()) {
        case Claim::Listening:
        case Claim::Unavailable:
            return Launch::Run;
        case Claim::HeldElsewhere:
            break;
        }
        // The holder may have made its claim a moment ago and not listen yet.
        if (sendable && handOver(paths, action))
            return Launch::HandedOver;
        if (!sendable || !changes.waitForChange(deadline)) {
            qCWarning(lcSingleInstance, "The running instance did not take the files");
            return Launch::NotAnswered;
        }
    }
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsSameUser(socket)) {
            qCWarning(lcSingleInstance, "Refused a hand-over from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        // A peer that stalls is dropped.
        QTimer::singleShot(HandOverTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < 4)
        return;
    char header[4];
    socket->peek(header, 4);
    const quint32 length = qFromBigEndian<quint32>(header);
    if (length == 0 || length > quint32(MaximumMessageSize)) {
        qCWarning(lcSingleInstance, "Refused a hand-over of %u bytes", length);
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(length) + 4)
        return;
    socket->skip(4);
    QStringList paths;
    QString action;
    if (!readMessageBody(socket->read(length), &paths, &action)) {
        qCWarning(lcSingleInstance, "Refused a hand-over that is not a list of paths with a known action");
        socket->abort();
        return;
    }
    socket->write(QByteArray(1, Acknowledgement));
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT pathsReceived(paths, action);
}

} // namespace platform
