#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Movies/MovieAsset.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>

class QTemporaryDir;

namespace platform {
class ServiceConnection;
}

// Opens Windows Media files ("wmv", "asf", and ".asx" playlists) for movie documents through
// the Windows Media companion, which reads the file in a process of its own and copies its
// streams into a temporary Matroska file; the movie answered is that copy. The companion is
// started with the server and client identifiers on the first open, and ended when it has been
// idle for a minute and at quit. A companion that dies is replaced at the next open.
//
// An open waits for the companion's answer, at most the open limit without a word from it;
// a companion that misses it is ended, so none is ever left behind. The temporary copies
// live in a folder of the opener's that goes with it (TLTemporaryMovieFolder: a killed
// program's folder goes at the next start); the documents that use a copy keep it.
//
// Main thread only.
class TLMovieOpener : public QObject
{
    Q_OBJECT

public:
    // A client of the installed companion.
    explicit TLMovieOpener(QObject *parent = nullptr);
    // A client of the companion at that path; tests pass build paths and short limits.
    TLMovieOpener(const QString &executable, std::chrono::milliseconds openLimit, std::chrono::milliseconds idleLimit,
                  QObject *parent = nullptr);
    ~TLMovieOpener() override;

    static TLMovieOpener *sharedInstance();

    // Whether a file with the extension (any case) goes through the opener: "wmv", "asf", "asx".
    static bool handlesExtension(const QString &extension);

    // The movie of the file; null when it cannot be opened. temporaryPath gets the copy the
    // movie is read from, which the caller removes when it is done with the movie.
    platform::MovieAsset openMovieAtURL(const QUrl &url, QString *temporaryPath = nullptr, platform::Error *error = nullptr);

    // Ends the companion; the next open starts a new one.
    void terminateServer();
    void applicationWillTerminate();

    QString clientID() const { return m_clientID; }
    // The companion's process id; 0 while none runs.
    qint64 serverProcessId() const;

private:
    platform::ServiceConnection *launchServer();

    QString m_executable;
    std::chrono::milliseconds m_openLimit;
    QString m_clientID;
    QPointer<platform::ServiceConnection> m_server;
    QTimer m_idleTimer;
    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_terminated = false;
};
