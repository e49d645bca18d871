#pragma once

#include <QLabel>
#include <QPoint>

#include <optional>

class QMimeData;

// The small icon of a document window's file, at the right end of its menu bar. It can be
// dragged like the file itself: other programs get the file, and the program's browsers, which
// see that the drag comes from this window, add the document with its window state. Empty and
// inert while the document has no file. Main thread only.
class TLDocumentFileIcon : public QLabel
{
    Q_OBJECT

public:
    explicit TLDocumentFileIcon(QWidget *parent = nullptr);

    // The file the icon stands for; empty for none.
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &path);
    // What a drag of the icon carries: the file's address; null without a file.
    QMimeData *mimeData() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_filePath;
    std::optional<QPoint> m_pressPoint;
};
