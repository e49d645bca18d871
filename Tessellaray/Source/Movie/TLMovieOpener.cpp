/*
 * Turns a local Windows Media file into a readable movie through a copy written by a separate
 * process, while the caller sees one blocking call. openMovieAtURL() makes the folder and the
 * connection if they are lacking, sends the request and runs a nested event loop until a final
 * answer, a failure or the connection's end. It then checks the answer before handing out the
 * movie. The open, idle and quit paths share m_server, a guarded pointer that clears itself when
 * the connection is deleted, so a later open can make another.
 */
#include "Tessellaray/Source/Movie/TLMovieOpener.h"

#include "Platform/Application/Application.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Services/ServiceConnection.h"
#include "Tessellaray/Source/Movie/TLTemporaryMovieFolder.h"
#include "Wmvshim/TLWMVshimProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QUuid>

Q_LOGGING_CATEGORY(lcMovieOpener, "tl.movie.opener")

using platform::ServiceConnection;

namespace {

// How long an open may go without a word from the companion: a copy of a large file.
constexpr std::chrono::seconds defaultOpenLimit(60);
// How long the companion stays after the last open.
constexpr std::chrono::seconds defaultIdleLimit(60);

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TLMovieOpener::TLMovieOpener(QObject *parent)
    : TLMovieOpener(ServiceConnection::companionPath(QString::fromLatin1(TLWMVshimProtocol::serviceName)), defaultOpenLimit,
                    defaultIdleLimit, parent)
{
}

TLMovieOpener::TLMovieOpener(const QString &executable, std::chrono::milliseconds openLimit, std::chrono::milliseconds idleLimit,
                             QObject *parent)
    : QObject(parent), m_executable(executable), m_openLimit(openLimit), m_clientID(newIdentifier())
{
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleLimit);
    connect(&m_idleTimer, &QTimer::timeout, this, &TLMovieOpener::terminateServer);
    platform::NotificationCenter::defaultCenter()->addObserver(this, platform::ApplicationWillTerminateNotification, nullptr,
                                                               [this](const platform::Notification &) { applicationWillTerminate(); });
}

TLMovieOpener::~TLMovieOpener()
{
    if (platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter())
        center->removeObserver(this);
    // Ended here and not left to QObject, which deletes its children after the members: m_folder
    // would then go before the connection.
    terminateServer();
}

TLMovieOpener *TLMovieOpener::sharedInstance()
{
    // A child of the application, held by a guarded pointer: once the application has deleted it,
    // this gives null and makes no second one.
    static QPointer<TLMovieOpener> opener = new TLMovieOpener(qApp);
    return opener;
}

bool TLMovieOpener::handlesExtension(const QString &extension)
{
    const QString lower = extension.toLower();
    return lower == QLatin1String("wmv") || lower == QLatin1String("asf") || lower == QLatin1String("asx");
}

qint64 TLMovieOpener::serverProcessId() const
{
    return m_server ? m_server->processId() : 0;
}

ServiceConnection *TLMovieOpener::launchServer()
{
    // Each companion gets a fresh server identifier, while the client identifier lasts as long as
    // this opener. After quitting the result is null, and the open fails.
    if (!m_server && !m_terminated)
        m_server = new ServiceConnection(m_executable, {newIdentifier(), m_clientID}, this);
    return m_server;
}

platform::MovieAsset TLMovieOpener::openMovieAtURL(const QUrl &url, QString *temporaryPath, platform::Error *error)
{
    // Timers still run in the nested loop below, so an idle count left going could delete the
    // connection in the middle of this open.
    m_idleTimer.stop();
    if (!url.isLocalFile())
        return {};
    if (!m_folder)
        m_folder = TLTemporaryMovieFolder::make();
    ServiceConnection *server = launchServer();
    if (!server || !m_folder->isValid())
        return {};

    QVariantMap reply;
    bool answered = false;
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    server->send({{TLWMVshimProtocol::urlKey, url.toString()}, {TLWMVshimProtocol::folderKey, m_folder->path()}}, m_openLimit,
                 [&, waiting](const QVariantMap &body, bool isFinal) {
                     if (!isFinal)
                         return;
                     reply = body;
                     answered = true;
                     if (waiting)
                         waiting->quit();
                 },
                 [&, waiting](const platform::Error &failure) {
                     qCWarning(lcMovieOpener).noquote() << failure.localizedDescription();
                     if (error)
                         *error = failure;
                     answered = true;
                     if (waiting)
                         waiting->quit();
                 });
    // The connection ends a companion that stays silent past the limit, which answers here;
    // one ended from outside (at quit) answers nothing.
    connect(server, &QObject::destroyed, &loop, &QEventLoop::quit);
    // send() may have answered already, and a quit() before exec() is lost, so the loop would wait
    // for an answer that has come and gone. User input is held back meanwhile, but timers and the
    // companion's messages get through.
    if (!answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_idleTimer.start();

    // A failure or a lost connection leaves the reply empty, and with it the path. A copy must lie
    // directly in the folder: for a folder /tmp/x, /tmp/x/a.mkv passes and /tmp/x/b/a.mkv does
    // not.
    const QString copy = reply.value(TLWMVshimProtocol::pathKey).toString();
    // Only a copy the companion made in our folder is read, and only that is ever removed.
    if (copy.isEmpty() || QFileInfo(copy).absolutePath() != QDir(m_folder->path()).absolutePath())
        return {};
    platform::MovieAsset movie = platform::MovieAsset::fromDescription(reply.value(TLWMVshimProtocol::movieDataKey).toByteArray(), error);
    // The description has to name the copy as its one source, so a reply that points the movie at
    // another file is refused. The refused copy is deleted here, as the caller does not learn its
    // path.
    if (movie.isNull() || movie.sourcePaths() != QStringList{copy}) {
        QFile::remove(copy);
        return {};
    }
    if (temporaryPath)
        *temporaryPath = copy;
    return movie;
}

void TLMovieOpener::terminateServer()
{
    // An open that is still waiting ends as well: the connection's destroyed signal quits its
    // loop.
    m_idleTimer.stop();
    // Destroying the connection ends the companion.
    delete m_server;
}

void TLMovieOpener::applicationWillTerminate()
{
    terminateServer();
    // terminateServer() alone lets the next open start a companion again; this flag is what stops
    // launchServer() for good.
    m_terminated = true;
}
