/*
 * Fills the part of a thumbnail cell beside its picture with rows of metadata, and carries those
 * rows over as the cell goes from object to object. A rebuild empties the stack into a table by
 * kind, gives matching rows their new providers, makes the missing ones, puts them back in the
 * fixed order and discards the rest. The stack itself is what holds the rows between rebuilds; the
 * list of controllers only mirrors it and may be cleared on its own. One rectangle calculation
 * places the stack, both when the widget is resized and after a rebuild.
 */
#include "Tessellaray/Source/Metadata/TLThumbnailMetadataItem.h"

#include "Platform/CollectionView/StackLayout.h"
#include "Tessellaray/Source/Metadata/TLMetadataTextField.h"
#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLMetadataViews.h"
#include "Tessellaray/Source/Metadata/TLThumbnailProviding.h"

#include <QHash>
#include <QResizeEvent>
#include <QWidget>

namespace {

// Keeps the stack at the cell's metadata part whenever the grid moves or sizes the cell's
// widget.
class MetadataCellView : public QWidget
{
public:
    explicit MetadataCellView(const TLThumbnailMetadataItem &item) : m_item(item)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    void setStack(QWidget *stack) { m_stack = stack; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (m_stack)
            m_stack->setGeometry(m_item.stackRect(rect()));
    }

private:
    // The item deletes this widget in its destructor, or the grid's viewport deletes it earlier,
    // so the reference does not outlive the item.
    const TLThumbnailMetadataItem &m_item;
    QWidget *m_stack = nullptr;
};

} // namespace

// Stack order and priority are separate: "Keywords" stands last but has the second highest
// priority (920), so in a short cell it outlasts "Notes" (820) just above it.
const QList<TLThumbnailMetadataItem::Row> &TLThumbnailMetadataItem::rowList()
{
    static const QList<Row> rows = {{QStringLiteral("BrowserItem"), 1000}, {QStringLiteral("Camera"), 900},
                                    {QStringLiteral("AV"), 880},           {QStringLiteral("Location"), 860},
                                    {QStringLiteral("Textual"), 840},      {QStringLiteral("Notes"), 820},
                                    {QStringLiteral("Keywords"), 920}};
    return rows;
}

TLThumbnailMetadataItem::TLThumbnailMetadataItem()
{
    auto *container = new MetadataCellView(*this);
    m_stackHost = new QWidget(container);
    m_stackHost->setObjectName(QStringLiteral("metadataStack"));
    m_stackView = new platform::StackLayout(Qt::Vertical, m_stackHost);
    m_stackView->setSpacing(6);
    // The cell decides the stack's size; rows that do not fit give way instead.
    m_stackView->setSizeConstraint(QLayout::SetNoConstraint);
    container->setStack(m_stackHost);
    m_container = container;
}

TLThumbnailMetadataItem::~TLThumbnailMetadataItem()
{
    // Takes the host, its layout and the rows along as children. If the viewport has already
    // deleted the widget the pointer is null and nothing happens.
    delete m_container.data();
}

QWidget *TLThumbnailMetadataItem::view() const
{
    return m_container.data();
}

QList<TLMetadataViewController *> TLThumbnailMetadataItem::viewControllers() const
{
    QList<TLMetadataViewController *> controllers;
    for (const QPointer<TLMetadataViewController> &controller : m_viewControllers) {
        // A row deleted along with the cell's widget leaves a null entry here, which is skipped.
        if (controller)
            controllers.append(controller);
    }
    return controllers;
}

QRect TLThumbnailMetadataItem::thumbnailRect(const QRect &frame) const
{
    return TLThumbnailImageItem::thumbnailRect(frame.adjusted(0, 0, -(stackWidth + margin), 0));
}

QRect TLThumbnailMetadataItem::stackRect(const QRect &frame) const
{
    // QRect::right() is the last column inside the rectangle, hence the + 1. A cell 600 wide and
    // 200 high at (0, 0) gives x = 599 + 1 - 10 - 290 = 300 and a height of 180; thumbnailRect
    // narrows the same cell to columns 0 to 299, so the two parts do not overlap.
    return QRect(frame.right() + 1 - margin - stackWidth, frame.top() + margin, stackWidth,
                 std::max(0, frame.height() - 2 * margin));
}

