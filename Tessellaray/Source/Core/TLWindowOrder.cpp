/*
 * Orders two windows by the names a user sees, using a collator for the current locale.
 */
#include "Tessellaray/Source/Core/TLWindowOrder.h"

#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/Window.h"

#include <QCollator>
#include <QLocale>

namespace {

// A null window and an untitled one without a document both get an empty name, so they compare as
// equal.
QString sortName(const platform::Window *window)
{
    if (!window)
        return QString();
    if (!window->title().isEmpty())
        return window->title();
    const platform::WindowController *controller = window->windowController();
    const platform::Document *document = controller ? controller->document() : nullptr;
    return document ? document->displayName() : QString();
}

} // namespace

int CompareWindowsByTitle(const platform::Window *first, const platform::Window *second)
{
    // The C locale compares code points only; numeric order needs a real collation.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    // Titles that differ only in case, such as "Report" and "report", compare as 0, so a caller
    // that must keep their order needs a stable sort.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator.compare(sortName(first), sortName(second));
}
