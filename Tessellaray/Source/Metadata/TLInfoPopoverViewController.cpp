/*
 * Turns the providers of one metadata source into a column of rows, one per kind present, some
 * with an icon beside them. reloadMetadataProviders() fetches the providers; layoutSublayers()
 * walks the row table, creates or drops rows and records a constraint for each placed one;
 * applyConstraints() does the arithmetic, either to place the rows or just to measure them. Label
 * and rating actions travel the other way, from the file row through this widget to the responder
 * behind the source. A source set with setMetadataSource() needs a reload before its rows appear.
 */
#include "Tessellaray/Source/Metadata/TLInfoPopoverViewController.h"

#include "Platform/CollectionView/Popover.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Metadata/TLFileMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLFileMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLInfoPopoverDelegate.h"
#include "Tessellaray/Source/Metadata/TLLocationMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLMetadataViews.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

const QString fileKind = QStringLiteral("File");
const QString locationKind = QStringLiteral("Location");
const QString locationIconName = QStringLiteral("locationIcon");
constexpr int iconSide = 16;

// The desktop theme's icon, or a plain disc where the theme has none.
QPixmap iconPixmap(const QString &themeName, const QColor &color)
{
    const QIcon themed = QIcon::fromTheme(themeName);
    if (!themed.isNull())
        return themed.pixmap(iconSide, iconSide);
    QPixmap pixmap(iconSide, iconSide);
    // A new pixmap has undefined pixels, so it is cleared first. The disc is 16 - 6 = 10 wide,
    // with 3 left free on each side.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(3, 3, iconSide - 6, iconSide - 6));
    return pixmap;
}

} // namespace

const QString TLInfoPopoverViewController::openLocationAction = QStringLiteral("openLocation:");

// The order here is the order on screen, and a kind that is not listed gets no row. Trailing
// values are negative because they count back from the right edge. Icon names must match those
// registered in makeIcons().
const QList<TLInfoPopoverViewController::RowSpec> &TLInfoPopoverViewController::rowTable()
{
    static const QList<RowSpec> table = {
        {QStringLiteral("File"), 20, -20, 20, QString(), 20, 0},
        {QStringLiteral("SlideshowItem"), 20, -20, 20, QString(), 20, 0},
        {QStringLiteral("BrowserSelection"), 50, -20, 10, QStringLiteral("browserSelectionIcon"), 20, 0},
        {QStringLiteral("BrowserItem"), 50, -20, 10, QStringLiteral("browserItemIcon"), 20, 0},
        {QStringLiteral("Camera"), 50, -20, 10, QStringLiteral("cameraIcon"), 20, 0},
        {QStringLiteral("AV"), 50, -20, 10, QStringLiteral("avIcon"), 20, 1},
        {QStringLiteral("Location"), 50, -20, 10, QStringLiteral("locationIcon"), 14, -1},
        {QStringLiteral("Textual"), 50, -20, 10, QStringLiteral("textualIcon"), 20, 1},
        {QStringLiteral("Notes"), 50, -20, 10, QStringLiteral("notesIcon"), 20, -3},
        {QStringLiteral("Keywords"), 50, -20, 10, QString(), 20, 0},
    };
    return table;
}

TLInfoPopoverViewController::TLInfoPopoverViewController(TLMetadataSource *source, QObject *actionResponder,
                                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("InfoPopoverView"));
    // The icons must exist before the first layout, which looks them up by name.
    makeIcons();
    addActionHandler(TLAction::setFileLabel, [this](QObject *sender) { setFileLabel(sender); });
    addActionHandler(TLAction::setFileRating, [this](QObject *sender) { setFileRating(sender); });
    addActionHandler(openLocationAction, [this](QObject *sender) { openLocation(sender); });
    setMetadataSource(source, actionResponder);
    // The view is ready at once: the first providers come now.
    reloadMetadataProviders();
}

TLInfoPopoverViewController::~TLInfoPopoverViewController()
{
    // The adopted source is a member and still alive in this body, so it can be resigned before it
    // is destroyed.
    if (TLMetadataSource *source = liveSource())
        source->resignMetadataSource(this);
}

void TLInfoPopoverViewController::makeIcons()
{
    const QList<std::pair<QString, QString>> images = {
        {QStringLiteral("browserSelectionIcon"), QStringLiteral("edit-select-all")},
        {QStringLiteral("browserItemIcon"), QStringLiteral("image-x-generic")},
        {QStringLiteral("cameraIcon"), QStringLiteral("camera-photo")},
        {QStringLiteral("avIcon"), QStringLiteral("video-x-generic")},
        {QStringLiteral("textualIcon"), QStringLiteral("text-x-generic")},
        {QStringLiteral("notesIcon"), QStringLiteral("accessories-text-editor")}};
    // Only the fallback disc uses the tint; a themed icon keeps its own colours.
    const QColor tint = palette().color(QPalette::PlaceholderText);
    for (const auto &[name, themeName] : images) {
        auto *icon = new QLabel(this);
        icon->setObjectName(name);
        icon->setPixmap(iconPixmap(themeName, tint));
        icon->setFixedSize(iconSide, iconSide);
        icon->hide();
        m_icons.insert(name, icon);
    }
    // The location's icon is a button: it shows the place on a map.
    auto *location = new QToolButton(this);
    location->setObjectName(locationIconName);
    location->setAccessibleName(tr("Show on Map"));
    location->setToolTip(tr("Show on Map"));
    location->setAutoRaise(true);
    location->setIcon(QIcon(iconPixmap(QStringLiteral("mark-location"), tint)));
    // The button is 28 wide and sits at 14, so its centre is at 28, the same as that of a 16 wide
    // icon at 20.
    location->setFixedSize(iconSide + 12, iconSide + 6);
    location->hide();
    connect(location, &QToolButton::clicked, this, [this, location] { openLocation(location); });
    m_icons.insert(locationIconName, location);
    m_locationIcon = location;
}

