#pragma once

// Told when an info popover closes; both operations may be left as they are.
class TLInfoPopoverDelegate
{
public:
    virtual ~TLInfoPopoverDelegate() = default;

    virtual void infoPopoverWillClose() {}
    virtual void infoPopoverDidClose() {}
};
