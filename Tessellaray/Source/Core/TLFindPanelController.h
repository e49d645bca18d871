#pragma once

#include "Platform/Documents/WindowController.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <QList>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QVariantList>

class TLSearchCriteriaEditor;

// The Find panel: searches the browser in the main window with the criteria the person
// composes in the criteria editor. The rows are kept in the "SearchCriteria" preference (read
// when the panel loads, written at quit); "FindPanelSearchConjunction" (1: all rows must match)
// and "FindPanelCaseInsensitive" say how they combine. One shared instance, restored at launch
// through TLApplication under TLApplication::FindPanelIdentifier. The editor and the filtering
// come from TLSearchService, as the browsers do. Main thread only.
class TLFindPanelController : public platform::WindowController
{
    Q_OBJECT

public:
    static TLFindPanelController *sharedInstance();
    // Closes the panel's window when there is a panel.
    static void hide();
    // Whether the panel is on screen; false, without making it, when there is none yet.
    static bool isVisible();
    // The criteria offered, in menu order: dictionaries {"key", "name", "type"} and invalid
    // values for separators.
    static QVariantList allowedCriteria();
    // The frame's preference name.
    static QString frameName() { return QStringLiteral("FindPanel"); }

    TLFindPanelController();
    ~TLFindPanelController() override;

    // nullptr while the browser tools are not there.
    TLSearchCriteriaEditor *criteriaView() const { return m_criteriaView; }
    QPushButton *findButton() const { return m_findButton; }
    // How the rows combine ("all" or "any") and whether text ignores case: the panel's own
    // controls over the two preferences the search reads.
    QComboBox *conjunctionPopUp() const { return m_conjunctionPopUp; }
    QCheckBox *ignoreCaseBox() const { return m_ignoreCaseBox; }

    // Whether the main window's controller filters with a search predicate.
    bool canSearch() const;
    // Filters the main window's browser and closes the panel; beeps when there is none.
    void find(QObject *sender);
    // Stores the criteria under "SearchCriteria".
    void applicationWillTerminate();
    // Asks canSearch() again on the next turn of the event loop, while the program is active.
    void mainWindowChanged();
    // The Find button is enabled while canSearch().
    void updateFindButton();

Q_SIGNALS:
    void canSearchChanged();

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void awakeFromNib();
    void showMatchingPreferences();

    TLSearchCriteriaEditor *m_criteriaView = nullptr;
    // Rows searched in a password-protected catalog are its search words: they are not kept
    // in the preferences, which no password protects.
    bool m_searchedProtectedContents = false;
    QPointer<QPushButton> m_findButton;
    QPointer<QComboBox> m_conjunctionPopUp;
    QPointer<QCheckBox> m_ignoreCaseBox;
    QList<platform::NotificationCenter::ObserverToken> m_observers;
};
