/*
 * Supplies the chapter titles of a movie window and puts a delegate of this kind on the main menu.
 * The base class receives the action name and the shortcuts preference when it is built, and
 * itemTitles() gives it the titles.
 */
#include "Tessellaray/Source/Movie/TLChapterMenuDelegate.h"

#include "Platform/Menus/Menu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"

TLChapterMenuDelegate::TLChapterMenuDelegate(QObject *parent)
    : TLIndexedItemsMenuDelegate(TLMovieAction::setChapter, AutoShortcutsChapters, parent)
{
}

TLChapterMenuDelegate::~TLChapterMenuDelegate() = default;

QStringList TLChapterMenuDelegate::itemTitles(const platform::WindowController *mainController) const
{
    const auto *controller = qobject_cast<const TLMovieController *>(mainController);
    if (!controller)
        return {};
    QStringList titles;
    const QList<platform::MovieChapter> chapters = controller->tracks()->movieChapters();
    for (qsizetype index = 0; index < chapters.size(); ++index) {
        const QString &name = chapters[index].title;
        // An untitled chapter still takes a place, which keeps positions equal to chapter indexes:
        // "Intro", "", "End" become "Intro", "2", "End".
        titles.append(name.isEmpty() ? QString::number(index + 1) : name);
    }
    return titles;
}

void TLChapterMenuDelegate::installInMainMenu()
{
    if (platform::Menu *menu = menuToInstallIn(TLMovieAction::goToNextChapter))
        menu->setDelegate(new TLChapterMenuDelegate(menu));
}
