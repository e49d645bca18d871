#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;
class QToolBar;

namespace platform {

class ToolbarItem;
class Window;

// A window's toolbar: an identifier, its items, how they are shown (display and size modes)
// and whether it is shown at all. The toolbar is not a view: attachToWindow() puts a Qt
// toolbar into the window that shows it. Showing, hiding and display changes keep the window's
// content size, so the window's frame grows or shrinks with the toolbar.
//
// The delegate is the window controller or window that owns the toolbar.
class Toolbar : public QObject
{
    Q_OBJECT

public:
    enum class DisplayMode { Default, IconAndLabel, IconOnly, LabelOnly };
    enum class SizeMode { Default, Regular, Small };

    explicit Toolbar(const QString &identifier, QObject *parent = nullptr);
    ~Toolbar() override;

    QString identifier() const { return m_identifier; }
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }
    // The delegate's window: the delegate itself when it is a window, or the window of a
    // window controller; nullptr otherwise.
    Window *delegateWindow() const;

    QList<ToolbarItem *> items() const { return m_items; }
    // The items on show: all of them while the toolbar is visible, none while it is hidden.
    QList<ToolbarItem *> visibleItems() const;
    // Asks each visible item to bring its enabled state up to date.
    void validateVisibleItems();
    // The toolbar takes the item.
    void insertItem(ToolbarItem *item, int index);
    void removeItemAtIndex(int index);

    DisplayMode displayMode() const { return m_displayMode; }
    virtual void setDisplayMode(DisplayMode mode);
    SizeMode sizeMode() const { return m_sizeMode; }
    virtual void setSizeMode(SizeMode mode);
    bool isVisible() const { return m_visible; }
    virtual void setVisible(bool visible);
    // Hidden for the moment although visible as a setting, as full screen hides it; the window
    // keeps its size meanwhile.
    bool isAutohidden() const { return m_autohidden; }
    void setAutohidden(bool hidden);
    // The display modes as the user may choose them, in a small non-modal dialog.
    virtual void runCustomizationPalette(QObject *sender);

    // The mode items are shown in: the default is icon and label.
    DisplayMode effectiveDisplayMode() const;

    void attachToWindow(Window *window);
    QToolBar *toolBarWidget() const;

Q_SIGNALS:
    void itemAdded(ToolbarItem *item);

private:
    template <typename Change>
    void keepingContentSize(Change change);
    void updateItems();

    QString m_identifier;
    QPointer<QObject> m_delegate;
    QList<ToolbarItem *> m_items;
    DisplayMode m_displayMode = DisplayMode::Default;
    SizeMode m_sizeMode = SizeMode::Default;
    bool m_visible = true;
    bool m_autohidden = false;
    QPointer<QToolBar> m_toolBar;
    QPointer<Window> m_window;
    QPointer<QDialog> m_palette;
};

} // namespace platform
