#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataKinds.h"

class TLMetadataViewController;

// The views of the kinds this library shows, for the consumers' TLMetadataKinds. The
// slideshow brings the view of its own kind and adds it to the table it hands in.
class TLMetadataViews
{
public:
    TLMetadataViews() = delete;

    static QList<TLMetadataKinds::Entry> standardEntries();
    // The standard views and those given; one table for the whole program.
    static const TLMetadataKinds &kinds();
    static void addEntry(const TLMetadataKinds::Entry &entry);
    // The entry of a kind whose view is a Controller, named after the kind's interface file
    // and given the provider.
    template <class Controller> static TLMetadataKinds::Entry entry(const QString &kind)
    {
        return {kind, [](const std::shared_ptr<const TLMetadataProvider> &provider, QWidget *parent) -> QWidget * {
                    auto *controller = new Controller(parent);
                    controller->setObjectName(TLMetadataKinds::interfaceNameForKind(provider->kind()));
                    controller->setRepresentedObject(provider);
                    return controller;
                }};
    }

    // The view a kind's factory made, as the controller it is; null for other widgets.
    static TLMetadataViewController *controllerOf(QWidget *view);
};
