#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"

class TLMetadataBadge;

// A movie's lengths, frame rate and tracks; the track table shows at most four rows (more
// scroll), each with its type letter on a rounded badge.
class TLAVMetadataViewController : public TLMetadataViewController
{
    Q_OBJECT

public:
    explicit TLAVMetadataViewController(QWidget *parent = nullptr);
    static constexpr int maximumRows = 4;

    QTableWidget *trackView() const { return m_trackView; }
    TLMetadataBadge *fpsField() const { return m_fpsField; }
    int heightConstraint() const { return m_height; }

protected:
    void updateFromProvider() override;
    void viewWillAppear() override;

private:
    void fillTracks();

    TLMetadataTextField *m_abbreviatedLength;
    TLMetadataTextField *m_fullLength;
    TLMetadataBadge *m_fpsField;
    QTableWidget *m_trackView;
    int m_height = 0;
};
