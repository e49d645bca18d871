/*
 * Gives the test process a private home by pointing environment variables at a temporary folder.
 * isolateEnvironment() has to run before the application object exists, because Qt reads
 * QT_QPA_PLATFORM when that is made.
 */
#include "tests/Support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tl::test {

namespace {

// Static, so the folder lasts until the process exits normally and is then removed with its
// contents.
std::unique_ptr<QTemporaryDir> &temporaryHome()
{
    static std::unique_ptr<QTemporaryDir> home;
    return home;
}

void setFolder(const char *variable, const QString &path)
{
    QDir().mkpath(path);
    qputenv(variable, QFile::encodeName(path));
}

} // namespace

void isolateEnvironment()
{
    auto &home = temporaryHome();
    home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tessellaray-test-XXXXXX"));
    if (!home->isValid()) {
        std::fprintf(stderr, "cannot make a temporary home folder\n");
        std::exit(1);
    }
    const QString root = home->path();
    setFolder("HOME", root);
    setFolder("XDG_CONFIG_HOME", root + QStringLiteral("/.config"));
    setFolder("XDG_DATA_HOME", root + QStringLiteral("/.local/share"));
    setFolder("XDG_CACHE_HOME", root + QStringLiteral("/.cache"));
    setFolder("XDG_STATE_HOME", root + QStringLiteral("/.local/state"));
    setFolder("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    // The XDG rules want the runtime folder open to its owner alone (mode 0700).
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A platform chosen by the caller stays; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Empty until isolateEnvironment() has run.
QString homeDir()
{
    return temporaryHome() ? temporaryHome()->path() : QString();
}

} // namespace tl::test
