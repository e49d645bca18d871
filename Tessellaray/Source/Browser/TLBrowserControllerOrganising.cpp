// How a browser window reaches its organiser: the commands of the menus, the toolbar and the
// adjustments panel, the notes sheet and the keywords menus.

#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Application/Application.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"
#include "Tessellaray/Source/Browser/TLBrowserOrganiser.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Browser/TLKeywordsMenuDelegate.h"
#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLWindowState.h"

// Has to run before the commands below it in this file: setFileLabel(), setFileRating(),
// setSelectionFilter() and setSelectionNotes() use m_organiser without checking for null.
void TLBrowserController::addOrganisingActions()
{
    m_organiser = new TLBrowserOrganiser(*this, this);
    // The keywords panel and the other browser windows listen for the notification.
    connect(m_organiser, &TLBrowserOrganiser::keywordsChanged, this,
            [this] { platform::NotificationCenter::defaultCenter()->post(TLKeywordsChanged, this); });

    // Labels and ratings come through the document window's own handlers, which these override.
    addActionHandler(TLBrowserAction::applyKeywordToSelection, [this](QObject *sender) {
        m_organiser->applyKeyword(TLKeywordsMenuDelegate::keywordOfItem(sender));
    });
    addActionHandler(TLBrowserAction::setSelectionNotes, [this](QObject *sender) { setSelectionNotes(sender); });
    const std::pair<QString, qint32> transforms[] = {
        {TLBrowserAction::rotateRight, TLWindowState::RotateRight},
        {TLBrowserAction::rotateLeft, TLWindowState::RotateLeft},
        {TLBrowserAction::flipHorizontal, TLWindowState::FlipLeftToRight},
        {TLBrowserAction::flipVertical, TLWindowState::FlipTopToBottom},
        {TLBrowserAction::removeTransformations, TLWindowState::RemoveTransformations},
    };
    // The table is local and gone when a command arrives, so each handler keeps its own copy of
    // the code: the one for rotateLeft calls transformSelection() with RotateLeft.
    for (const auto &[action, transform] : transforms)
        addActionHandler(action, [this, code = transform](QObject *) { m_organiser->transformSelection(code); });
}

TLBrowserController *TLBrowserController::mainBrowserController()
{
    // Null at each step that fails: no application, no main window, or a main window whose
    // controller is of another kind, which qobject_cast turns into null.
    const platform::Application *app = platform::Application::shared();
    const platform::Window *main = app ? app->mainWindow() : nullptr;
    return main ? qobject_cast<TLBrowserController *>(main->windowController()) : nullptr;
}

TLKeywordsMenuDelegate *TLBrowserController::keywordsMenuDelegate()
{
    // Made at the first request and kept, so later callers share one delegate. Its target is this
    // window, where the handler of applyKeywordToSelection reads the keyword back from the chosen
    // item.
    if (!m_keywordsMenuDelegate) {
        m_keywordsMenuDelegate = new TLKeywordsMenuDelegate(this);
        m_keywordsMenuDelegate->setTarget(this);
    }
    return m_keywordsMenuDelegate;
}

// The sender's tag is the label itself: a sender tagged 3 leads to setLabel(3). Ratings work in
// the same way.
void TLBrowserController::setFileLabel(QObject *sender)
{
    m_organiser->setLabel(tagOfSender(sender));
}

void TLBrowserController::setFileRating(QObject *sender)
{
    m_organiser->setRating(tagOfSender(sender));
}

void TLBrowserController::setSelectionFilter(const std::shared_ptr<TLImageFilter> &filter)
{
    m_organiser->setSelectionFilter(filter);
}

void TLBrowserController::setSelectionNotes(QObject *)
{
    // With nothing selected there is nothing to annotate, so no sheet opens. Otherwise the sheet
    // starts out with the notes the organiser gathers from the selection.
    if (selectedItems().isEmpty())
        return;
    TLService<TLBrowserService>::shared().runBrowserItemInfoSheet(this, m_organiser->selectionNotes());
}