QWidget *TLInfoPopoverViewController::iconForKind(const QString &kind) const
{
    for (const RowSpec &spec : rowTable()) {
        if (spec.kind == kind)
            return m_icons.value(spec.icon);
    }
    return nullptr;
}

// The flag tells a source that never had a responder, which stays valid, from one whose responder
// was deleted and cleared the QPointer. In the second case the stored pointer must not be used.
TLMetadataSource *TLInfoPopoverViewController::liveSource() const
{
    return m_boundToResponder && !m_actionResponder ? nullptr : m_metadataSource;
}

void TLInfoPopoverViewController::setMetadataSource(TLMetadataSource *source, QObject *actionResponder)
{
    // The old source is resigned before any field changes, because liveSource() judges it by the
    // old responder.
    if (TLMetadataSource *old = liveSource())
        old->resignMetadataSource(this);
    m_metadataProviders.clear();
    m_metadataSource = source;
    m_actionResponder = actionResponder;
    m_boundToResponder = actionResponder != nullptr;
    // An adapter kept for the old source is freed only after it was resigned; setting the same
    // source again keeps it.
    if (m_ownedSource.get() != source)
        m_ownedSource.reset();
    if (source)
        source->becomeMetadataSource(this);
}

void TLInfoPopoverViewController::adoptMetadataSource(std::unique_ptr<TLMetadataSource> source,
                                                      QObject *actionResponder)
{
    TLMetadataSource *shown = source.get();
    setMetadataSource(shown, actionResponder);
    // Ownership moves last. Assigning it earlier would destroy a previously adopted source before
    // setMetadataSource() could resign it.
    m_ownedSource = std::move(source);
    reloadMetadataProviders();
}

void TLInfoPopoverViewController::reloadMetadataProviders()
{
    const TLMetadataSource *source = liveSource();
    m_metadataProviders = source ? source->metadataProviders() : TLMetadataProviders();
    // Rows whose kind is gone receive a null provider here, just before layoutSublayers() removes
    // them.
    for (auto it = m_metadataViewControllers.cbegin(); it != m_metadataViewControllers.cend(); ++it)
        it.value()->setRepresentedObject(m_metadataProviders.value(it.key()));
    layoutSublayers();
}

// Rebuilds the constraints from nothing but reuses the rows that stay. It walks the table rather
// than the map of rows, so rows can be removed from the map on the way.
void TLInfoPopoverViewController::layoutSublayers()
{
    m_calculatedConstraints.clear();
    m_closingConstraint = false;
    const TLMetadataKinds &kinds = TLMetadataViews::kinds();
    for (const RowSpec &spec : rowTable()) {
        const std::shared_ptr<const TLMetadataProvider> provider = m_metadataProviders.value(spec.kind);
        TLMetadataViewController *controller = m_metadataViewControllers.value(spec.kind);
        QWidget *icon = m_icons.value(spec.icon);
        if (!provider) {
            // A kind that is gone takes its row and icon along.
            if (controller) {
                if (icon)
                    icon->hide();
                m_metadataViewControllers.remove(spec.kind);
                controller->hide();
                // Deletion is deferred, so that a call still running inside the row can finish.
                controller->deleteLater();
            }
            continue;
        }
        if (controller) {
            controller->setRepresentedObject(provider);
        } else {
            controller = TLMetadataViews::controllerOf(kinds.viewForProvider(provider, this));
            // A provider for which no view controller comes back gets no row and no constraint,
            // and the next row moves up.
            if (!controller)
                continue;
            controller->show();
            if (icon)
                icon->show();
            m_metadataViewControllers.insert(spec.kind, controller);
        }
        // The list is still empty for the first row placed, whichever kind that is, and that row
        // is measured from the content's top.
        m_calculatedConstraints.append({spec.kind, spec.leading, spec.trailing, spec.top,
                                        m_calculatedConstraints.isEmpty(), icon, spec.iconLeading,
                                        spec.iconTop});
        // The file row's label and rating menus need this widget as target, or their actions would
        // not reach forwardToSource().
        if (spec.kind == fileKind) {
            if (auto *file = qobject_cast<TLFileMetadataViewController *>(controller))
                file->setActionTarget(this);
        }
    }
    // Only a placed row can hold the content's bottom: without one there is nothing to tie it
    // to.
    m_closingConstraint = !m_calculatedConstraints.isEmpty();
    updateGeometry();
    // The popover that holds this content takes the rows' size.
    if (auto *popover = qobject_cast<platform::Popover *>(parentWidget()))
        popover->setContentSize(sizeHint());
    // Placed again even if the size stays the same, since no resize event would then come.
    applyConstraints(width(), true);
}

