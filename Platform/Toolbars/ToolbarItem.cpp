/*
 * Builds the widget that stands for one toolbar item: a container with a tool button and a
 * caption, to which setView() may add a custom view. Changes to the label, image, view, menu form
 * or toolbar end in updatePresentation(), which chooses what to show from the toolbar's modes.
 * Clicks on the button or on a segmented view normally end in sendAction(), which passes the
 * action name on to the application or directly to the target.
 */
#include "Platform/Toolbars/ToolbarItem.h"

#include "Platform/Actions/Responder.h"
#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Toolbars/Toolbar.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace platform {

ToolbarItem::ToolbarItem(const QString &itemIdentifier, QObject *parent)
    : QObject(parent)
    , m_itemIdentifier(itemIdentifier)
{
    m_container = new QWidget;
    m_container->setObjectName(itemIdentifier);
    auto *layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(1);
    m_button = new QToolButton;
    m_button->setObjectName(QStringLiteral("itemButton"));
    m_button->setAutoRaise(true);
    connect(m_button, &QToolButton::clicked, this, [this] {
        // In text-only mode a menu form without a submenu takes the click. One with a submenu
        // opens it as the button's popup.
        if (m_toolbar && m_toolbar->effectiveDisplayMode() == Toolbar::DisplayMode::LabelOnly && m_menuForm
            && !m_menuForm->submenu()) {
            m_menuForm->trigger();
            return;
        }
        sendAction();
    });
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    auto *caption = new QLabel;
    // updatePresentation() finds the caption by this name, so the two must change together.
    caption->setObjectName(QStringLiteral("itemLabel"));
    caption->setAlignment(Qt::AlignHCenter);
    layout->addWidget(caption, 0, Qt::AlignHCenter);
    m_widgetAction = new QWidgetAction(this);
    m_widgetAction->setDefaultWidget(m_container);
    // Comes last because it needs the button and the caption in place.
    updatePresentation();
}

// The view goes with the container, which the widget action owns.
ToolbarItem::~ToolbarItem() = default;

Toolbar *ToolbarItem::toolbar() const
{
    return m_toolbar;
}

void ToolbarItem::setLabel(const QString &label)
{
    m_label = label;
    updatePresentation();
}

void ToolbarItem::setToolTip(const QString &toolTip)
{
    m_toolTip = toolTip;
    m_container->setToolTip(toolTip);
}

void ToolbarItem::setImage(const QIcon &image)
{
    m_image = image;
    updatePresentation();
}

void ToolbarItem::setView(QWidget *view)
{
    // Without this test, setting the same view again would delete it and then insert the dead
    // pointer.
    if (m_view == view)
        return;
    // The item owns its view: replacing it deletes the old one, and its signal connections go with
    // it.
    if (m_view)
        delete m_view.data();
    m_view = view;
    // Position 0 puts the view above the button and the caption.
    if (view)
        static_cast<QVBoxLayout *>(m_container->layout())->insertWidget(0, view, 0, Qt::AlignHCenter);
    // The control is passed as the sender, so the receiver can ask it for selectedSegment(). The
    // cast gives null for a null view.
    if (auto *control = qobject_cast<SegmentedControl *>(view))
        connect(control, &SegmentedControl::segmentClicked, this, [this, control] { sendAction(control); });
    updatePresentation();
}

void ToolbarItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Disabling the container also disables the button and the view inside it.
    m_container->setEnabled(enabled);
}

void ToolbarItem::setMenuFormRepresentation(MenuItem *item)
{
    if (m_menuForm.get() == item)
        return;
    m_menuForm.reset(item);
    updatePresentation();
}

void ToolbarItem::sendAction(QObject *sender)
{
    if (m_actionName.isEmpty())
        return;
    if (!sender)
        sender = this;
    // Without an application object the action goes directly to the target; a target that is null
    // or no Responder gets nothing.
    if (auto *app = Application::shared())
        app->sendAction(m_actionName, m_target, sender);
    else if (auto *responder = dynamic_cast<Responder *>(m_target.data()))
        responder->performAction(m_actionName, sender);
}

void ToolbarItem::setToolbar(Toolbar *toolbar)
{
    m_toolbar = toolbar;
    updatePresentation();
}

void ToolbarItem::updatePresentation()
{
    // An item outside a toolbar is laid out as icon and label with 24-pixel icons.
    const Toolbar::DisplayMode mode = m_toolbar ? m_toolbar->effectiveDisplayMode() : Toolbar::DisplayMode::IconAndLabel;
    const bool small = m_toolbar && m_toolbar->sizeMode() == Toolbar::SizeMode::Small;
    auto *caption = m_container->findChild<QLabel *>(QStringLiteral("itemLabel"));
    const bool textOnly = mode == Toolbar::DisplayMode::LabelOnly;
    const int iconSide = small ? 16 : 24;
    m_button->setIconSize(QSize(iconSide, iconSide));

    // Text only: the menu form stands for the item, or its label as a plain button.
    if (textOnly) {
        if (m_view)
            m_view->hide();
        caption->hide();
        m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_button->setText(m_menuForm ? m_menuForm->title() : m_label);
        // Without a submenu the button has no menu, so the popup mode has no effect and a press
        // becomes an ordinary click.
        m_button->setMenu(m_menuForm ? m_menuForm->submenu() : nullptr);
        m_button->setPopupMode(QToolButton::InstantPopup);
        m_button->show();
        return;
    }
    // Removes the menu that text-only mode may have set; otherwise a press would still open it
    // instead of sending the action.
    m_button->setMenu(nullptr);
    caption->setText(m_label);
    // The caption serves custom views only, since the plain button draws its own label under the
    // icon.
    caption->setVisible(mode == Toolbar::DisplayMode::IconAndLabel && m_view);
    if (m_view) {
        m_view->show();
        m_button->hide();
        return;
    }
    m_button->setIcon(m_image);
    // Set in icon-only mode too, where the button style keeps it from being drawn.
    m_button->setText(m_label);
    m_button->setToolButtonStyle(mode == Toolbar::DisplayMode::IconOnly ? Qt::ToolButtonIconOnly
                                                                        : Qt::ToolButtonTextUnderIcon);
    m_button->show();
}

} // namespace platform
