#pragma once

#include <QList>

// Every service the program's code can ask for through TLService, whether installed or not:
// each TLService<Interface> the linked code uses enters itself here before main() runs. So a
// check that every service is installed follows the code that asks for them, and a new service
// nobody installs cannot slip past it. Main thread only, once main() runs.
class TLServiceDirectory
{
public:
    struct Entry
    {
        const char *name;
        bool (*isInstalled)();
        // The provider there is now, to compare with another moment's; nullptr when none.
        const void *(*provider)();
    };

    // In the order they entered, which says nothing.
    static QList<Entry> services();
    // Called by TLService only.
    static bool add(const Entry &entry);
};
