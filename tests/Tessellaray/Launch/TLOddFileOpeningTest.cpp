#include "tests/Tessellaray/Launch/TLOddFileOpeningTest.h"

#include "Platform/Application/SingleInstance.h"
#include "Platform/Documents/Document.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Windows/FakeFullScreenDriver.h"
#include "Tessellaray/Source/Browser/Reader/TLBrowserFileSummary.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLFileDropTarget.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLServiceHandler.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowSoundtrack.h"
#include "tests/Support/TestMovies.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr auto patience = std::chrono::seconds(60);

// An opener that waits on a pipe never comes back to the test: this ends the whole test
// program with the opener's name instead of holding the suite until its time-out.
class HangWatch
{
public:
    explicit HangWatch(QByteArray what) : m_what(std::move(what))
    {
        m_thread = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, patience, [this] { return m_finished; })) {
                std::fprintf(stderr, "FAIL!  : %s did not return within %lld s\n", m_what.constData(),
                             static_cast<long long>(patience.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        });
    }
    ~HangWatch()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    HangWatch(const HangWatch &) = delete;
    HangWatch &operator=(const HangWatch &) = delete;

private:
    QByteArray m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

using Maker = std::function<bool(const QString &path)>;

bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeSocket(const QString &path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (descriptor < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(descriptor);
    return bound;
}

bool makeLink(const QString &target, const QString &path)
{
    return QFile::link(target, path);
}

bool makeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return file.setPermissions(permissions);
}

// How an opener fared: whether it took the file, and what it told the user.
struct Outcome
{
    bool opened = false;
    QString message;
};

QString lastLogMessage()
{
    const QList<QVariantMap> entries = TLLogPanelController::sharedInstance()->entries();
    return entries.isEmpty() ? QString() : entries.first().value(QStringLiteral("message")).toString();
}

Outcome openDocument(const QString &path)
{
    platform::Error error;
    platform::Document *document =
        TLDocumentController::sharedDocumentController()->makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), &error);
    const bool opened = document != nullptr;
    delete document;
    return {opened, error.localizedDescription()};
}

Outcome readPicture(const QString &path)
{
    platform::Error error;
    return {!platform::ImageSource::fromFile(path, &error).isNull(), error.localizedDescription()};
}

Outcome readMovie(const QString &path)
{
    platform::Error error;
    return {!platform::MovieAsset::open(path, &error).isNull(), error.localizedDescription()};
}

Outcome readStore(const QString &path)
{
    platform::Error error;
    const bool read = !platform::ObjectStore::metadataForStoreAtPath(path, &error).isEmpty();
    return {read, error.localizedDescription() + u' ' + error.localizedRecoverySuggestion()};
}

Outcome openOlderCatalog(const QString &path)
{
    platform::Error error;
    platform::Document *document =
        TLService<TLBrowserService>::shared().browserDocumentWithLegacyFile(QUrl::fromLocalFile(path), &error);
    const bool opened = document != nullptr;
    delete document;
    return {opened, error.localizedDescription()};
}

// Read as the slideshow's panels read a chosen file, in the background; an answer that never
// comes counts as taken, so that it fails.
Outcome addSoundtrack(const QString &path)
{
    QObject context;
    std::optional<bool> added;
    TLSlideshowSoundtrack::readFileAtPath(path, &context, platform::MoviePlayer::Output::None,
                                          [&added, path](std::unique_ptr<platform::MoviePlayer> player) {
                                              QVariantList soundtrack;
                                              added = player && TLSlideshowSoundtrack::addFileAtPath(
                                                                    path, player->movie(), soundtrack);
                                          });
    (void)QTest::qWaitFor([&added] { return added.has_value(); }, 10000);
    return {added.value_or(true), lastLogMessage()};
}

// What the desktop's thumbnailer and extractor do with the file they are given.
Outcome summarise(const QString &path, TLBrowserFileSummary::Purpose purpose)
{
    QString error;
    return {TLBrowserFileSummary::read(path, purpose, &error).has_value(), error};
}

// Opening through the application, as a drop or a later launch does: the message lands in the log.
Outcome waitForLoggedRefusal(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    (void)QTest::qWaitFor([&] { return lastLogMessage().contains(name) || documents->documentForPath(path); },
                    int(std::chrono::milliseconds(patience).count()) / 2);
    return {documents->documentForPath(path) != nullptr, lastLogMessage()};
}

// The desktop's way to say no to a drop: the bezel goes and nothing lands.
QString refusedDrop()
{
    return QStringLiteral("the drop was refused");
}