// Stacks the rows from the top, each below the one before, and with `place` false only measures.
// At width 300 a File row is 300 - 20 - 20 = 260 wide at top 20; if it is 60 high, a Camera row
// follows at 60 + 20 + 10 = 90, 230 wide. If that is 40 high, the content takes 130 + 20 = 150.
int TLInfoPopoverViewController::applyConstraints(int width, bool place) const
{
    int bottom = 0;
    for (const Constraint &constraint : m_calculatedConstraints) {
        TLMetadataViewController *row = m_metadataViewControllers.value(constraint.kind);
        if (!row)
            continue;
        // A content narrower than the insets gives a width of 0, not a negative one.
        const int rowWidth = std::max(0, width + constraint.trailing - constraint.leading);
        const int top = (constraint.fromContentTop ? 0 : bottom) + constraint.top;
        const int height = row->heightForWidth(rowWidth);
        if (place) {
            row->setGeometry(constraint.leading, top, rowWidth, height);
            if (constraint.icon) {
                // The minimum size counts too, so the fixed size given in makeIcons() is the least
                // an icon gets.
                const QSize iconSize = constraint.icon->sizeHint().expandedTo(constraint.icon->minimumSize());
                constraint.icon->setGeometry(constraint.iconLeading, top + constraint.iconTop,
                                             iconSize.width(), iconSize.height());
            }
        }
        bottom = top + height;
    }
    // Without a placed row the height is 0, with no bottom inset.
    return m_closingConstraint ? bottom + bottomInset : 0;
}

int TLInfoPopoverViewController::heightForWidth(int width) const
{
    return applyConstraints(width, false);
}

QSize TLInfoPopoverViewController::sizeHint() const
{
    // As wide as the widest row wants to be with its insets.
    int width = 0;
    // Subtracting the negative trailing value adds it: a Camera row that wants 200 asks for 50 +
    // 20 + 200 = 270.
    for (const Constraint &constraint : m_calculatedConstraints) {
        if (const TLMetadataViewController *row = m_metadataViewControllers.value(constraint.kind))
            width = std::max(width, constraint.leading - constraint.trailing + row->sizeHint().width());
    }
    return QSize(width, heightForWidth(width));
}

void TLInfoPopoverViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyConstraints(width(), true);
}

// Sets the check mark of the label and rating items from the current file provider; other actions
// go to the base class. A file can have several labels, so the tag is looked up among them, while
// the rating has to equal the tag. Without a file provider the item is unchecked but still valid.
bool TLInfoPopoverViewController::validateMenuItem(platform::MenuItem *item)
{
    const QString action = item->actionName();
    if (action != TLAction::setFileLabel && action != TLAction::setFileRating)
        return platform::Responder::validateMenuItem(item);
    const auto file =
        std::dynamic_pointer_cast<const TLFileMetadataProvider>(m_metadataProviders.value(fileKind));
    bool checked = false;
    if (file && action == TLAction::setFileLabel)
        checked = file->labels().contains(item->tag());
    else if (file)
        checked = item->tag() == file->rating();
    item->setState(checked ? platform::MenuItem::State::On : platform::MenuItem::State::Off);
    return true;
}

// Does nothing if the responder is null or deleted, is not a platform::Responder or does not know
// the action.
void TLInfoPopoverViewController::forwardToSource(const QString &action, QObject *sender)
{
    // The window changes the file and reports it, which brings this popover a reload.
    if (auto *responder = dynamic_cast<platform::Responder *>(m_actionResponder.data());
        responder && responder->respondsToAction(action))
        responder->performAction(action, sender);
}

void TLInfoPopoverViewController::setFileLabel(QObject *sender)
{
    forwardToSource(TLAction::setFileLabel, sender);
}

void TLInfoPopoverViewController::setFileRating(QObject *sender)
{
    forwardToSource(TLAction::setFileRating, sender);
}

void TLInfoPopoverViewController::openLocation(QObject *)
{
    // Both the icon's click and the openLocation action end here; without a location provider
    // nothing opens.
    const auto location =
        std::dynamic_pointer_cast<const TLLocationMetadataProvider>(m_metadataProviders.value(locationKind));
    if (location)
        location->openLocationURL();
}

void TLInfoPopoverViewController::popoverWillClose()
{
    // The delegate is not owned and may be null. Whoever sets it has to keep it alive for as long
    // as the popover can still report its closing.
    if (m_delegate)
        m_delegate->infoPopoverWillClose();
}

void TLInfoPopoverViewController::popoverDidClose()
{
    if (m_delegate)
        m_delegate->infoPopoverDidClose();
}
