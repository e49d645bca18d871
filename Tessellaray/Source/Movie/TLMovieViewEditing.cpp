// The Edit menu of a movie window, answered by the view as the window's first responder and
// carried out by its editor.
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieViewDelegate.h"

// The editor gets callbacks instead of pointers, so it looks up the document, the movie and the
// delegate afresh on each call and needs no new wiring when the window controller swaps the
// player. validateMenuItem() uses m_editor without a check, so this must have run before the first
// menu validation.
void TLMovieView::addEditActions()
{
    m_editor = new TLMovieEditor(
        [this] { return movieDocument(); }, [this] { return m_movie.data(); },
        [this](const platform::MediaTime &time) {
            // Without a delegate the answer is a null image, the same as for a time that has no
            // frame.
            return m_delegate ? m_delegate->frameImageAdjustedForAspectRatioAtTime(time) : QImage();
        },
        this);
    connect(m_editor, &TLMovieEditor::edited, this, &TLMovieView::performedEdit);
    addActionHandler(TLMovieAction::copy, [this](QObject *) { m_editor->copy(); });
    addActionHandler(TLMovieAction::cut, [this](QObject *) { m_editor->cut(); });
    addActionHandler(TLMovieAction::paste, [this](QObject *) { m_editor->paste(); });
    addActionHandler(TLMovieAction::deleteSelection, [this](QObject *) { m_editor->deleteSelection(); });
    addActionHandler(TLMovieAction::replace, [this](QObject *) { m_editor->replace(); });
    addActionHandler(TLMovieAction::trim, [this](QObject *) { m_editor->trim(); });
    addActionHandler(TLMovieAction::selectAll, [this](QObject *sender) { selectAll(sender); });
    addActionHandler(TLMovieAction::selectNone, [this](QObject *sender) { selectNone(sender); });
}

// Looked up on each call rather than stored. A view outside a movie window, without a controller,
// or with a document of another class gets null.
TLMovieDocument *TLMovieView::movieDocument() const
{
    const auto *shown = qobject_cast<const platform::Window *>(window());
    platform::WindowController *controller = shown ? shown->windowController() : nullptr;
    return controller ? qobject_cast<TLMovieDocument *>(controller->document()) : nullptr;
}

void TLMovieView::performedEdit()
{
    // Judges by the document's movie, not by m_movie. The flag has to be set before
    // updateMovieLayer(), which shows or hides the layer by it, and the notification goes last so
    // that observers find the layer already up to date.
    const TLMovieDocument *shown = movieDocument();
    m_movieHasPictures = shown && shown->movie() && shown->movie()->hasDuration();
    updateMovieLayer();
    platform::NotificationCenter::defaultCenter()->post(TLMovieWasEdited, this);
}

bool TLMovieView::validateMenuItem(platform::MenuItem *item)
{
    if (!item)
        return false;
    // The two selection commands are the view's own and are decided here; any other action name is
    // left to the editor.
    const QString action = item->actionName();
    if (action == TLMovieAction::selectAll)
        return m_editor->hasLength();
    if (action == TLMovieAction::selectNone)
        return hasSelection();
    return m_editor->canPerform(action);
}