// A drop of what no document opens is refused as it happens (the bezel goes); one taken is
// opened, and its failure logged.
Outcome dropFile(const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    TLFileDropTarget target;
    if (!target.prepareForDragOperation(&data))
        return {false, refusedDrop()};
    target.performDragOperation(&data, nullptr);
    return waitForLoggedRefusal(path);
}

Outcome handOver(const QString &path)
{
    TLServiceHandler().performService(platform::SingleInstance::openAction, {path});
    return waitForLoggedRefusal(path);
}

Outcome handOverTo(const QString &action, const QString &path)
{
    const TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    const qsizetype before = documents->documents().size();
    TLServiceHandler().performService(action, {path});
    Outcome outcome = waitForLoggedRefusal(path);
    // A browser made of the file, or a show of it, is the file taken.
    outcome.opened = outcome.opened || documents->documents().size() > before
                     || TLService<TLSlideshowService>::shared().isSlideshowRunning();
    return outcome;
}

// What the program warned about last while one of these is alive; warnings still reach the
// test's own handler.
class WarningCatcher
{
public:
    WarningCatcher()
    {
        last().clear();
        previous() = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (type == QtWarningMsg)
                last() = text;
            if (previous())
                previous()(type, context, text);
        });
    }
    ~WarningCatcher() { qInstallMessageHandler(previous()); }
    WarningCatcher(const WarningCatcher &) = delete;
    WarningCatcher &operator=(const WarningCatcher &) = delete;

    static QString &last()
    {
        static QString text;
        return text;
    }

private:
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};

// A movie made once for the whole run.
QString sampleMovie()
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("sample.mov"));
    if (!QFileInfo::exists(path))
        tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 1.0);
    return path;
}

// A movie document read from a real movie, whose file is then replaced by the odd one before
// it plays: the player hands the file to mpv only then, and must take what is there now.
Outcome playMovieReplacedBeforePlaying(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray aside = name + ".odd";
    if (std::rename(name.constData(), aside.constData()) != 0 || !QFile::copy(sampleMovie(), path))
        return {true, QStringLiteral("the movie could not be put in place")};
    platform::Error error;
    const std::unique_ptr<platform::Document> document(
        TLDocumentController::sharedDocumentController()->makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), &error));
    if (::unlink(name.constData()) != 0 || std::rename(aside.constData(), name.constData()) != 0)
        return {true, QStringLiteral("the odd file could not be put back")};
    auto *movie = dynamic_cast<TLMovieDocument *>(document.get());
    if (!movie)
        return {true, QStringLiteral("the movie did not open: ") + error.localizedDescription()};
    const WarningCatcher warnings;
    const platform::MoviePlayer *player = movie->player(true);
    return {player && player->isOpen(), WarningCatcher::last()};
}

// A folder handed over is offered in a panel (Browse Folders, Start Slideshow): this presses
// its default button, as someone taking the panel as it stands does.
class PanelConfirmer
{
public:
    PanelConfirmer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget *panel = QApplication::activeModalWidget())
                for (QPushButton *button : panel->findChildren<QPushButton *>())
                    if (button->isDefault() && button->isEnabled())
                        return button->click();
        });
        m_timer.start(100);
    }

private:
    QTimer m_timer;
};

struct Opener
{
    const char *name;
    QString fileName; // what the odd input is called for this opener
    std::function<Outcome(const QString &path)> open;
    bool takesFolders; // a folder is something it rightly takes (to browse it)
    // It lists any regular file by its name without reading it, as a folder's walk does: an
    // empty file is an item like another.
    bool listsFiles = false;
};

QList<Opener> openers()
{
    const auto thumbnail = [](const QString &path) { return summarise(path, TLBrowserFileSummary::Purpose::Thumbnail); };
    const auto extract = [](const QString &path) { return summarise(path, TLBrowserFileSummary::Purpose::Metadata); };
    return {
        {"picture reader", QStringLiteral("odd.jpg"), readPicture, false},
        {"movie reader", QStringLiteral("odd.mov"), readMovie, false},
        {"catalog store", QStringLiteral("odd.brsr"), readStore, false},
        {"picture document", QStringLiteral("odd.jpg"), openDocument, false},
        {"movie document", QStringLiteral("odd.mov"), openDocument, false},
        {"catalog document", QStringLiteral("odd.brsr"), openDocument, false},
        {"older catalog", QStringLiteral("odd"), openOlderCatalog, false},
        {"soundtrack", QStringLiteral("odd.m4a"), addSoundtrack, false},
        {"thumbnailer", QStringLiteral("odd.brsr"), thumbnail, false},
        {"extractor", QStringLiteral("odd.brsr"), extract, false},
        {"drag and drop", QStringLiteral("dropped.jpg"), dropFile, true},
        {"hand-over from a second launch", QStringLiteral("handed.jpg"), handOver, true},
        {"movie document replaced before it plays", QStringLiteral("odd.mov"), playMovieReplacedBeforePlaying, false},
        {"browse hand-over", QStringLiteral("browsed.jpg"),
         [](const QString &path) { return handOverTo(platform::SingleInstance::browseAction, path); }, true, true},
        {"slideshow hand-over", QStringLiteral("shown.jpg"),
         [](const QString &path) { return handOverTo(platform::SingleInstance::slideshowAction, path); }, true, true},
        {"slideshow hand-over of a catalog", QStringLiteral("shown.brsr"),
         [](const QString &path) { return handOverTo(platform::SingleInstance::slideshowAction, path); }, true},
    };
}

} // namespace

