#pragma once

#include <QString>
#include <QStringList>

// What other programs ask of Tessellaray with a list of files: the desktop entry's actions
// "browse" and "slideshow" and plain opening, whether they come on the command line of this
// launch or from a later launch through the single-instance socket. An empty list of paths is
// ignored; a request that comes while the program is modal (TLModalState) is refused with a
// beep. Main thread only.
class TLServiceHandler
{
public:
    // "open", "browse" or "slideshow" (platform::SingleInstance's action names); false, doing
    // nothing, for any other action.
    bool performService(const QString &action, const QStringList &paths);

    void browse(const QStringList &paths);
    void displayInSlideshow(const QStringList &paths);
    // Through the application's opener, as files dropped on it are.
    void open(const QStringList &paths);
};
