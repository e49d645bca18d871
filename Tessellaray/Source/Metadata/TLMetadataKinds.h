#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The kinds of metadata providers and the views that show them. The kinds have a fixed
// display order; the views come from one table of factories that the owner of the views
// hands in, so a kind leads to its view without any look-up by class name.
class TLMetadataKinds
{
public:
    // Makes the view of one provider, a child of parent.
    using ViewFactory = std::function<QWidget *(const std::shared_ptr<const TLMetadataProvider> &provider, QWidget *parent)>;
    struct Entry
    {
        QString kind;
        ViewFactory factory;
    };

    // "File", "SlideshowItem", "BrowserSelection", "BrowserItem", "Camera", "AV", "Location",
    // "Textual", "Notes", "Keywords".
    static QStringList displayOrder();
    // The interface file of a kind's view: "CameraMetadataView".
    static QString interfaceNameForKind(const QString &kind);
    // The providers in display order; kinds outside the order are left out.
    static QList<std::shared_ptr<const TLMetadataProvider>> orderedProviders(const TLMetadataProviders &providers);

    // Entries of kinds outside the display order, and second entries of a kind, are refused.
    explicit TLMetadataKinds(const QList<Entry> &views);

    bool hasViewForKind(const QString &kind) const;
    // The provider's view; null (logged) when the table has no factory for its kind.
    QWidget *viewForProvider(const std::shared_ptr<const TLMetadataProvider> &provider, QWidget *parent) const;

private:
    QList<Entry> m_views;
};
