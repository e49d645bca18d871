#pragma once

#include "Platform/Menus/Menu.h"

#include <QLabel>
#include <QProgressBar>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

// The strip above a browser window's grid that stands in for a title-bar accessory: the item
// count, the lock of a password-protected browser, the sort criterion pop-up (its menu items
// carry the criterion codes as tags; the first item is the pop-up's face), the sort order
// button, the thumbnail progress, and the placard of search results with its Clear button,
// placed at the strip's right end while search results show. The window controller tells it
// what to show.
class TLBrowserHeaderViewController : public QObject
{
    Q_OBJECT

public:
    // The pop-up's criteria in the order shown, with their titles.
    static QList<std::pair<int, QString>> sortCriteria();

    explicit TLBrowserHeaderViewController(QObject *representedObject, QObject *parent = nullptr);
    ~TLBrowserHeaderViewController() override;

    QObject *representedObject() const { return m_representedObject; }
    QWidget *view() const { return m_view; }
    double fullScreenMinHeight() const { return m_fullScreenMinHeight; }
    void setFullScreenMinHeight(double height) { m_fullScreenMinHeight = height; }

    QLabel *itemCountText() const { return m_itemCountText; }
    QLabel *lockIcon() const { return m_lockIcon; }
    QToolButton *sortingPopUp() const { return m_sortingPopUp; }
    platform::Menu *sortingMenu() const { return m_sortingMenu; }
    QToolButton *sortOrderButton() const { return m_sortOrderButton; }
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    QWidget *searchResultsPlacard() const { return m_searchResultsPlacard; }

    // The count text; the placard says so when search results show and none was found.
    void showItemCount(const QString &text, bool noSearchResults);
    void showLocked(bool locked);
    // The pop-up's face takes the criterion's title; the button shows the direction.
    void showSorting(int criterion, bool ascending);
    void showSearchResultsPlacard(bool shown);
    // At a fraction from 0 to 1.
    void showProgress(double fraction);
    void hideProgress();

Q_SIGNALS:
    // The placard's Clear button was clicked.
    void clearSearchResultsClicked();

private:
    QPointer<QObject> m_representedObject;
    QPointer<QWidget> m_view;
    QPointer<QLabel> m_itemCountText;
    QPointer<QLabel> m_lockIcon;
    QPointer<QToolButton> m_sortingPopUp;
    QPointer<platform::Menu> m_sortingMenu;
    QPointer<QToolButton> m_sortOrderButton;
    QPointer<QProgressBar> m_progressIndicator;
    QPointer<QWidget> m_searchResultsPlacard;
    QPointer<QLabel> m_searchResultsTitle;
    double m_fullScreenMinHeight = 0;
};
