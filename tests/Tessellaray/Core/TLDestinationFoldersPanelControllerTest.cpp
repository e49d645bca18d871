/*
 * Runs moveFile() on real files and checks both its result code and what is left on disk at the
 * source and the destination. One table covers plain moves and refusals, and two further tests
 * cover the fallback to copying and the refusal for lack of space. Tests that need a second volume
 * use shared memory and are skipped where it is not a separate one. Tests that depend on
 * permission bits are skipped for root, and locked folders are unlocked before the results are
 * checked, so that a failed check cannot leave them locked.
 */
#include "tests/Tessellaray/Core/TLDestinationFoldersPanelControllerTest.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using tl::test::makeFile;
using Mover = TLDestinationFoldersPanelController;

namespace {

// Names the obstacle a row sets up. Plain and MissingFile have no case in the switch of the test,
// since they differ only in whether the source file is made.
enum class Setup {
    Plain,
    NoFolder,
    SameFolder,
    ReadOnlyFolder,
    NameTaken,
    DanglingLinkTaken,
    MissingFile,
    MissingFileInItsFolder,
    FolderGone,
};

// The shared-memory file system is another volume wherever the temporary folder is not on it.
QString shmTemplate()
{
    // QTemporaryDir replaces the XXXXXX with characters that make the name unique.
    return QStringLiteral("/dev/shm/tl-destination-XXXXXX");
}

// Two paths are on the same volume when their device numbers match. If either folder could not be
// made or examined the answer is false, so the caller skips its test instead of failing.
bool onAnotherVolume(const QTemporaryDir &here, const QTemporaryDir &there)
{
    struct stat a;
    struct stat b;
    return here.isValid() && there.isValid() && ::stat(QFile::encodeName(here.path()).constData(), &a) == 0
           && ::stat(QFile::encodeName(there.path()).constData(), &b) == 0 && a.st_dev != b.st_dev;
}

// A missing or unreadable file gives an empty array, so an empty expectation in the table also
// covers a destination that does not exist.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TLDestinationFoldersPanelControllerTest::moveFileResults_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<qint32>("result");
    QTest::addColumn<bool>("sourceStays");
    QTest::addColumn<QByteArray>("atDestination");

    QTest::newRow("moved") << Setup::Plain << qint32(Mover::MoveDone) << false << QByteArray("photo");
    QTest::newRow("no folder given") << Setup::NoFolder << qint32(Mover::MoveFailed) << true << QByteArray();
    // Moving a file to where it already is counts as done and leaves it alone. The last column
    // stays empty because it describes the "to" folder, which is not the target here.
    QTest::newRow("already in the folder") << Setup::SameFolder << qint32(Mover::MoveDone) << true << QByteArray();
    QTest::newRow("read-only folder") << Setup::ReadOnlyFolder << qint32(Mover::FolderNotWritable) << true << QByteArray();
    QTest::newRow("name taken") << Setup::NameTaken << qint32(Mover::NameExists) << true << QByteArray("other");
    // A link at the name is taken too, even when it leads nowhere: nothing is written through it.
    QTest::newRow("dangling link at the name") << Setup::DanglingLinkTaken << qint32(Mover::NameExists) << true
                                               << QByteArray();
    QTest::newRow("no such file") << Setup::MissingFile << qint32(Mover::MoveFailed) << false << QByteArray();
    // Gone is a failure even where nothing would have to be done, and a folder that is gone is
    // not a folder the user could make writable.
    QTest::newRow("no such file, already in the folder")
        << Setup::MissingFileInItsFolder << qint32(Mover::MoveFailed) << false << QByteArray();
    QTest::newRow("folder gone") << Setup::FolderGone << qint32(Mover::MoveFailed) << true << QByteArray();
}

void TLDestinationFoldersPanelControllerTest::moveFileResults()
{
    QFETCH(Setup, setup);
    QFETCH(qint32, result);
    QFETCH(bool, sourceStays);
    QFETCH(QByteArray, atDestination);
    if (setup == Setup::ReadOnlyFolder && ::geteuid() == 0)
        QSKIP("root writes into read-only folders");

    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("to"));
    QVERIFY(QDir().mkpath(folder));
    QString file = root.filePath(QStringLiteral("from/photo.jpg"));
    // The two rows about a missing file skip this, so they start without a source.
    if (setup != Setup::MissingFile && setup != Setup::MissingFileInItsFolder)
        makeFile(file, "photo");
    const QString destination = folder + QStringLiteral("/photo.jpg");
    QString target = folder;
    switch (setup) {
    case Setup::NoFolder:
        target.clear();
        break;
    case Setup::SameFolder:
        target = root.filePath(QStringLiteral("from"));
        break;
    case Setup::MissingFileInItsFolder:
        target = root.filePath(QStringLiteral("from"));
        // The "from" folder has to be made by hand here, because no file was put into it.
        QVERIFY(QDir().mkpath(target));
        break;
    case Setup::FolderGone:
        QVERIFY(QDir(folder).removeRecursively());
        break;
    case Setup::ReadOnlyFolder:
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        break;
    case Setup::NameTaken:
        makeFile(destination, "other");
        break;
    case Setup::DanglingLinkTaken:
        // The link points to a name that does not exist. The last check of the test looks for that
        // name, which would appear if the move had written through the link.
        QVERIFY(QFile::link(root.filePath(QStringLiteral("nowhere")), destination));
        break;
    default:
        break;
    }

    QCOMPARE(Mover::moveFile(file, target), result);
    // Done right after the move and before the checks, since a failed check returns at once and
    // would leave the folder locked. Where the folder is gone the call just fails, and its result
    // is ignored.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(QFile::exists(file), sourceStays);
    if (sourceStays)
        QCOMPARE(contents(file), QByteArray("photo"));
    QCOMPARE(contents(destination), atDestination);
    QVERIFY(!QFile::exists(root.filePath(QStringLiteral("nowhere"))));
}

