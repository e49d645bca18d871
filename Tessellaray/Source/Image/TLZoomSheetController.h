#pragma once

#include "Platform/Geometry/Size.h"
#include "Tessellaray/Source/Core/TLValidatingFormatter.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

#include <memory>

class Zooming;

// A sheet on a document window that sets the zoom as a percentage, a width or a height; the
// other two follow, so a width keeps the content's proportions. Fields by object name:
// "zoomText", "widthText", "heightText"; buttons "ok" and "cancel".
//
// The sheet deletes itself when it ends. Main thread only.
class TLZoomSheetController : public QDialog, public Validating
{
    Q_OBJECT

public:
    // A new sheet; it is shown with runForWindow().
    static TLZoomSheetController *zoomSheetController();
    ~TLZoomSheetController() override;

    // Shows the sheet on the window with the delegate's size and zoom; OK gives the delegate
    // the zoom, Cancel changes nothing. The delegate must be a QObject as well.
    void runForWindow(QWidget *window, Zooming *delegate);
    void ok(QObject *sender);
    void cancel(QObject *sender);

    // Empty, or nothing but decimal digits: the same for all three fields.
    bool isPartialStringValid(const QString &partialString, QString *newEditingString, QString *errorDescription,
                              QObject *context) override;

    float zoom() const { return m_zoom; }
    void setZoom(float zoom);
    platform::Size contentSize() const { return m_contentSize; }
    void setContentSize(platform::Size size);
    Zooming *delegate() const;
    // The zoom times the content's side, rounded half to even; 0 for a side of 0.
    qint32 width() const;
    // A side of 0 has no zoom to give: the zoom stays as it was.
    void setWidth(qint32 width);
    qint32 height() const;
    void setHeight(qint32 height);

    QLineEdit *zoomText() const { return m_zoomText; }
    QLineEdit *widthText() const { return m_widthText; }
    QLineEdit *heightText() const { return m_heightText; }

Q_SIGNALS:
    // zoom, width and height all change together.
    void zoomChanged();

private:
    TLZoomSheetController();
    void awakeFromNib();
    void updateFields();
    void sheetDidEnd(int returnCode);

    float m_zoom = 1.0f;
    platform::Size m_contentSize;
    Zooming *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    QPointer<QLineEdit> m_zoomText;
    QPointer<QLineEdit> m_widthText;
    QPointer<QLineEdit> m_heightText;
    std::unique_ptr<TLValidatingFormatter> m_formatters[3];
    bool m_updating = false;
};
