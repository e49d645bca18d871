#pragma once

#include "Tessellaray/Source/Core/TLServiceDirectory.h"

#include <QtGlobal>

#include <utility>

// The one provider of a service that a library asks for and a library above it provides, so that
// the lower one need not link the higher. The program installs every provider at start-up
// (TLProgramServices::install); asking for a service that nobody installed is a fault of the
// program, never an answer, so it stops with the service's name. Interface names the service in
// a static `serviceName`. Main thread only.
template <class Interface>
class TLService
{
public:
    static Interface &shared()
    {
        Interface *provider = slot();
        if (!provider)
            qFatal("The %s service is asked for but not installed", Interface::serviceName);
        return *provider;
    }

    static bool isInstalled() { return slot() != nullptr; }

    // Answers the provider it replaces; nullptr removes the one there is.
    static Interface *install(Interface *provider) { return std::exchange(slot(), provider); }

    // Puts a provider in place for as long as it lives and then the one it replaced: for tests
    // that stand in for one service of the program.
    class Replacement
    {
    public:
        explicit Replacement(Interface *provider) : m_previous(install(provider)) {}
        ~Replacement() { install(m_previous); }
        Replacement(const Replacement &) = delete;
        Replacement &operator=(const Replacement &) = delete;

    private:
        Interface *m_previous;
    };

private:
    static Interface *&slot()
    {
        // Naming it here makes every use of the service enter it in the directory.
        (void)listed;
        static Interface *installed = nullptr;
        return installed;
    }

    static const void *provider() { return slot(); }

    static inline const bool listed = TLServiceDirectory::add({Interface::serviceName, &isInstalled, &provider});
};