void TLOddFileOpeningTest::cleanupTestCase()
{
    if (TLSlideshow *show = TLSlideshow::slideshow())
        show->endSlideshow();
    (void)QTest::qWaitFor([] { return !TLSlideshow::slideshow(); }, 5000);
}

void TLOddFileOpeningTest::init()
{
    TLLogPanelController::sharedInstance()->clear();
    TLApplication *app = TLApplication::sharedApplication();
    app->setOpener([app](const QStringList &paths) { app->applicationOpenFiles(paths); });
}

void TLOddFileOpeningTest::cleanup()
{
    TLApplication::sharedApplication()->setOpener({});
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        document->close();
    TLLogPanelController::hide();
    TLLogPanelController::sharedInstance()->clear();
}

void TLOddFileOpeningTest::everyOpenerRefusesAtOnce_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QString>("reason"); // what the document's message says; empty: any message
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<bool>("needsUnprivileged");
    QTest::addColumn<bool>("isRegular");
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner;
    QTest::newRow("named pipe") << Maker(makeFifo) << "named pipe" << false << false << false;
    QTest::newRow("socket") << Maker(makeSocket) << "socket" << false << false << false;
    QTest::newRow("device /dev/zero") << Maker([](const QString &path) { return makeLink(QStringLiteral("/dev/zero"), path); })
                                      << "device" << false << false << false;
    QTest::newRow("folder") << Maker([](const QString &path) { return QDir().mkdir(path); }) << "folder" << true << false << false;
    QTest::newRow("dangling link") << Maker([](const QString &path) { return makeLink(path + QStringLiteral(".gone"), path); })
                                   << "no such file" << false << false << false;
    QTest::newRow("link loop") << Maker([](const QString &path) {
        const QString other = path + QStringLiteral(".loop");
        return makeLink(other, path) && makeLink(path, other);
    }) << "loop" << false << false << false;
    QTest::newRow("unreadable file") << Maker([](const QString &path) {
        return makeFile(path, QByteArray("BRSR\x02\x00 some bytes", 16), {});
    }) << "permission" << false << true << false;
    // An empty file is a regular file: its opener says it is no picture, movie or catalog, and a
    // catalog opener must not make a store of it.
    QTest::newRow("empty file") << Maker([readable](const QString &path) { return makeFile(path, {}, readable); })
                                << QString() << false << false << true;
    // A huge file that is one hole: no line ends, no signature, and far too long to read to its
    // end while someone waits (the file system stores none of its zeros).
    const auto holeAfter = [readable](const QByteArray &start) {
        return Maker([readable, start](const QString &path) {
            QFile file(path);
            return makeFile(path, start, readable) && file.resize(qint64(20) << 30);
        });
    };
    QTest::newRow("huge sparse file") << holeAfter({}) << QString() << false << false << true;
    // The same after a picture's signature and first header: a JPEG decoder looks for the
    // next marker through all of the zeros.
    QTest::newRow("huge sparse file after a JPEG header")
        << holeAfter(QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20))
        << QString() << false << false << true;
    QTest::newRow("huge sparse file after a PNG header")
        << holeAfter(QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\xc8\x00\x00\x00\x96\x08\x02\x00\x00\x00"
                                "\x14\xbe" "PN", 33))
        << QString() << false << false << true;
    // A PDF reader finds the list of a document's objects from its end; without one there, it
    // rebuilds the list by reading the whole file.
    QTest::newRow("huge sparse file after a PDF header")
        << holeAfter("%PDF-1.4\n") << QString() << false << false << true;
    QTest::newRow("huge sparse file after a PDF header and a first object")
        << holeAfter("%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n") << QString() << false
        << false << true;
}

void TLOddFileOpeningTest::oddFilesInAFolder_data()
{
    everyOpenerRefusesAtOnce_data();
}

