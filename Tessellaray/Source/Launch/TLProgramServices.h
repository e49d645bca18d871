#pragma once

// Installs what each library provides to the libraries below it, each a service reached through
// TLService. The program calls it once at start-up, before its first window; tests that need
// the program's own services call it too. Calling it again changes nothing. The providers live
// as long as the program. Main thread only.
class TLProgramServices
{
public:
    static void install();
};
