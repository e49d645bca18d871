/*
 * Rebuilds a menu of sound and subtitle tracks from nothing on every update. menuNeedsUpdate()
 * empties the menu, settles which movie controller to read, then appends the items, each tagged
 * with the id that its action's receiver reads back. The delegate keeps no track list of its own,
 * only a guarded pointer to its target, so a change of tracks or of main window shows at the next
 * update. installInMainMenu() attaches a delegate without a target.
 */
#include "Tessellaray/Source/Movie/TLTrackMenuDelegate.h"

#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"

#include <QFont>
#include <QLocale>

namespace {

// Without an action and disabled, the item serves as a caption that cannot be chosen.
platform::MenuItem *headerItem(const QString &title, platform::Menu *menu)
{
    auto *item = new platform::MenuItem(title + QLatin1Char(':'), QString(), menu);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    item->setEnabled(false);
    return item;
}

platform::MenuItem *trackItem(const QString &title, const QString &action, int tag, QObject *target,
                              platform::Menu *menu)
{
    auto *item = new platform::MenuItem(title, action, menu);
    item->setTag(tag);
    item->setTarget(target);
    return item;
}

// The English name of an ISO 639 language code ("fre", "fr"); empty for none or an unknown one.
QString languageName(const QString &code)
{
    if (code.isEmpty())
        return {};
    // Qt answers AnyLanguage for a code it does not know, which counts here as no language.
    const QLocale::Language language = QLocale::codeToLanguage(code);
    return language == QLocale::AnyLanguage ? QString() : QLocale::languageToString(language);
}

// The track's own title, else its number.
QString displayName(const platform::PlayerTrack &track)
{
    return track.title.isEmpty() ? TLTrackMenuDelegate::tr("Track %1").arg(track.id) : track.title;
}

} // namespace

TLTrackMenuDelegate::TLTrackMenuDelegate(QObject *parent) : QObject(parent) {}

TLTrackMenuDelegate::~TLTrackMenuDelegate() = default;

// A track with id 2, language "fre" and no title gives "French (Track 2)"; without the language it
// gives "Track 2". Both values go into one arg() call, so a "%1" inside a movie's own track title
// is not replaced.
QString TLTrackMenuDelegate::titleForTrack(const platform::PlayerTrack &track)
{
    const QString language = languageName(track.language);
    return language.isEmpty() ? displayName(track) : QStringLiteral("%1 (%2)").arg(language, displayName(track));
}

void TLTrackMenuDelegate::menuNeedsUpdate(platform::Menu *menu)
{
    if (!menu)
        return;
    // Taking the last item each time leaves the indexes of the others unchanged.
    while (menu->numberOfItems() > 0)
        menu->removeItemAtIndex(menu->numberOfItems() - 1);

    // The pointer reads null once the target is destroyed. A null target, or one that is no movie
    // controller, makes the list come from the main window, while the items still get m_target as
    // it is.
    const TLMovieController *controller = qobject_cast<const TLMovieController *>(m_target.data());
    if (!controller) {
        // With no application, main window or movie controller, the menu is still built, with just
        // "None" under each header.
        const platform::Application *app = platform::Application::shared();
        const platform::Window *main = app ? app->mainWindow() : nullptr;
        controller = qobject_cast<const TLMovieController *>(main ? main->windowController() : nullptr);
    }

    menu->addItem(headerItem(tr("Audio"), menu));
    const QList<platform::PlayerTrack> sound = controller ? controller->tracks()->audioTracks() : QList<platform::PlayerTrack>();
    for (const platform::PlayerTrack &track : sound)
        menu->addItem(
            trackItem(titleForTrack(track), TLMovieAction::setAudioTrack, track.id, m_target, menu));
    if (sound.isEmpty())
        menu->addItem(trackItem(tr("None"), TLMovieAction::setAudioTrack, 0, nullptr, menu));

    menu->addItem(platform::MenuItem::separatorItem(menu));
    menu->addItem(headerItem(tr("Subtitles"), menu));
    menu->addItem(trackItem(tr("None"), TLMovieAction::setSubtitle, 0, m_target, menu));
    if (controller) {
        for (const platform::PlayerTrack &track : controller->tracks()->subtitles()) {
            // Unlike sound tracks, a subtitle track with a known language shows that alone: "fre"
            // with the title "Forced" reads "French".
            const QString language = languageName(track.language);
            menu->addItem(trackItem(language.isEmpty() ? displayName(track) : language,
                                    TLMovieAction::setSubtitle, track.id, m_target, menu));
        }
    }
}

void TLTrackMenuDelegate::installInMainMenu()
{
    // The lookup also hands back the menu holding the item. A menu that has a delegate already is
    // left as it is, so calling this again adds no second one.
    platform::Menu *menu = nullptr;
    if (TLMenu::indexOfItemWithAction(TLMovieAction::setAudioTrack, menu) < 0 || !menu || menu->delegate())
        return;
    // The menu is the delegate's parent and deletes it.
    menu->setDelegate(new TLTrackMenuDelegate(menu));
}
