/*
 * Prepares the process for a fuzz target and ends it when a check fails. The environment is set
 * before the application object is made, because Qt reads the platform and the folders from it.
 * Seeds are written after that, since the targets' writers may need the application, and the
 * process then exits before any fuzzing.
 */
#include "fuzz/FuzzSupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace tl::fuzz {

namespace {

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    for (const QByteArray &seed : seeds()) {
        // Named by content, a seed keeps its file name from run to run, and equal seeds share one
        // file.
        const QString name =
            QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex());
        QFile file(QDir(folder).filePath(QStringLiteral("seed-") + name));
        if (!file.open(QIODevice::WriteOnly) || file.write(seed) != seed.size())
            fail("cannot write a seed");
    }
}

} // namespace

void initialise(int *argc, char ***argv)
{
    // Static, so that the folder lasts as long as the process and is removed at a normal exit.
    static QTemporaryDir home;
    if (!home.isValid())
        fail("no temporary folder");
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const char *variable :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.path() + QLatin1Char('/') + QString::fromLatin1(variable).toLower();
        QDir().mkpath(folder);
        // Qt expects the runtime folder to be open to its owner alone; the others get the same
        // permissions.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, QFile::encodeName(folder));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Readers log what they refuse; at fuzzing speed that is only noise.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    // Qt takes out the arguments it knows; libFuzzer's own must stay as they are.
    static int qtArgc = 1;
    // QApplication keeps referring to the count and the array, so both must outlive this call.
    static char *qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    static QApplication application(qtArgc, qtArgv);

    const QByteArray seedFolder = qgetenv("TL_FUZZ_WRITE_SEEDS");
    if (!seedFolder.isEmpty()) {
        writeSeeds(QFile::decodeName(seedFolder));
        std::exit(0);
    }
}

void fail(const char *message)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", message);
    std::abort();
}

} // namespace tl::fuzz
