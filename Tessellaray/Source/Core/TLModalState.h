#pragma once

// Whether the program is held by a modal window: an application-modal panel or dialog, or a
// long task's progress panel that serves the event loop between its steps. Commands, and
// requests from other launches, that would start inside it are refused meanwhile. Main thread
// only.
class TLModalState
{
public:
    TLModalState() = delete;

    static bool isModal();
};
