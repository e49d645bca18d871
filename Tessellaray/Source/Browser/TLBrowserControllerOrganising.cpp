// How a browser window edits the labels, ratings, keywords, notes and window states of its
// selected items. The edits change only the catalog, never the files; each is one undo step
// under its name, however many items it touches.

#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Browser/TLKeywordsMenuDelegate.h"
#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"

#include <QSet>

namespace {

const QString LabelKey = QStringLiteral("label");
const QString RatingKey = QStringLiteral("rating");
const QString NotesKey = QStringLiteral("notes");
const QString KeywordsKey = QStringLiteral("keywords");
const QString WindowStateKey = QStringLiteral("windowState");

QSet<platform::StoredObjectPtr> keywordObjectsOf(const TLBrowserItemPtr &item)
{
    const QList<platform::StoredObjectPtr> objects = item->objects(KeywordsKey);
    return QSet<platform::StoredObjectPtr>(objects.cbegin(), objects.cend());
}

} // namespace

void TLBrowserController::addOrganisingActions()
{
    // Labels and ratings come through the document window's own handlers, which these override.
    const std::pair<QString, void (TLBrowserController::*)(QObject *)> actions[] = {
        {TLBrowserAction::applyKeywordToSelection, &TLBrowserController::applyKeywordToSelection},
        {TLBrowserAction::setSelectionNotes, &TLBrowserController::setSelectionNotes},
        {TLBrowserAction::rotateRight, &TLBrowserController::rotateRight},
        {TLBrowserAction::rotateLeft, &TLBrowserController::rotateLeft},
        {TLBrowserAction::flipHorizontal, &TLBrowserController::flipHorizontal},
        {TLBrowserAction::flipVertical, &TLBrowserController::flipVertical},
        {TLBrowserAction::removeTransformations, &TLBrowserController::removeTransformations},
    };
    for (const auto &[action, handler] : actions)
        addActionHandler(action, [this, method = handler](QObject *sender) { (this->*method)(sender); });
}

TLBrowserController *TLBrowserController::mainBrowserController()
{
    const platform::Application *app = platform::Application::shared();
    const platform::Window *main = app ? app->mainWindow() : nullptr;
    return main ? qobject_cast<TLBrowserController *>(main->windowController()) : nullptr;
}

TLKeywordsMenuDelegate *TLBrowserController::keywordsMenuDelegate()
{
    if (!m_keywordsMenuDelegate) {
        m_keywordsMenuDelegate = new TLKeywordsMenuDelegate(this);
        m_keywordsMenuDelegate->setTarget(this);
    }
    return m_keywordsMenuDelegate;
}

// MARK: Summaries of the selection

TLCountedSet<int> TLBrowserController::selectionLabelsAndCount(quint32 *count) const
{
    const QList<TLBrowserItemPtr> selected = selectedItems();
    TLCountedSet<int> labels;
    for (const TLBrowserItemPtr &item : selected)
        labels.add(int(item->value(LabelKey).toLongLong()));
    if (count)
        *count = quint32(selected.size());
    return labels;
}

TLCountedSet<int> TLBrowserController::selectionRatingsAndCount(quint32 *count) const
{
    const QList<TLBrowserItemPtr> selected = selectedItems();
    TLCountedSet<int> ratings;
    for (const TLBrowserItemPtr &item : selected)
        ratings.add(int(item->rating()));
    if (count)
        *count = quint32(selected.size());
    return ratings;
}

TLCountedSet<QString> TLBrowserController::selectionKeywordsAndCount(quint32 *count) const
{
    const QList<TLBrowserItemPtr> selected = selectedItems();
    TLCountedSet<QString> keywords;
    for (const TLBrowserItemPtr &item : selected) {
        // An item counts once for a keyword, however often its store lists it.
        const QStringList arranged = item->arrangedKeywords();
        for (const QString &keyword : QSet<QString>(arranged.cbegin(), arranged.cend()))
            keywords.add(keyword);
    }
    if (count)
        *count = quint32(selected.size());
    return keywords;
}

QSet<QString> TLBrowserController::usedKeywords() const
{
    QSet<QString> used;
    for (const TLBrowserItemPtr &item : items()) {
        for (const QString &keyword : item->arrangedKeywords())
            used.insert(keyword);
    }
    return used;
}

// MARK: Edits

