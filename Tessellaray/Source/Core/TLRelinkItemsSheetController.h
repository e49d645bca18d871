#pragma once

#include "Platform/Documents/WindowController.h"
#include "Platform/Volumes/Volume.h"

#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// The sheet on which the user picks the mounted volumes that a relink searches. It lists the
// mounted disk volumes (not the kernel's own file systems, memory file systems or hidden
// mounts) and follows mounts and unmounts while it is up. OK hands the chosen mount paths, in
// list order, to the completion handler (an empty list when none is chosen); Cancel calls
// nothing. Main thread only; one controller per use.
class TLRelinkItemsSheetController : public platform::WindowController
{
    Q_OBJECT

public:
    using CompletionHandler = std::function<void(const QStringList &volumes)>;
    using VolumeSource = std::function<QList<platform::Volume>()>;

    static std::unique_ptr<TLRelinkItemsSheetController> relinkItemsSheetController();
    TLRelinkItemsSheetController();
    ~TLRelinkItemsSheetController() override;

    // Where the mounts come from: the mount table unless a test gives a list.
    static void setVolumeSource(VolumeSource source);

    // Shows the sheet on the window controller's window and returns at once.
    void runForWindowController(platform::WindowController *controller, CompletionHandler handler);
    // The rows: {"volume": mount path, "name": display path, "icon": icon name}.
    QList<QVariantMap> rows() const { return m_rows; }
    void updateVolumes();
    QListWidget *tableView() const { return m_tableView; }
    void cancel(QObject *sender);
    void ok(QObject *sender);

Q_SIGNALS:
    // The sheet has ended, either way, and its handler has returned.
    void ended();

protected:
    void loadWindow() override;

private:
    void sheetDidEnd(int returnCode);

    QList<QVariantMap> m_rows;
    QPointer<QListWidget> m_tableView;
    QPointer<platform::WindowController> m_parent;
    CompletionHandler m_handler;
};
