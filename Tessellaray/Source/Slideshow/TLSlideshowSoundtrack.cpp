#include "Tessellaray/Source/Slideshow/TLSlideshowSoundtrack.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcSoundtrack, "tl.slideshow.soundtrack")

const QString TLSlideshowSoundtrack::bookmarkKey = QStringLiteral("bookmark");
const QString TLSlideshowSoundtrack::titleKey = QStringLiteral("title");

namespace {

// "Title – Artist" from the file's tags when it has both, else the file name without extension.
QString titleForFile(const QString &path, const platform::MovieAsset &asset)
{
    const QString name = QFileInfo(path).completeBaseName();
    const QVariantMap tags = asset.metadata();
    const QString title = tags.value(QStringLiteral("\u00A9nam")).toString();
    const QString artist = tags.value(QStringLiteral("\u00A9ART")).toString();
    if (title.isEmpty() || artist.isEmpty())
        return name;
    return QStringLiteral("%1 \u2013 %2").arg(title, artist);
}

} // namespace

TLSlideshowSoundtrack::TLSlideshowSoundtrack(TLSlideshow *slideshow) : m_slideshow(slideshow)
{
}

TLSlideshowSoundtrack::~TLSlideshowSoundtrack() = default;

void TLSlideshowSoundtrack::readFileAtPath(const QString &path, QObject *context, platform::MoviePlayer::Output output,
                                           const FileRead &read)
{
    // What cannot be played is said now, not when the slideshow comes to play it; the file
    // is read off the main thread, so a large or slow one holds nothing up meanwhile. The
    // answers come queued: the player has done telling its listeners when it is handed over
    // (or deleted).
    auto *player = new platform::MoviePlayer(output, context);
    QObject::connect(
        player, &platform::MoviePlayer::opened, context,
        [player, context, read] {
            QObject::disconnect(player, nullptr, context, nullptr);
            player->setParent(nullptr);
            read(std::unique_ptr<platform::MoviePlayer>(player));
        },
        Qt::QueuedConnection);
    QObject::connect(
        player, &platform::MoviePlayer::openFailed, context,
        [player, read](const platform::Error &error) {
            delete player;
            TLLogPanelController::sharedInstance()->addEntry(error.localizedDescription(), true);
            read(nullptr);
        },
        Qt::QueuedConnection);
    player->openInBackground(path);
}

bool TLSlideshowSoundtrack::addFileAtPath(const QString &path, const platform::MovieAsset &movie,
                                          QVariantList &soundtrackBookmarks)
{
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
    if (path.isEmpty() || bookmark.isNull())
        return false;
    for (qsizetype i = 0; i < soundtrackBookmarks.size(); ++i) {
        const QVariantMap entry = soundtrackBookmarks.at(i).toMap();
        if (!entry.contains(bookmarkKey))
            continue;
        if (TLBookmark::resolvedOrStoredBookmarkPath(entry.value(bookmarkKey).toByteArray()) == path) {
            soundtrackBookmarks.removeAt(i);
            break;
        }
    }
    soundtrackBookmarks.prepend(QVariantMap{{bookmarkKey, bookmark}, {titleKey, titleForFile(path, movie)}});
    while (soundtrackBookmarks.size() > maximumFiles)
        soundtrackBookmarks.removeLast();
    return true;
}

void TLSlideshowSoundtrack::addFileAtPath(const QString &path)
{
    // Dropping the reading under way drops its player, and with it its answer.
    delete m_adding;
    auto *reading = new QObject(this);
    m_adding = reading;
    readFileAtPath(path, reading, playerOutput(), [this, path, reading](std::unique_ptr<platform::MoviePlayer> player) {
        m_adding = nullptr;
        reading->deleteLater();
        if (!player)
            return;
        QVariantList list = m_slideshow->options().value(TLSlideshowOptions::soundtrackBookmarksKey).toList();
        if (!addFileAtPath(path, player->movie(), list))
            return;
        m_slideshow->options().setValue(TLSlideshowOptions::soundtrackBookmarksKey, list);
        m_slideshow->options().setValue(TLSlideshowOptions::soundtrackFileIndexKey, 0);
        takePlayer(std::move(player));
        Q_EMIT fileAdded();
    });
}