void TLBrowserController::finishEdit(const QString &actionName, const QList<TLBrowserItemPtr> &edited,
                                     EditTail tail)
{
    // An edit that changed nothing leaves no undo step, and must not rename the step before it.
    if (edited.isEmpty())
        return;
    if (platform::Document *shown = document()) {
        if (platform::UndoManager *manager = shown->undoManager())
            manager->setActionName(actionName);
    }
    if (tail == EditTail::KeywordEdit)
        platform::NotificationCenter::defaultCenter()->post(TLKeywordsChanged, this);
    reloadItems(edited);
    if (tail != EditTail::Plain)
        updateSearchResults();
}

void TLBrowserController::setFileLabel(QObject *sender)
{
    const int label = tagOfSender(sender);
    quint32 count = 0;
    const TLCountedSet<int> labels = selectionLabelsAndCount(&count);
    // Choosing the label every selected item has takes it away.
    const int chosen = labels.countForObject(label) == count ? 0 : label;
    QList<TLBrowserItemPtr> changed;
    for (const TLBrowserItemPtr &item : selectedItems()) {
        if (item->value(LabelKey).toLongLong() != chosen) {
            item->setValue(LabelKey, qint64(chosen));
            changed.append(item);
        }
    }
    finishEdit(tr("Set Label"), changed, EditTail::Plain);
}

void TLBrowserController::setFileRating(QObject *sender)
{
    const int rating = tagOfSender(sender);
    QList<TLBrowserItemPtr> changed;
    for (const TLBrowserItemPtr &item : selectedItems()) {
        if (item->value(RatingKey).toLongLong() != rating) {
            item->setValue(RatingKey, qint64(rating));
            changed.append(item);
        }
    }
    finishEdit(tr("Set Rating"), changed, EditTail::Plain);
}

void TLBrowserController::applyKeywordToSelection(QObject *sender)
{
    applyKeyword(TLKeywordsMenuDelegate::keywordOfItem(sender));
}

void TLBrowserController::applyKeyword(const QString &keyword)
{
    if (!hasSelection() || keyword.isEmpty()) {
        beep();
        return;
    }
    quint32 count = 0;
    const quint64 having = selectionKeywordsAndCount(&count).countForObject(keyword);
    if (having != 0 && having == count)
        unassignKeywords({keyword});
    else
        assignKeywords({keyword});
    updateSearchResults();
}

void TLBrowserController::assignKeywords(const QStringList &keywords)
{
    TLBrowserDocument *browser = browserDocument();
    const QList<TLBrowserItemPtr> selected = selectedItems();
    if (!browser || selected.isEmpty())
        return;
    QList<platform::StoredObjectPtr> objects;
    for (const QString &keyword : TLKeywordList::shared()->addKeywords(keywords)) {
        if (keyword.isEmpty())
            continue;
        if (platform::StoredObjectPtr object = browser->keywordObjectForKeyword(keyword, true);
            object && !objects.contains(object))
            objects.append(object);
    }
    if (objects.isEmpty())
        return;
    QList<TLBrowserItemPtr> changed;
    for (const TLBrowserItemPtr &item : selected) {
        const QSet<platform::StoredObjectPtr> has = keywordObjectsOf(item);
        bool added = false;
        for (const platform::StoredObjectPtr &object : std::as_const(objects)) {
            if (!has.contains(object)) {
                item->addObject(KeywordsKey, object);
                added = true;
            }
        }
        if (added)
            changed.append(item);
    }
    finishEdit(tr("Set Keywords"), changed, EditTail::KeywordEdit);
}

void TLBrowserController::unassignKeywords(const QStringList &keywords)
{
    TLBrowserDocument *browser = browserDocument();
    const QList<TLBrowserItemPtr> selected = selectedItems();
    if (!browser || selected.isEmpty())
        return;
    removeKeywordObjects(keywords, selected);
}

void TLBrowserController::unassignRemovedKeyword(const QString &keyword)
{
    const QList<TLBrowserItemPtr> all = items();
    if (!browserDocument() || all.isEmpty())
        return;
    removeKeywordObjects({keyword}, all);
}

