#include "Tessellaray/Source/Core/TLServiceDirectory.h"

namespace {

// Made on first use: the services enter from static initializers in any order.
QList<TLServiceDirectory::Entry> &entries()
{
    static QList<TLServiceDirectory::Entry> list;
    return list;
}

} // namespace

QList<TLServiceDirectory::Entry> TLServiceDirectory::services()
{
    return entries();
}

bool TLServiceDirectory::add(const Entry &entry)
{
    entries().append(entry);
    return true;
}
