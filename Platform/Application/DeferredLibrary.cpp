#include "Platform/Application/DeferredLibrary.h"

#include <QLoggingCategory>

#include <dlfcn.h>

#include <utility>

Q_LOGGING_CATEGORY(lcDeferredLibrary, "tl.platform.library")

namespace platform {

DeferredLibrary::DeferredLibrary(QByteArray fileName) : m_fileName(std::move(fileName)) {}

DeferredLibrary::~DeferredLibrary()
{
    if (m_ahead.joinable())
        m_ahead.join();
}

void DeferredLibrary::load()
{
    std::call_once(m_loaded, [this] {
        m_handle = dlopen(m_fileName.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            qCWarning(lcDeferredLibrary, "%s", dlerror());
    });
}

void DeferredLibrary::loadAhead()
{
    std::call_once(m_aheadStarted, [this] { m_ahead = std::thread([this] { load(); }); });
}

void *DeferredLibrary::symbol(const char *name)
{
    load();
    // Looked up through the handle, the library's own definition is found, never the
    // program's stand-in of the same name.
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace platform
