#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"

class TLMetadataBadge;
namespace platform {
class StackLayout;
}

// The keywords of a browser item or selection, one token each on one line; with too little
// room the last keywords give way first.
class TLKeywordsMetadataViewController : public TLMetadataViewController
{
    Q_OBJECT

public:
    explicit TLKeywordsMetadataViewController(QWidget *parent = nullptr);
    static constexpr int firstTokenPriority = 900;

    platform::StackLayout *stackView() const { return m_stackView; }
    // A token: the keyword with an en space on either side, on a rounded plate.
    static TLMetadataBadge *tokenWithKeyword(const QString &keyword, QWidget *parent);

protected:
    void updateFromProvider() override;
    void viewWillAppear() override;

private:
    void rebuildTokens();
    static void showKeyword(TLMetadataBadge *token, const QString &keyword);

    platform::StackLayout *m_stackView;
};