qint32 TLSlideshowSoundtrack::index() const
{
    return m_slideshow->options().intValue(TLSlideshowOptions::soundtrackFileIndexKey, 0);
}

void TLSlideshowSoundtrack::setIndex(qint32 index)
{
    m_slideshow->options().setValue(TLSlideshowOptions::soundtrackFileIndexKey, index);
    loadSoundtrackFileAtIndex(index);
}

bool TLSlideshowSoundtrack::on() const
{
    return index() != -1;
}

void TLSlideshowSoundtrack::loadSoundtrackFileAtIndex(qint32 index)
{
    const QVariantList list = m_slideshow->options().value(TLSlideshowOptions::soundtrackBookmarksKey).toList();
    if (index < 0 || index >= list.size()) {
        m_player.reset();
        return;
    }
    const QByteArray bookmark = list.at(index).toMap().value(bookmarkKey).toByteArray();
    const QUrl url = TLBookmark::resolvedBookmarkWithUI(bookmark, false);
    if (!url.isLocalFile()) {
        soundtrackFileFailedToLoadAtIndex(index);
        return;
    }
    // The file is read and loaded while the show goes on: a large or slow file must not hold
    // up its start. The player plays once it has the file, if the show has started by then.
    takePlayer(std::make_unique<platform::MoviePlayer>(playerOutput()));
    connect(m_player.get(), &platform::MoviePlayer::openFailed, this, [this, index](const platform::Error &error) {
        qCWarning(lcSoundtrack, "%s", qUtf8Printable(error.localizedDescription()));
        // The player is still telling its listeners; it goes once it has.
        m_player.release()->deleteLater();
        soundtrackFileFailedToLoadAtIndex(index);
    });
    m_player->openInBackground(url.toLocalFile());
}

platform::MoviePlayer::Output TLSlideshowSoundtrack::playerOutput()
{
    // Pictures nowhere; sound where the program plays sound (not under test).
    const platform::MoviePlayer::Output shown = TLMovieDocument::playerOutput();
    return shown == platform::MoviePlayer::Output::View || shown == platform::MoviePlayer::Output::SoftwareView
               ? platform::MoviePlayer::Output::View
               : platform::MoviePlayer::Output::None;
}

void TLSlideshowSoundtrack::takePlayer(std::unique_ptr<platform::MoviePlayer> player)
{
    m_player = std::move(player);
    m_player->setVolume(0.5);
    m_player->setLoops(true);
    connect(m_player.get(), &platform::MoviePlayer::opened, this, [this] { play(m_playing); });
    if (m_player->isOpen())
        play(m_playing);
}

void TLSlideshowSoundtrack::play(bool play)
{
    m_playing = play;
    if (!m_player || !m_player->isOpen())
        return;
    if (!play)
        m_player->pause();
    else if (m_slideshow->finishedPrep())
        m_player->play();
}

void TLSlideshowSoundtrack::removeFileAtIndex(qint32 index)
{
    QVariantList list = m_slideshow->options().value(TLSlideshowOptions::soundtrackBookmarksKey).toList();
    if (index < 0 || index >= list.size())
        return;
    list.removeAt(index);
    m_slideshow->options().setValue(TLSlideshowOptions::soundtrackBookmarksKey, list);
}

void TLSlideshowSoundtrack::soundtrackFileFailedToLoadAtIndex(qint32 index)
{
    setIndex(-1);
    platform::NotificationCenter::defaultCenter()->post(TLSoundtrackFileFailedToLoad, this,
                                                        {{QStringLiteral("index"), index}});
}
