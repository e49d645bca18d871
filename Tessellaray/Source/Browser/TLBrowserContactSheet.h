#pragma once

#include "Platform/Collections/IndexSet.h"
#include "Platform/Geometry/Size.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class TLBrowserItem;
struct TLPageFonts;

// The contact sheets of a browser window: its arranged items cut into pages of a grid of
// cells, each page rendered as a JPEG or PNG image under an optional header band (the
// browser's name and the page number). The options are those the contact-sheet sheet keeps
// ("thumbnailCountAcross", "thumbnailCountDown", "thumbnailSize", "showBrowserInfo",
// "showItemNames", "showDropShadows", "backgroundColor", "textColor", "exportFileType",
// "exportQuality") and, for writing, "tags" and "path-0", "path-1", ...
//
// Reads the items and the name through the functions it is handed, at every call. Main thread
// only.
class TLBrowserContactSheet
{
    Q_DECLARE_TR_FUNCTIONS(TLBrowserContactSheet)

public:
    using ItemPtr = std::shared_ptr<TLBrowserItem>;
    using ItemsSource = std::function<QList<ItemPtr>()>;
    using NameSource = std::function<QString()>;

    TLBrowserContactSheet(ItemsSource arrangedItems, NameSource browserName);

    static TLPageFonts headerFonts();
    int pageCount(const QVariantMap &options) const;
    // Pages count from 0; a page past the last has no items.
    platform::IndexSet indexesForPage(int page, const QVariantMap &options) const;
    // In pixels; never narrower than two cells.
    platform::Size sizeWithItemCount(int count, const QVariantMap &options) const;
    // pageNumber counts from 1; both numbers go into the header.
    QByteArray pageWithIndexes(const platform::IndexSet &indexes, int pageNumber, int pageTotal,
                               const QVariantMap &options) const;
    // Writes every page that has a path, one at a time; stops at the first page that cannot be
    // written, says which in the log panel and answers false. The pages before it stay.
    bool writePages(const QVariantMap &options) const;

private:
    ItemsSource m_arrangedItems;
    NameSource m_browserName;
};
