#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"

// Several selected browser items: the volumes they are on, in a table of at most six rows
// (more scroll).
class TLBrowserSelectionMetadataViewController : public TLMetadataViewController
{
    Q_OBJECT

public:
    explicit TLBrowserSelectionMetadataViewController(QWidget *parent = nullptr);
    static constexpr int maximumRows = 6;

    QTableWidget *volumeView() const { return m_volumeView; }
    // The table's height, as last sized.
    int heightConstraint() const { return m_height; }

protected:
    void updateFromProvider() override;
    void viewWillAppear() override;

private:
    QTableWidget *m_volumeView;
    int m_height = 0;
};
