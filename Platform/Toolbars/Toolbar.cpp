/*
 * Holds a toolbar's items and display settings apart from any window, and mirrors them into a
 * QToolBar once attachToWindow() has made one. The item list and the bar keep the same order.
 * Changes of display mode, size mode or visibility run through keepingContentSize(), which
 * measures the bar before and after and resizes the window by the difference. The settings can be
 * changed before a window is attached, and the new bar then picks them up.
 */
#include "Platform/Toolbars/Toolbar.h"

#include "Platform/Documents/WindowController.h"
#include "Platform/Toolbars/ToolbarItem.h"
#include "Platform/Windows/Window.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QToolBar>
#include <QWidgetAction>

namespace platform {

Toolbar::Toolbar(const QString &identifier, QObject *parent)
    : QObject(parent)
    , m_identifier(identifier)
{
}

Toolbar::~Toolbar()
{
    // The palette is a child of the window, or of nothing, so it would outlive the toolbar if it
    // were not deleted here.
    delete m_palette.data();
}

Window *Toolbar::delegateWindow() const
{
    if (auto *window = qobject_cast<Window *>(m_delegate.data()))
        return window;
    if (auto *controller = qobject_cast<WindowController *>(m_delegate.data()))
        return controller->window();
    return nullptr;
}

QList<ToolbarItem *> Toolbar::visibleItems() const
{
    return m_visible ? m_items : QList<ToolbarItem *>();
}

void Toolbar::validateVisibleItems()
{
    for (ToolbarItem *item : visibleItems())
        item->validate();
}

void Toolbar::insertItem(ToolbarItem *item, int index)
{
    // A null item or one already in the list is ignored, so an item never appears twice.
    if (!item || m_items.contains(item))
        return;
    // Out-of-range positions move to the nearest end: with 3 items, 99 becomes 3 and -1 becomes 0.
    index = std::clamp(index, 0, int(m_items.size()));
    item->setParent(this);
    m_items.insert(index, item);
    // The item reads the display and size modes here, so its look is settled before it enters the
    // bar.
    item->setToolbar(this);
    if (m_toolBar) {
        // The item is already in the list, so its successor sits at index + 1. For the last item
        // the null action makes insertAction() append.
        QAction *before = index + 1 < m_items.size() ? m_items.at(index + 1)->widgetAction() : nullptr;
        m_toolBar->insertAction(before, item->widgetAction());
    }
    Q_EMIT itemAdded(item);
}

void Toolbar::removeItemAtIndex(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    ToolbarItem *item = m_items.takeAt(index);
    if (m_toolBar)
        m_toolBar->removeAction(item->widgetAction());
    // The item is destroyed at once, so a pointer taken from items() must not be used after its
    // removal.
    delete item;
}

Toolbar::DisplayMode Toolbar::effectiveDisplayMode() const
{
    return m_displayMode == DisplayMode::Default ? DisplayMode::IconAndLabel : m_displayMode;
}

template <typename Change>
void Toolbar::keepingContentSize(Change change)
{
    // A missing or hidden bar counts as 0, so showing a bar 50 pixels high makes the window 50
    // higher and hiding it takes them back. sizeHint() answers at once, while the widget's real
    // height follows only with the next layout.
    const auto shownHeight = [this] {
        return m_toolBar && m_visible && !m_autohidden ? m_toolBar->sizeHint().height() : 0;
    };
    const int before = shownHeight();
    change();
    if (m_toolBar)
        m_toolBar->setVisible(m_visible && !m_autohidden);
    const int after = shownHeight();
    // The content keeps its size and the window its top edge, as the toolbar grows or shrinks;
    // a window in full screen keeps the screen.
    if (m_window && after != before && !m_window->isFullScreen())
        m_window->resize(m_window->width(), std::max(1, m_window->height() + after - before));
}

void Toolbar::setDisplayMode(DisplayMode mode)
{
    keepingContentSize([&] {
        m_displayMode = mode;
        updateItems();
    });
}

void Toolbar::setSizeMode(SizeMode mode)
{
    keepingContentSize([&] {
        m_sizeMode = mode;
        // The default size mode shares the 24-pixel icons of the regular one.
        if (m_toolBar)
            m_toolBar->setIconSize(mode == SizeMode::Small ? QSize(16, 16) : QSize(24, 24));
        updateItems();
    });
}

void Toolbar::setVisible(bool visible)
{
    keepingContentSize([&] { m_visible = visible; });
}

void Toolbar::setAutohidden(bool hidden)
{
    // Does not go through keepingContentSize(), so the window's height is left alone.
    m_autohidden = hidden;
    if (m_toolBar)
        m_toolBar->setVisible(m_visible && !m_autohidden);
}

void Toolbar::runCustomizationPalette(QObject *)
{
    // The dialog is built once and reused; the lines after this block bring its boxes up to date
    // on each call.
    if (!m_palette) {
        auto *palette = new QDialog(m_window);
        palette->setObjectName(QStringLiteral("ToolbarCustomizationPalette"));
        palette->setWindowTitle(tr("Customize Toolbar"));
        auto *form = new QFormLayout(palette);
        auto *show = new QComboBox;
        show->setObjectName(QStringLiteral("displayMode"));
        show->addItem(tr("Icon and Text"), int(DisplayMode::IconAndLabel));
        show->addItem(tr("Icon Only"), int(DisplayMode::IconOnly));
        show->addItem(tr("Text Only"), int(DisplayMode::LabelOnly));
        form->addRow(tr("Show:"), show);
        auto *size = new QComboBox;
        size->setObjectName(QStringLiteral("sizeMode"));
        size->addItem(tr("Regular"), int(SizeMode::Regular));
        size->addItem(tr("Small"), int(SizeMode::Small));
        form->addRow(tr("Size:"), size);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
        connect(buttons, &QDialogButtonBox::rejected, palette, &QDialog::close);
        form->addRow(buttons);
        // activated() comes only from the user's choice, so the setCurrentIndex() calls below do
        // not run the setters.
        connect(show, &QComboBox::activated, this,
                [this, show](int index) { setDisplayMode(DisplayMode(show->itemData(index).toInt())); });
        connect(size, &QComboBox::activated, this,
                [this, size](int index) { setSizeMode(SizeMode(size->itemData(index).toInt())); });
        m_palette = palette;
    }
    // The list has no entry for the default mode, so its effective form, icon and text, is looked
    // up instead.
    if (auto *show = m_palette->findChild<QComboBox *>(QStringLiteral("displayMode")))
        show->setCurrentIndex(std::max(0, show->findData(int(effectiveDisplayMode()))));
    // Index 1 is the small entry; default and regular both show as index 0.
    if (auto *size = m_palette->findChild<QComboBox *>(QStringLiteral("sizeMode")))
        size->setCurrentIndex(m_sizeMode == SizeMode::Small ? 1 : 0);
    m_palette->show();
    m_palette->raise();
}

void Toolbar::attachToWindow(Window *window)
{
    if (!window || m_window == window)
        return;
    // The bar made for an earlier window goes before the same actions are put into a new one.
    delete m_toolBar.data();
    m_window = window;
    auto *bar = new QToolBar;
    bar->setObjectName(m_identifier);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->setIconSize(m_sizeMode == SizeMode::Small ? QSize(16, 16) : QSize(24, 24));
    // The bar only shows the actions; they stay owned by their items.
    for (ToolbarItem *item : std::as_const(m_items))
        bar->addAction(item->widgetAction());
    window->addToolBar(Qt::TopToolBarArea, bar);
    m_toolBar = bar;
    keepingContentSize([] {});
    bar->setVisible(m_visible && !m_autohidden);
}

QToolBar *Toolbar::toolBarWidget() const
{
    return m_toolBar;
}

void Toolbar::updateItems()
{
    for (ToolbarItem *item : std::as_const(m_items))
        item->updatePresentation();
}

} // namespace platform
