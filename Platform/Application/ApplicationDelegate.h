#pragma once

namespace platform {

// The steps of the application's life, in launch order. Every step has a default that does
// nothing (and lets the program quit when asked).
class ApplicationDelegate
{
public:
    enum TerminateReply { TerminateCancel, TerminateNow };

    virtual ~ApplicationDelegate() = default;
    virtual void applicationWillFinishLaunching() {}
    virtual void applicationDidFinishLaunching() {}
    virtual bool applicationShouldOpenUntitledFile() { return false; }
    virtual void applicationDidBecomeActive() {}
    virtual void applicationDidResignActive() {}
    virtual TerminateReply applicationShouldTerminate() { return TerminateNow; }
    virtual void applicationWillTerminate() {}
};

} // namespace platform
