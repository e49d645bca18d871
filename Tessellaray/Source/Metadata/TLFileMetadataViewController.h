#pragma once

#include "Tessellaray/Source/Metadata/TLBrowserItemMetadataViewController.h"

#include <QPointer>

class QToolButton;

namespace platform {
class Menu;
}

// The file a window shows: the browser item's facts, the size it is shown at, and its label
// and rating, each a button whose menu sets them. The menus' items send "setFileLabel:" and
// "setFileRating:" with their label number or rating as tag to the action target (the info
// popover), which answers and validates them.
class TLFileMetadataViewController : public TLBrowserItemMetadataViewController
{
    Q_OBJECT

public:
    explicit TLFileMetadataViewController(QWidget *parent = nullptr);
    ~TLFileMetadataViewController() override;

    platform::Menu *labelMenu() const { return m_labelMenu; }
    platform::Menu *ratingMenu() const { return m_ratingMenu; }
    QToolButton *labelButton() const { return m_labelButton; }
    QToolButton *ratingButton() const { return m_ratingButton; }
    QObject *actionTarget() const { return m_actionTarget; }
    void setActionTarget(QObject *target);

protected:
    void updateFromProvider() override;
    void viewWillAppear() override;

private:
    void targetMenus();

    QToolButton *m_labelButton;
    QToolButton *m_ratingButton;
    platform::Menu *m_labelMenu;
    platform::Menu *m_ratingMenu;
    QPointer<QObject> m_actionTarget;
};
