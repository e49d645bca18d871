#pragma once

#include "Platform/Toolbars/SegmentedControl.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

// The browse options of a folder walk: which files qualify (type set, labels, minimum rating),
// whether nested folders are walked and the order of the result. It is the accessory of the
// New Browser with Folders open panel, and the browse-folders panel shows the same controls.
//
// Stored form (the "BrowseFolderOptions" preference): {"types", "labels", "minimumRating",
// "filteredTypes" (custom types, only when there are any), "sorting", "openNestedFolders"}.
// While the view lives, the four filter keys are kept in openTypes() only.
//
// Controls by object name: "typesPopUp" (item data: type-set code 0 to 7; 7 asks for custom
// types), "labelControl", "ratingPopUp" (item data: rating 0 to 5), "nestedFoldersButton",
// "sortingPopUp" (item data: sorting code). Main thread only.
class TLBrowseFoldersViewController : public QWidget
{
    Q_OBJECT

public:
    // customTypesDisplay: the type-set code whose types the custom-types sheet offers.
    explicit TLBrowseFoldersViewController(qint32 customTypesDisplay = 6, QWidget *parent = nullptr);
    ~TLBrowseFoldersViewController() override;

    void setOptionsWithPersistentOptions(const QVariantMap &options);
    // The stored form of what the controls show now.
    QVariantMap persistentOptions() const;

    const TLOpenTypes &openTypes() const { return m_openTypes; }
    int sorting() const;
    void setSorting(int sorting);
    bool openNestedFolders() const;
    // The sorting pop-up is usable only while the walk may choose the order.
    void setAllowsSorting(bool allows);

    // The types pop-up chose a type-set code; 7 runs the custom-types sheet.
    void setTypes(qint64 types);
    void setCustomOpenTypes();
    void labelControlClicked(int segment);
    void syncOpenTypesPopup();

    QComboBox *typesPopUp() const { return m_typesPopUp; }
    platform::SegmentedControl *labelControl() const { return m_labelControl; }
    QComboBox *ratingPopUp() const { return m_ratingPopUp; }
    QCheckBox *nestedFoldersButton() const { return m_nestedFoldersButton; }
    QComboBox *sortingPopUp() const { return m_sortingPopUp; }

private:
    void awakeFromNib();

    qint32 m_customTypesDisplay;
    QVariantMap m_options;
    TLOpenTypes m_openTypes;
    QPointer<QComboBox> m_typesPopUp;
    QPointer<platform::SegmentedControl> m_labelControl;
    QPointer<QComboBox> m_ratingPopUp;
    QPointer<QCheckBox> m_nestedFoldersButton;
    QPointer<QComboBox> m_sortingPopUp;
    bool m_syncing = false;
};