QHash<QString, TLMetadataViewController *> TLThumbnailMetadataItem::takeRows()
{
    QHash<QString, TLMetadataViewController *> rows;
    while (QLayoutItem *item = m_stackView->takeAt(0)) {
        TLMetadataViewController *controller = TLMetadataViews::controllerOf(item->widget());
        // The key is the kind of the provider the row still holds, so this has to run before any
        // row is given a new one. A row without a provider, or a second row of the same kind, is
        // discarded.
        if (controller && controller->representedObject() && !rows.contains(controller->representedObject()->kind()))
            rows.insert(controller->representedObject()->kind(), controller);
        else if (QWidget *widget = item->widget())
            discardRow(widget);
        // Frees only the layout's item; the row's widget remains a child of the host.
        delete item;
    }
    m_viewControllers.clear();
    return rows;
}

void TLThumbnailMetadataItem::discardRow(QWidget *row)
{
    // Deletion waits for the event loop, and until then a visible row would stay on screen outside
    // the layout.
    row->hide();
    row->deleteLater();
}

void TLThumbnailMetadataItem::resetConnections()
{
    TLThumbnailImageItem::resetConnections();
    TLThumbnailProviding *object = representedObject();
    // Once the widget is gone, the plain pointers to the host and the stack dangle, so nothing
    // below may run. Without an object the rows stay as they are.
    if (!object || !m_container)
        return;
    const TLMetadataProviders providers = object->metadataProviders();
    // A row of a kind the new object offers too is given the new provider rather than made
    // again: making the views of a row costs far more than filling them, and a scrolled grid
    // gives its cells new objects on almost every frame.
    QHash<QString, TLMetadataViewController *> previous = takeRows();
    const TLMetadataKinds &kinds = TLMetadataViews::kinds();
    for (const Row &row : rowList()) {
        const std::shared_ptr<const TLMetadataProvider> provider = providers.value(row.kind);
        if (!provider)
            continue;
        // Taking the row out of the table leaves there just the rows the new object has no use
        // for, which are discarded after the loop.
        TLMetadataViewController *controller = previous.take(row.kind);
        if (controller)
            controller->setRepresentedObject(provider);
        else
            controller = TLMetadataViews::controllerOf(kinds.viewForProvider(provider, m_stackHost));
        if (!controller)
            continue;
        makeTextFieldsUnselectable(
            controller->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        // Rows take the stack's whole width.
        m_stackView->addWidget(controller, row.visibilityPriority);
        // A widget made under a parent that is already visible starts hidden.
        controller->show();
        m_viewControllers.append(controller);
    }
    for (TLMetadataViewController *unused : std::as_const(previous))
        discardRow(unused);
    // A new object does not by itself resize the widget, so no resize event would place the stack;
    // activating the layout then arranges the rows at once.
    m_stackHost->setGeometry(stackRect(m_container->rect()));
    m_stackView->activate();
}

void TLThumbnailMetadataItem::prepareForReuse()
{
    // takeRows reads the stack and not the list, so the rows are still found and reused after the
    // list is cleared.
    TLThumbnailImageItem::prepareForReuse();
    // The rows stay until the next object rebuilds them; the cell lets go of their views.
    m_viewControllers.clear();
}

void TLThumbnailMetadataItem::makeTextFieldsUnselectable(const QList<QWidget *> &views)
{
    for (QWidget *view : views) {
        // The search goes down one level at a time and stops at a text field, whose own children
        // are left alone.
        if (auto *field = qobject_cast<TLMetadataTextField *>(view)) {
            field->setSelectable(false);
            continue;
        }
        const QList<QWidget *> subviews =
            view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (!subviews.isEmpty())
            makeTextFieldsUnselectable(subviews);
    }
}
