#pragma once

#include <QString>

// The program's help: pages that come with the program, shown in the desktop's web browser.
// The pages are written out of the program's resources into the support folder (again when
// the program's copy is newer), so that a browser can open them, and opened at an anchor
// ("slideshows"). Main thread only.
class TLHelpBook
{
public:
    TLHelpBook() = delete;

    // The page file, written out when needed; empty when it could not be written.
    static QString helpPagePath();
    // Opens the page at the anchor; false when it could not be written or opened, and then an
    // alert tells the user where the page is (or that it could not be written).
    static bool openAnchor(const QString &anchor);

private:
    static void tellWhereTheHelpIs(const QString &path);
};
