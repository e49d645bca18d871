#pragma once

namespace platform {

// The thread the application object lives on, where windows, models and completions run.
class MainThread
{
public:
    MainThread() = delete;

    // Whether the caller runs on it: false on a worker, and false when there is no application
    // object (before it is made, after it is gone), when no thread is the main one yet.
    static bool isCurrent();
};

} // namespace platform
