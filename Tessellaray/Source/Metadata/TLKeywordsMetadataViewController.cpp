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
    showKeyword(token, keyword);
    return token;
}

void TLKeywordsMetadataViewController::showKeyword(TLMetadataBadge *token, const QString &keyword)
{
    const QChar enSpace(0x2002);
    token->setValue(enSpace + keyword + enSpace);
    token->setLayoutDirection(QApplication::layoutDirection());
    token->applyStyle(isDarkAppearance(token->parentWidget()));
    token->adjustSize();
}

void TLKeywordsMetadataViewController::rebuildTokens()
{
    // The tokens there are take the new keywords in turn: grid rows get new keywords on almost
    // every frame of a scroll, and making a token costs far more than setting its text.
    QList<TLMetadataBadge *> tokens;
    while (QLayoutItem *item = m_stackView->takeAt(0)) {
        if (auto *token = qobject_cast<TLMetadataBadge *>(item->widget()))
            tokens.append(token);
        else
            delete item->widget();
        delete item;
    }
    const auto *keywords = provider<TLKeywordsMetadataProvider>();
    const QStringList words = keywords ? keywords->keywords() : QStringList();
    int priority = firstTokenPriority;
    for (qsizetype index = 0; index < words.size(); ++index) {
        TLMetadataBadge *token = nullptr;
        if (index < tokens.size()) {
            token = tokens.at(index);
            showKeyword(token, words.at(index));
        } else {
            token = tokenWithKeyword(words.at(index), this);
        }
        // The first keyword holds longest; each later one gives way before it.
        m_stackView->addWidget(token, priority);
        priority = std::max(1, priority - 1);
    }
    for (qsizetype index = words.size(); index < tokens.size(); ++index)
        delete tokens.at(index);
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
