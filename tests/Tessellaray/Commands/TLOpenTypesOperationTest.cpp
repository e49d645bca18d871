/*
 * Runs the folder-counting operation on temporary folders and checks the text it reports, then
 * checks its two static helpers without files or a queue. makeEntries builds a folder from a list
 * of names, an OperationQueue runs the operation, and an Observer collects what is posted for
 * comparison with the row's description. The observer has to exist before the operation is queued,
 * or the notification could be missed.
 */
#include "tests/Tessellaray/Commands/TLOpenTypesOperationTest.h"

#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/OperationQueue.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Commands/TLOpenTypesOperation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::NotificationCenter;

namespace {

// Makes the entries below the folder: "name/" is a folder, "name -> target" a symbolic link,
// anything else an empty file.
void makeEntries(const QString &root, const QStringList &entries)
{
    for (const QString &entry : entries) {
        if (entry.contains(QLatin1String(" -> "))) {
            // QFile::link takes the target first and the link's own name second, the reverse of
            // the entry: "gone.jpg -> /nonexistent/x.jpg" gives parts.at(1) as the target and
            // parts.at(0) as the name. The target need not exist.
            const QStringList parts = entry.split(QStringLiteral(" -> "));
            QVERIFY(QFile::link(parts.at(1), root + QLatin1Char('/') + parts.at(0)));
        } else if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(root).mkpath(entry));
        } else {
            QVERIFY(QDir(root).mkpath(QFileInfo(entry).path()));
            QFile file(root + QLatin1Char('/') + entry);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
}

// The user info of every notification the operations post while the object lives.
class Observer : public QObject
{
public:
    // Only didEndNotification is listened for; each user info map is kept in posted, so it stays
    // readable after the notification is gone.
    Observer()
    {
        NotificationCenter::defaultCenter()->addObserver(
            this, TLOpenTypesOperation::didEndNotification, nullptr,
            [this](const platform::Notification &notification) { posted.append(notification.userInfo()); });
    }
    QList<QVariantMap> posted;
};

} // namespace

void TLOpenTypesOperationTest::countsTheFolderItself_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("description");

    QTest::newRow("empty") << QStringList() << "0 images";
    // Names with a leading dot are skipped, folders too, and a folder with nothing to count still
    // says "0 images" instead of an empty text.
    QTest::newRow("only hidden files") << QStringList{".a.jpg", ".b.mov", ".folder/"} << "0 images";
    QTest::newRow("image and folder") << QStringList{"a.jpg", "sub/"} << "1 image, 1 folder";
    QTest::newRow("all three, plural")
        << QStringList{"a.jpg", "b.PNG", "c.mov", "d.mp4", "e/", "f/", "g/"} << "2 images, 2 movies, 3 folders";
    QTest::newRow("nested files not counted") << QStringList{"sub/a.jpg", "sub/b.mov", "sub/deeper/"} << "1 folder";
    QTest::newRow("other files add no part") << QStringList{"notes.txt", "a.mov"} << "1 movie";
    QTest::newRow("package is a folder") << QStringList{"Viewer.app/Contents/x.jpg"} << "1 folder";
    QTest::newRow("broken link counts as nothing") << QStringList{"a.jpg", "gone.jpg -> /nonexistent/x.jpg"}
                                                   << "1 image";
}

void TLOpenTypesOperationTest::countsTheFolderItself()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, description);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    makeEntries(folder.path(), entries);

    Observer observer;
    platform::OperationQueue queue;
    queue.addOperation(TLOpenTypesOperation::openTypesOperationWithPath(folder.path()));
    // The operation ends in its own time, so QTRY_COMPARE keeps the event loop running until the
    // notification is in or its timeout passes.
    QTRY_COMPARE(observer.posted.size(), 1);
    const QVariantMap info = observer.posted.first();
    QCOMPARE(info.value("path").toString(), folder.path());
    QCOMPARE(info.value("description").toString(), description);
    // The expected text comes from the same TLString calls, so this checks which path is reported,
    // not how it is formatted.
    QCOMPARE(info.value("displayPath").toString(),
             TLString::displayStringForDisplayPath(TLString::displayPath(folder.path())));
}

void TLOpenTypesOperationTest::cancelledOperationPostsNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    makeEntries(folder.path(), {"a.jpg"});
    Observer observer;
    platform::OperationQueue queue;
    const auto cancelled = TLOpenTypesOperation::openTypesOperationWithPath(folder.path());
    // Cancelled before it is queued, so it can't have begun counting and the result doesn't depend
    // on thread timing.
    cancelled->cancel();
    queue.addOperation(cancelled);
    // One that runs, so there is something to wait for: the cancelled one must stay silent.
    const auto counted = TLOpenTypesOperation::openTypesOperationWithPath(folder.path());
    queue.addOperation(counted);
    queue.waitUntilAllOperationsAreFinished();
    QTRY_COMPARE(observer.posted.size(), 1);
    // A stray second notification could still be on its way; 50 ms of event processing would let
    // it in and turn the size into 2.
    QTest::qWait(50);
    QCOMPARE(observer.posted.size(), 1);
    QVERIFY(cancelled->isCancelled());
}

void TLOpenTypesOperationTest::mediaTypeForIdentifier_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("kind");
    QTest::newRow("jpeg") << "public.jpeg" << int(TLOpenTypesOperation::ImageMedia);
    QTest::newRow("png") << "public.png" << int(TLOpenTypesOperation::ImageMedia);
    QTest::newRow("mpeg-4") << "public.mpeg-4" << int(TLOpenTypesOperation::MovieMedia);
    QTest::newRow("quicktime") << "com.apple.quicktime-movie" << int(TLOpenTypesOperation::MovieMedia);
    QTest::newRow("text") << "public.plain-text" << int(TLOpenTypesOperation::OtherMedia);
    QTest::newRow("folder") << "public.folder" << int(TLOpenTypesOperation::OtherMedia);
    // A null identifier is a valid input and falls under OtherMedia, like text and folders.
    QTest::newRow("none") << QString() << int(TLOpenTypesOperation::OtherMedia);
}

void TLOpenTypesOperationTest::mediaTypeForIdentifier()
{
    QFETCH(QString, identifier);
    QFETCH(int, kind);
    QCOMPARE(int(TLOpenTypesOperation::mediaTypeForIdentifier(identifier)), kind);
}

// Parts with a zero count are dropped, so 3, 0, 2 reads "3 images, 2 folders"; only when all three
// are zero does the image part stay, as "0 images". A count of 1 takes the singular.
void TLOpenTypesOperationTest::descriptionForCounts_data()
{
    QTest::addColumn<int>("images");
    QTest::addColumn<int>("movies");
    QTest::addColumn<int>("folders");
    QTest::addColumn<QString>("description");
    QTest::newRow("nothing") << 0 << 0 << 0 << "0 images";
    QTest::newRow("singulars") << 1 << 1 << 1 << "1 image, 1 movie, 1 folder";
    QTest::newRow("movies only") << 0 << 2 << 0 << "2 movies";
    QTest::newRow("images and folders") << 3 << 0 << 2 << "3 images, 2 folders";
}

void TLOpenTypesOperationTest::descriptionForCounts()
{
    QFETCH(int, images);
    QFETCH(int, movies);
    QFETCH(int, folders);
    QFETCH(QString, description);
    QCOMPARE(TLOpenTypesOperation::descriptionForCounts(images, movies, folders), description);
}
