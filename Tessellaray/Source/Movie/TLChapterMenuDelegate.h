#pragma once

#include "Tessellaray/Source/Core/TLIndexedItemsMenuDelegate.h"

// Fills the chapter menu each time it opens with one item per chapter of the main window's
// movie ("setChapter:", tagged with the chapter's index), named by the chapter or by its number
// from 1; the first nine get the automatic shortcuts of the "AutoShortcutsChapters" preference.
class TLChapterMenuDelegate : public TLIndexedItemsMenuDelegate
{
    Q_OBJECT

public:
    explicit TLChapterMenuDelegate(QObject *parent = nullptr);
    ~TLChapterMenuDelegate() override;

    // Fills the main menu's Movie menu, the menu that holds "goToNextChapter:", with the main
    // window's chapters.
    static void installInMainMenu();

protected:
    QStringList itemTitles(const platform::WindowController *mainController) const override;
};
