#pragma once

#include <QList>
#include <QVariantMap>

#include <functional>

// Tells the person which items of an opening cannot be found, before anything opens: one row
// per item {"name", "volume" (the volume it was on, or empty), "thumbnail" (QImage)}, and asks
// whether to open the others. Main thread only.
class TLMissingItemsPanelController
{
public:
    enum Result { Cancel = -1, Skip = 0, OpenOthers = 1 };

    TLMissingItemsPanelController() = delete;

    // Runs the panel modally; Cancel when it is closed without an answer.
    static int runWithItems(const QList<QVariantMap> &rows);

    // Tests answer the panel through this instead of a window (none: the window again).
    using Responder = std::function<int(const QList<QVariantMap> &rows)>;
    static void setTestResponder(Responder responder);
};
