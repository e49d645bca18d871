#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;

// The content of a scroll area that keeps its one document view centred in every direction in
// which the visible area is larger than the document; in a direction in which the document is
// larger, the centred view takes the document's extent and the scroll area scrolls it.
//
// The centred view fills the scroll area's viewport (it is the area's resizable widget) and is
// never smaller than its document view. Main thread only.
class TLCenteredView : public QWidget
{
    Q_OBJECT

public:
    explicit TLCenteredView(QWidget *parent = nullptr);
    ~TLCenteredView() override;

    // Puts a centred view in place of the scroll area's widget, holding that widget (when there
    // is one) as its document view. Answers the centred view, which the scroll area owns.
    static TLCenteredView *replaceContentViewInScrollView(QScrollArea *scrollView);

    QWidget *documentView() const { return m_documentView; }
    // Takes the view as its child; the former document view is handed back to the caller,
    // without a parent.
    void setDocumentView(QWidget *view);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void documentFrameChanged();
    void recenter();

    QPointer<QWidget> m_documentView;
};
