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

bool TLSlideshowSoundtrack::addFileAtPath(const QString &path, QVariantList &soundtrackBookmarks)
{
    // What cannot be played is said now, not when the slideshow comes to play it; the movie
    // reader refuses what is no regular file without waiting on it.
    platform::Error error;
    const platform::MovieAsset asset = platform::MovieAsset::open(path, &error);
    if (asset.isNull()) {
        TLLogPanelController::sharedInstance()->addEntry(error.localizedDescription(), true);
        return false;
    }
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
    if (bookmark.isNull())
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
    soundtrackBookmarks.prepend(QVariantMap{{bookmarkKey, bookmark}, {titleKey, titleForFile(path, asset)}});
    while (soundtrackBookmarks.size() > maximumFiles)
        soundtrackBookmarks.removeLast();
    return true;
}

void TLSlideshowSoundtrack::addFileAtPath(const QString &path)
{
    QVariantList list = m_slideshow->options().value(TLSlideshowOptions::soundtrackBookmarksKey).toList();
    if (!addFileAtPath(path, list))
        return;
    m_slideshow->options().setValue(TLSlideshowOptions::soundtrackBookmarksKey, list);
    setIndex(0);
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
    // Pictures nowhere; sound where the program plays sound (not under test).
    const platform::MoviePlayer::Output shown = TLMovieDocument::playerOutput();
    const platform::MoviePlayer::Output output =
        shown == platform::MoviePlayer::Output::View || shown == platform::MoviePlayer::Output::SoftwareView
            ? platform::MoviePlayer::Output::View
            : platform::MoviePlayer::Output::None;
    // The file is read and loaded while the show goes on: a large or slow file must not hold
    // up its start. The player plays once it has the file, if the show has started by then.
    m_player = std::make_unique<platform::MoviePlayer>(output);
    m_player->setVolume(0.5);
    m_player->setLoops(true);
    connect(m_player.get(), &platform::MoviePlayer::opened, this, [this] {
        if (m_playing && m_slideshow->finishedPrep())
            m_player->play();
    });
    connect(m_player.get(), &platform::MoviePlayer::openFailed, this, [this, index](const platform::Error &error) {
        qCWarning(lcSoundtrack, "%s", qUtf8Printable(error.localizedDescription()));
        // The player is still telling its listeners; it goes once it has.
        m_player.release()->deleteLater();
        soundtrackFileFailedToLoadAtIndex(index);
    });
    m_player->openInBackground(url.toLocalFile());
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
