#pragma once

#include "Platform/Toolbars/Toolbar.h"

// Notifications of TLToolbar, with the toolbar as sender.
inline const QString TLToolbarWillRunCustomizationPalette = QStringLiteral("TLToolbarWillRunCustomizationPalette");
// User info: TLToolbarParentWindowFrameChanged, a bool.
inline const QString TLToolbarBoundsChanged = QStringLiteral("TLToolbarBoundsChanged");
inline const QString TLToolbarParentWindowFrameChanged = QStringLiteral("TLToolbarParentWindowFrameChanged");

// The toolbar of the document windows: announces changes of its size and the opening of its
// customisation palette, so windows can adjust their layout.
class TLToolbar : public platform::Toolbar
{
    Q_OBJECT

public:
    using platform::Toolbar::Toolbar;

    void runCustomizationPalette(QObject *sender) override;
    void setDisplayMode(DisplayMode mode) override;
    void setSizeMode(SizeMode mode) override;
    void setVisible(bool visible) override;

private:
    template <typename Change>
    void postingBoundsChange(Change change);
};
