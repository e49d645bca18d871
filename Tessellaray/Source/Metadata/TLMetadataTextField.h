#pragma once

#include <QLabel>
#include <QPointer>

// A text of a metadata view: wraps at word boundaries, at most a given number of lines
// (0: any number), selectable with the mouse unless made otherwise. Its value hides it
// (and its caption, when it has one) while null.
class TLMetadataTextField : public QLabel
{
    Q_OBJECT

public:
    explicit TLMetadataTextField(QWidget *parent = nullptr);

    int maximumNumberOfLines() const { return m_maximumLines; }
    void setMaximumNumberOfLines(int lines);
    // The caption beside the text, shown and hidden with it.
    void setCaption(QLabel *caption) { m_caption = caption; }
    QLabel *caption() const { return m_caption; }
    // Shows the text; a null text hides the field.
    void setValue(const QString &text);
    bool isSelectable() const;
    void setSelectable(bool selectable);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int limitedHeight(int height) const;

    int m_maximumLines = 0;
    QPointer<QLabel> m_caption;
};
