#pragma once

#include <QString>

class QPrinter;

// What a print operation prints: a view that lays its pages out for the printer of the print
// in progress and paints them onto it.
class TLPrintableView
{
public:
    virtual ~TLPrintableView() = default;

    // The printer of the print in progress, or none.
    virtual QPrinter *printer() const = 0;
    virtual void setPrinter(QPrinter *printer) = 0;
    virtual QString printJobTitle() const = 0;
    // Paints every page (those of the printer's page range when it has one); false when the
    // printer cannot be painted on.
    virtual bool printPages(QPrinter *printer) = 0;
};