void TLOddFileOpeningTest::oddFilesInAFolder()
{
    // A folder holding the odd file beside a picture is browsed and shown: the picture is
    // there, nothing waits on the odd file, and a show drops it with the reason.
    QFETCH(Maker, make);
    QFETCH(bool, needsUnprivileged);
    QFETCH(bool, isFolder);
    if (needsUnprivileged && ::geteuid() == 0)
        QSKIP("root reads every file; the unprivileged run of this class covers it");
    const bool isLink = QByteArray(QTest::currentDataTag()).contains("link");
    // The walk never lists a folder or a link that leads nowhere.
    const bool listed = !isFolder && !isLink;
    const platform::FakeFullScreenDriver driver;
    QTemporaryDir folder;
    const QString odd = folder.filePath(QStringLiteral("a odd.jpg"));
    QVERIFY(make(odd));
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(folder.filePath(QStringLiteral("b picture.png")), "PNG"));
    const auto names = [](const QStringList &paths) {
        QStringList result;
        for (const QString &path : paths)
            result << QFileInfo(path).fileName();
        std::sort(result.begin(), result.end());
        return result;
    };

    {
        const HangWatch watch(QByteArray("browsing a folder with a ") + QTest::currentDataTag());
        const TLDocumentController *documents = TLDocumentController::sharedDocumentController();
        const PanelConfirmer confirm;
        TLServiceHandler().performService(platform::SingleInstance::browseAction, {folder.path()});
        QVERIFY(QTest::qWaitFor([&] { return !documents->documents().isEmpty(); }, 30000));
        auto *browser = dynamic_cast<TLBrowserDocument *>(documents->documents().constFirst());
        QVERIFY(browser);
        QStringList items;
        for (const TLBrowserItemPtr &item : browser->items())
            items << item->path();
        QStringList expected{QStringLiteral("b picture.png")};
        if (listed)
            expected.prepend(QStringLiteral("a odd.jpg"));
        QCOMPARE(names(items), expected);
        // Its window draws the items, thumbnails included, without waiting on the odd file.
        QTest::qWait(200);
        browser->close();
    }

    {
        const HangWatch watch(QByteArray("showing a folder with a ") + QTest::currentDataTag());
        const PanelConfirmer confirm;
        TLServiceHandler().performService(platform::SingleInstance::slideshowAction, {folder.path()});
        QVERIFY(QTest::qWaitFor([] { return TLSlideshow::slideshow() && TLSlideshow::slideshow()->finishedAnimation(); }, 30000));
        TLSlideshow *show = TLSlideshow::slideshow();
        const QString removed = QStringLiteral("Removed \"a odd.jpg\" from slideshow because it could not be opened.");
        if (listed) {
            // Wherever the order puts it, stepping once round the show opens every item.
            for (int step = 0; step < 2 && lastLogMessage() != removed; ++step) {
                show->nextItem();
                QTest::qWait(50);
            }
            QCOMPARE(lastLogMessage(), removed);
        }
        QStringList items;
        for (const TLSlideshowItemPtr &item : show->items())
            items << item->path();
        QCOMPARE(names(items), QStringList{QStringLiteral("b picture.png")});
        show->endSlideshow();
        QVERIFY(QTest::qWaitFor([] { return !TLSlideshow::slideshow(); }, 5000));
    }
}

void TLOddFileOpeningTest::everyOpenerRefusesAtOnce()
{
    QFETCH(Maker, make);
    QFETCH(QString, reason);
    QFETCH(bool, isFolder);
    QFETCH(bool, needsUnprivileged);
    QFETCH(bool, isRegular);
    if (needsUnprivileged && ::geteuid() == 0)
        QSKIP("root reads every file; the unprivileged run of this class covers it");

    for (const Opener &opener : openers()) {
        // A folder dropped or handed over goes to the Browse Folders panel, as it should.
        if ((isFolder && opener.takesFolders) || (isRegular && opener.listsFiles))
            continue;
        QTemporaryDir folder;
        const QString path = folder.filePath(opener.fileName);
        QVERIFY2(make(path), opener.name);
        const auto before = QFileInfo(path).size();
        TLLogPanelController::sharedInstance()->clear();

        Outcome outcome;
        {
            const HangWatch watch(QByteArray(opener.name) + " on " + QTest::currentDataTag());
            outcome = opener.open(path);
        }
        QVERIFY2(!outcome.opened, opener.name);
        const QString message = QStringLiteral("%1: %2").arg(QLatin1String(opener.name), outcome.message);
        QVERIFY2(!outcome.message.isEmpty(), qPrintable(message));
        if (!reason.isEmpty() && outcome.message != refusedDrop())
            QVERIFY2(outcome.message.contains(reason), qPrintable(message));
        // Nothing was written into what the user named (an empty catalog stays empty).
        QCOMPARE(QFileInfo(path).size(), before);
    }
}