// Two reasons why a rename cannot work: the source folder does not let the file go, or the target
// lies on another file system. Both must end in a copy that leaves the source in place.
void TLDestinationFoldersPanelControllerTest::fileThatCannotLeaveItsFolderIsCopied_data()
{
    QTest::addColumn<bool>("otherVolume");

    QTest::newRow("folder that keeps the file") << false;
    QTest::newRow("another volume") << true;
}

void TLDestinationFoldersPanelControllerTest::fileThatCannotLeaveItsFolderIsCopied()
{
    QFETCH(bool, otherVolume);
    QTemporaryDir root;
    QTemporaryDir elsewhere(shmTemplate());
    const QString source = makeFile(root.filePath(QStringLiteral("locked/photo.jpg")), "photo");
    const QString sourceFolder = root.filePath(QStringLiteral("locked"));
    QString folder = root.filePath(QStringLiteral("to"));
    if (otherVolume) {
        if (!onAnotherVolume(root, elsewhere))
            QSKIP("no second volume to copy to");
        folder = elsewhere.filePath(QStringLiteral("to"));
    } else if (::geteuid() == 0) {
        QSKIP("root may delete from read-only folders");
    }
    QVERIFY(QDir().mkpath(folder));
    // A mode unlike the 0644 that new files get under a common umask of 022, so equal permissions
    // on the copy show that they were carried over.
    QVERIFY(::chmod(QFile::encodeName(source).constData(), 0640) == 0);
    // Both file systems must support extended attributes; otherwise this part is left out and the
    // rest of the test still runs.
    const bool attributes = platform::ExtendedAttributes::isSupported(source)
                            && platform::ExtendedAttributes::isSupported(folder);
    if (attributes)
        QVERIFY(platform::ExtendedAttributes::write(source, QStringLiteral("com.tessellaray.Tessellaray.Rating"), "4"));
    if (!otherVolume)
        QVERIFY(QFile::setPermissions(sourceFolder, QFile::ReadOwner | QFile::ExeOwner));

    const qint32 result = Mover::moveFile(source, folder);
    // Unlocked before the first comparison, because a failed one returns and the temporary folder
    // could then not delete the file.
    QFile::setPermissions(sourceFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(result, qint32(Mover::MoveDone));
    const QString copy = folder + QStringLiteral("/photo.jpg");
    QCOMPARE(contents(source), QByteArray("photo"));
    QCOMPARE(contents(copy), QByteArray("photo"));
    QCOMPARE(QFileInfo(copy).permissions(), QFileInfo(source).permissions());
    QCOMPARE(QFileInfo(copy).lastModified(), QFileInfo(source).lastModified());
    if (attributes)
        QCOMPARE(platform::ExtendedAttributes::read(copy, QStringLiteral("com.tessellaray.Tessellaray.Rating")),
                 std::optional<QByteArray>("4"));
    // The temporary file the copy went through is gone.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"photo.jpg"});
}

void TLDestinationFoldersPanelControllerTest::copyRefusedWithoutRoom()
{
    QTemporaryDir root;
    QTemporaryDir elsewhere(shmTemplate());
    struct statvfs space;
    if (!onAnotherVolume(root, elsewhere) || ::statvfs(QFile::encodeName(elsewhere.path()).constData(), &space) != 0)
        QSKIP("no second volume to copy to");
    // A sparse file as large as the free space: the copy would leave less than the spare bytes.
    const QString source = makeFile(root.filePath(QStringLiteral("huge.mov")), {});
    // truncate() extends the file without filling it, so it takes hardly any real space. Its size
    // is the free blocks times the block size: 16384 blocks of 4096 bytes make 67108864 bytes.
    QVERIFY(::truncate(QFile::encodeName(source).constData(), off_t(space.f_bavail * space.f_frsize)) == 0);

    QCOMPARE(Mover::moveFile(source, elsewhere.path()), qint32(Mover::NotEnoughSpace));
    QVERIFY(QFile::exists(source));
    // Hidden entries are included, so a temporary file left behind by a copy would be noticed too.
    QVERIFY(QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}
