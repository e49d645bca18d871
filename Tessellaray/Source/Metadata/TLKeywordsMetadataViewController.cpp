#include "Tessellaray/Source/Metadata/TLKeywordsMetadataViewController.h"

#include "Platform/CollectionView/StackLayout.h"
#include "Tessellaray/Source/Metadata/TLKeywordsMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLMetadataBadge.h"

#include <QApplication>
#include <QVBoxLayout>

TLKeywordsMetadataViewController::TLKeywordsMetadataViewController(QWidget *parent)
    : TLMetadataViewController(parent), m_stackView(new platform::StackLayout(Qt::Horizontal))
{
    m_stackView->setSpacing(4);
    mainLayout()->addLayout(m_stackView);
}

TLMetadataBadge *TLKeywordsMetadataViewController::tokenWithKeyword(const QString &keyword, QWidget *parent)
{
    auto *token = new TLMetadataBadge(TLMetadataBadge::Style::Token, parent);
    const QChar enSpace(0x2002);
    token->setValue(enSpace + keyword + enSpace);
    token->setLayoutDirection(QApplication::layoutDirection());
    token->applyStyle(isDarkAppearance(parent));
    token->adjustSize();
    return token;
}

void TLKeywordsMetadataViewController::rebuildTokens()
{
    while (QLayoutItem *item = m_stackView->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto *keywords = provider<TLKeywordsMetadataProvider>();
    if (!keywords)
        return;
    int priority = firstTokenPriority;
    for (const QString &keyword : keywords->keywords()) {
        // The first keyword holds longest; each later one gives way before it.
        m_stackView->addWidget(tokenWithKeyword(keyword, this), priority);
        priority = std::max(1, priority - 1);
    }
}

void TLKeywordsMetadataViewController::updateFromProvider()
{
    // Tokens follow a new set of keywords even while the view shows.
    rebuildTokens();
}

void TLKeywordsMetadataViewController::viewWillAppear()
{
    rebuildTokens();
}
