#pragma once

#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

// A slideshow of the files in folders, found by the folder walk with the options' filter
// (nested folders too when the options say so), in path order unless sorted otherwise. A
// picture's embedded orientation becomes its turn the first time it opens.
class TLFolderSlideshow : public TLSlideshow
{
    Q_OBJECT

public:
    TLFolderSlideshow(const QStringList &folders, const std::optional<platform::Screen> &screen);
    ~TLFolderSlideshow() override;

    QStringList folders() const { return m_folders; }
    TLSlideshowItems cacheItems() override;
    platform::Document *documentAtIndex(qint32 index) override;

protected:
    void slideshowWindowDidLoad() override;

private:
    QStringList m_folders;
};
