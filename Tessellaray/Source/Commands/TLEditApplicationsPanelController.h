#pragma once

#include "Tessellaray/Source/Commands/TLExternalViewerController.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QStringList>

// The rows of the applications editor: viewer records shown by name and icon, reordered by
// dragging rows within the editor's own list ("TLIndexesDragType": the dragged row numbers
// with a mark of the list they came from, so drops from elsewhere are refused).
class TLEditApplicationsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    using Viewer = TLExternalViewerController::Viewer;

    QList<Viewer> records() const { return m_records; }
    void setRecords(const QList<Viewer> &records);
    void appendRecord(const Viewer &record);
    void removeRecords(QList<int> rows);
    // Moves the rows, in their old order, as one block to the drop row (a gap between rows).
    void moveRecords(const QList<int> &rows, int dropRow);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    QList<int> draggedRows(const QMimeData *data) const;

    QList<Viewer> m_records;
};

// The modal editor of the Open With list: add installed applications, remove them, reorder
// them by dragging; OK stores the list (TLExternalViewerController::setExternalViewers),
// Cancel forgets every change. A new editor for every edit; it deletes itself after its run.
// Main thread only.
class TLEditApplicationsPanelController : public QDialog
{
    Q_OBJECT

public:
    // The name its frame is saved under.
    static const QString frameName; // "EditApplicationsPanel"

    static TLEditApplicationsPanelController *editApplicationsPanelController();
    ~TLEditApplicationsPanelController() override;

    // Shows the records and runs the editor modally; answers 1 for OK (the list is then
    // stored), 0 for Cancel.
    int runWithApplications(const QList<TLExternalViewerController::Viewer> &records);

    TLEditApplicationsModel *itemController() const { return m_model; }
    QListView *tableView() const { return m_tableView; }

    void ok(QObject *sender = nullptr);
    void cancel(QObject *sender = nullptr);
    void remove(QObject *sender = nullptr);
    // Asks for installed applications in a chooser and adds those chosen.
    void addApplication(QObject *sender = nullptr);
    // Adds a record for each .desktop file whose application can be found; others are left
    // out without a message.
    void addApplications(const QStringList &desktopFilePaths);

    // The .desktop files the chooser offers: installed applications that open pictures or
    // movies, by name.
    static QStringList applicationsToChooseFrom();

protected:
    TLEditApplicationsPanelController();

private:
    QPointer<TLEditApplicationsModel> m_model;
    QPointer<QListView> m_tableView;
};
