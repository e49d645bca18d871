#pragma once

#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

#include "Platform/Documents/Document.h"
#include "Platform/Predicates/KeyValueCoding.h"

#include <QPointer>

// A slideshow of the items of open browsers, one browser after another: what a browser window
// shows, in its order and with its filter, or for a browser without a window its items in the
// order its file's state keeps. Each item comes with the turn, crop, filter, image index and
// thumbnail the browser holds for it. A single unsaved browser without a window (made for the
// show) plays once, by path.
class TLBrowserSlideshow : public TLSlideshow
{
    Q_OBJECT

public:
    TLBrowserSlideshow(const QList<platform::Document *> &browsers, const std::optional<platform::Screen> &screen);
    ~TLBrowserSlideshow() override;

    QList<platform::Document *> browsers() const;
    QVariantMap defaultOptions() const override;
    TLSlideshowItems cacheItems() override;
    platform::Document *documentAtIndex(qint32 index) override;
    // The thumbnails came from the browsers and stay.
    void emptyThumbnailCache() override {}

    // The order of a browser without a window, by the sort criterion and direction its file's
    // state keeps; by item number without one.
    static QList<platform::KeyValueObject> itemsInStoredOrder(platform::Document *browser);

protected:
    void slideshowWindowDidLoad() override;

private:
    bool isSingleUnsavedBrowser() const;

    QList<QPointer<platform::Document>> m_browsers;
};