void TLBrowserController::removeKeywordObjects(const QStringList &keywords,
                                               const QList<TLBrowserItemPtr> &from)
{
    TLBrowserDocument *browser = browserDocument();
    QSet<platform::StoredObjectPtr> objects;
    for (const QString &keyword : keywords) {
        // Only existing keywords: removing one never creates it.
        if (platform::StoredObjectPtr object = browser->keywordObjectForKeyword(keyword, false))
            objects.insert(object);
    }
    QList<TLBrowserItemPtr> changed;
    if (!objects.isEmpty()) {
        for (const TLBrowserItemPtr &item : from) {
            bool removed = false;
            for (const platform::StoredObjectPtr &object : keywordObjectsOf(item)) {
                if (objects.contains(object)) {
                    item->removeObject(KeywordsKey, object);
                    removed = true;
                }
            }
            if (removed)
                changed.append(item);
        }
    }
    finishEdit(tr("Set Keywords"), changed, EditTail::KeywordEdit);
}

void TLBrowserController::setSelectionNotes(QObject *)
{
    const QList<TLBrowserItemPtr> selected = selectedItems();
    if (selected.isEmpty())
        return;
    QSet<QString> notes;
    for (const TLBrowserItemPtr &item : selected) {
        // Items without notes count as having the empty text.
        notes.insert(item->notes().isNull() ? QString(QLatin1String("")) : item->notes());
        if (notes.size() > 1)
            break;
    }
    TLService<TLBrowserService>::shared().runBrowserItemInfoSheet(this, notes.size() == 1 ? *notes.cbegin() : QString());
}

void TLBrowserController::setNotes(const QString &notes, const QList<TLBrowserItemPtr> &forItems)
{
    QList<TLBrowserItemPtr> changed;
    for (const TLBrowserItemPtr &item : forItems) {
        const QVariant current = item->value(NotesKey);
        const bool hasNotes = current.isValid() && !current.isNull();
        if (notes.isNull() ? !hasNotes : (hasNotes && current.toString() == notes))
            continue;
        item->setValue(NotesKey, notes.isNull() ? QVariant() : QVariant(notes));
        changed.append(item);
    }
    finishEdit(tr("Set Notes"), changed, EditTail::RefreshSearch);
}

void TLBrowserController::setSelectionFilter(const std::shared_ptr<TLImageFilter> &filter)
{
    const bool restore = restoreWindowStates();
    const QByteArray serialized = filter ? filter->serializedData() : QByteArray();
    QList<TLBrowserItemPtr> changed;
    for (const TLBrowserItemPtr &item : selectedItems()) {
        // Only pictures take a filter; the states of other items stay as they are.
        if (item->supertype() != QLatin1String("Image"))
            continue;
        QVariantMap state = item->windowState();
        if (!serialized.isEmpty())
            state.insert(TLWindowStateFilterKey, serialized);
        else
            state.remove(TLWindowStateFilterKey);
        if (setWindowStateOfItem(item, state)) {
            item->syncThumbnailWithWindowState(restore);
            changed.append(item);
        }
    }
    // Every selected item is drawn again, pictures or not.
    finishEdit(tr("Apply Preset"), changed.isEmpty() ? changed : selectedItems(), EditTail::Plain);
}

void TLBrowserController::transformSelection(qint32 code)
{
    const bool restore = restoreWindowStates();
    QList<TLBrowserItemPtr> changed;
    for (const TLBrowserItemPtr &item : selectedItems()) {
        if (setWindowStateOfItem(item,
                                 TLWindowState::windowStateByApplyingTransform(code, item->windowState()))) {
            item->syncThumbnailWithWindowState(restore);
            changed.append(item);
        }
    }
    finishEdit(tr("Transform Items"), changed, EditTail::Plain);
}

bool TLBrowserController::setWindowStateOfItem(const TLBrowserItemPtr &item, const QVariantMap &state)
{
    // An empty state is stored as none; an unchanged one is not written again.
    const QVariant stored = item->value(WindowStateKey);
    const QVariant wanted = state.isEmpty() ? QVariant() : QVariant(state);
    if (stored.isValid() == wanted.isValid() && (!wanted.isValid() || stored.toMap() == state))
        return false;
    item->setValue(WindowStateKey, wanted);
    return true;
}

void TLBrowserController::rotateRight(QObject *)
{
    transformSelection(TLWindowState::RotateRight);
}

void TLBrowserController::rotateLeft(QObject *)
{
    transformSelection(TLWindowState::RotateLeft);
}

void TLBrowserController::flipHorizontal(QObject *)
{
    transformSelection(TLWindowState::FlipLeftToRight);
}

void TLBrowserController::flipVertical(QObject *)
{
    transformSelection(TLWindowState::FlipTopToBottom);
}

void TLBrowserController::removeTransformations(QObject *)
{
    transformSelection(TLWindowState::RemoveTransformations);
}
