// The movie window's side of its tracks and chapters: the bezel of a chapter reached, and
// chapters added to the movie.

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Movie/TLMovieChaptersPopover.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"

using platform::MovieChapter;

void TLMovieController::chapterReached(qint64 index)
{
    const QList<MovieChapter> list = m_tracks->movieChapters();
    if (index >= 0 && index < list.size() && !list.at(index).title.isEmpty() && isWindowLoaded())
        TLBezel::sharedInstance()->showWithString(list.at(index).title, window());
}

void TLMovieController::addChapter(QObject *)
{
    // Numbered across all windows, and counted even when the chapter cannot be added.
    static int chaptersAdded = 0;
    const QString name = QStringLiteral("New Chapter %1").arg(++chaptersAdded);
    TLMovieDocument *shown = movieDocument();
    const platform::MoviePlayer *player = movie();
    if (!shown || !shown->movie() || !player)
        return;
    QList<MovieChapter> list = shown->movie()->chapters();
    list.append(MovieChapter{name, TLMovieTracks::chapterStartAt(*shown->movie(), player->currentTime()), {}});
    platform::Error error;
    if (!shown->setChapters(list, &error)) {
        if (TLDocumentController *controller = TLDocumentController::sharedDocumentController())
            controller->presentError(error);
        return;
    }
    // The chapter pictures kept so far belong to the old list.
    m_chaptersPopover->forgetThumbnails();
    updateChapterList();
}

void TLMovieController::showChaptersPopover(QObject *sender)
{
    m_chaptersPopover->toggle(sender);
}
