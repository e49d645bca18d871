#pragma once

// The snapshot of the open document windows: a new browser of them, in front-to-back order.
// The browser tools provide it.
class TLSnapshotService
{
public:
    static constexpr const char *serviceName = "snapshot";

    virtual ~TLSnapshotService();

    // Whether there is a window to take.
    virtual bool canTakeSnapshot() const = 0;
    virtual void takeSnapshot() = 0;
};
