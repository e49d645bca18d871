#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QToolButton;
class QWidgetAction;

namespace platform {

class MenuItem;
class Toolbar;

// One item of a toolbar: an identifier, a label and a palette label, an image or a view, and
// the action it sends (by name, to its target or through the responder chain, with its tag).
// Its menu form stands for it where the toolbar shows text only; without one, the label
// becomes a button that sends the item's action.
class ToolbarItem : public QObject
{
    Q_OBJECT

public:
    explicit ToolbarItem(const QString &itemIdentifier, QObject *parent = nullptr);
    ~ToolbarItem() override;

    QString itemIdentifier() const { return m_itemIdentifier; }
    Toolbar *toolbar() const;

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    QString paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString &label) { m_paletteLabel = label; }
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &toolTip);
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image);

    // The item keeps the view.
    QWidget *view() const { return m_view; }
    virtual void setView(QWidget *view);

    QString actionName() const { return m_actionName; }
    void setActionName(const QString &action) { m_actionName = action; }
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The item keeps its menu form; nullptr removes it.
    MenuItem *menuFormRepresentation() const { return m_menuForm.get(); }
    void setMenuFormRepresentation(MenuItem *item);

    // Sends the item's action, as a click on it does; the sender is the item unless given.
    // Without an application object it goes straight to the target. A segmented view sends
    // it for each click on a segment, with itself as sender.
    void sendAction(QObject *sender = nullptr);

    // Brings the item's enabled state up to date; the toolbar asks its visible items. The
    // base item keeps its state.
    virtual void validate() {}

    // What the toolbar shows for the item.
    QWidgetAction *widgetAction() const { return m_widgetAction; }
    // Called by the toolbar when the item joins it or its display changes.
    void updatePresentation();

Q_SIGNALS:
    void changed();

private:
    friend class Toolbar;
    void setToolbar(Toolbar *toolbar);

    QString m_itemIdentifier;
    QPointer<Toolbar> m_toolbar;
    QString m_label;
    QString m_paletteLabel;
    QString m_toolTip;
    QIcon m_image;
    QPointer<QWidget> m_view;
    QString m_actionName;
    QPointer<QObject> m_target;
    int m_tag = 0;
    bool m_enabled = true;
    std::unique_ptr<MenuItem> m_menuForm;
    QWidgetAction *m_widgetAction = nullptr;
    QWidget *m_container = nullptr;
    QToolButton *m_button = nullptr;
};

} // namespace platform
