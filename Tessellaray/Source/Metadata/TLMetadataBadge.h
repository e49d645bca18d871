#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>

// A short text on a plate of its own, drawn here: the type, subtype and trait of a file,
// the frame rate and track types of a movie (filled), the camera's exposure program and white
// balance (outlined), and keyword tokens. Its colours follow the appearance it was last
// styled for; a null text hides it.
class TLMetadataBadge : public QLabel
{
    Q_OBJECT

public:
    enum class Style { Filled, Outlined, Token };

    explicit TLMetadataBadge(Style style, QWidget *parent = nullptr);

    Style style() const { return m_style; }
    // Styles the badge for a dark or a light appearance.
    void applyStyle(bool dark);
    bool isStyledDark() const { return m_dark; }
    // Room left free at the plate's sides (the track-type badges keep one point).
    void setPlateInset(int horizontal);
    void setValue(const QString &text);

    QColor textColor() const;
    // Invalid for a badge without a plate or without a border.
    QColor backgroundColor() const;
    QColor borderColor() const;
    qreal cornerRadius() const;
    qreal layerOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor secondaryLabelColor() const;
    // The plate and text at the badge's size, before the layer's opacity.
    QImage drawLayer(qreal scale) const;

    Style m_style;
    bool m_dark = false;
    int m_plateInset = 0;
    // Layouts ask for the size many times per pass; measuring the text is the costly part.
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};
