#pragma once

#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

#include <functional>

// A slideshow of the files in folders, found by the folder walk with the options' filter
// (nested folders too when the options say so), in path order unless sorted otherwise. A
// picture's embedded orientation becomes its turn the first time it opens. The walk runs on a
// worker before the show starts: collectItems() first, and cacheItems() answers what it found.
class TLFolderSlideshow : public TLSlideshow
{
    Q_OBJECT

public:
    TLFolderSlideshow(const QStringList &folders, const std::optional<platform::Screen> &screen);
    ~TLFolderSlideshow() override;

    QStringList folders() const { return m_folders; }
    // Walks the folders; `collected` runs on the main thread once the walk has reported back
    // (cancelled() tells whether Cancel ended it), never after this show has gone.
    void collectItems(std::function<void()> collected);
    TLSlideshowItems cacheItems() override;
    platform::Document *documentAtIndex(qint32 index) override;

protected:
    void slideshowWindowDidLoad() override;

private:
    QStringList m_folders;
    TLSlideshowItems m_collected;
};
