#pragma once

#include "Tessellaray/Source/Core/TLIndexedItemsMenuDelegate.h"

// Fills the Page menu each time it opens: after its fixed items, one item per page of the
// picture in the main window ("setPage:"), numbered from 1, the first nine with the automatic
// shortcuts of the "AutoShortcutsPages" preference. Windows that are not image windows leave
// only the fixed items.
class TLPageMenuDelegate : public TLIndexedItemsMenuDelegate
{
    Q_OBJECT

public:
    explicit TLPageMenuDelegate(QObject *parent = nullptr);
    ~TLPageMenuDelegate() override;

    // Gives the main menu's Page menu (the one holding "showNextPage:") a delegate, owned by
    // that menu. Nothing happens without such a menu.
    static void installInMainMenu();

protected:
    QStringList itemTitles(const platform::WindowController *mainController) const override;
};
