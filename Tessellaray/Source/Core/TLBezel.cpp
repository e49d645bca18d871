#include "Tessellaray/Source/Core/TLBezel.h"

#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowAnimator.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLScreen.h"
#include "Shared/TLString.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

using platform::Rect;
using platform::Size;

namespace {

// The dark material of the heads-up window: there is no blur of what lies behind on this
// desktop, so the rounded square is a translucent dark fill. The window manager is kept out of
// it: one that frames a window puts it inside a window of its own, which takes the clicks the
// bezel lets through even without a title bar.
class BezelWindow : public QWidget
{
public:
    explicit BezelWindow(double cornerRadius)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint
                               | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                               | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint),
          m_cornerRadius(cornerRadius)
    {
        setObjectName(QStringLiteral("Bezel"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.fillPath(path, QColor(20, 20, 20, 190));
    }

private:
    double m_cornerRadius;
};

// Template images carry only shape; on the dark material they are drawn light.
QPixmap pixmapForBezel(const QImage &image)
{
    if (image.text(QString::fromLatin1(TLTemplateImageKey)) != QLatin1String("true"))
        return QPixmap::fromImage(image);
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), tinted.size()), Qt::white);
    painter.end();
    return QPixmap::fromImage(tinted);
}

Size sizeOfImage(const QImage &image)
{
    const QSizeF points = image.deviceIndependentSize();
    return Size{points.width(), points.height()};
}

// The least room a text bezel leaves between itself and the sides of what it is centred in.
constexpr double textInsetFromEdges = 20;

double widthOfImage(const QImage &image)
{
    return image.deviceIndependentSize().width();
}

// The text's template image, broken at its spaces onto as many lines as keep it within the
// width; where a single word is wider still, the image is drawn smaller.
QImage textImageNoWiderThan(const QString &string, double width)
{
    QImage image = TLString::templateImageWithFont(string);
    if (image.isNull() || widthOfImage(image) <= width)
        return image;
    QStringList lines;
    for (const QString &word : string.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = lines.isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
        if (!lines.isEmpty() && widthOfImage(TLString::templateImageWithFont(longer)) <= width)
            lines.last() = longer;
        else
            lines.append(word);
    }
    image = TLString::templateImageWithFont(lines.join(QLatin1Char('\n')));
    if (widthOfImage(image) > width) {
        const double ratio = image.devicePixelRatio();
        const QString templateKey = QString::fromLatin1(TLTemplateImageKey);
        const QString marked = image.text(templateKey);
        image = image.scaledToWidth(int(std::floor(width * ratio)), Qt::SmoothTransformation);
        image.setDevicePixelRatio(ratio);
        image.setText(templateKey, marked);
    }
    return image;
}

TLBezel *&sharedBezel()
{
    static TLBezel *bezel = nullptr;
    return bezel;
}

} // namespace

TLBezel *TLBezel::sharedInstance()
{
    if (!sharedBezel())
        sharedBezel() = new TLBezel(12.0, QCoreApplication::instance());
    return sharedBezel();
}

void TLBezel::hideShared()
{
    if (sharedBezel())
        sharedBezel()->hide();
}

TLBezel::TLBezel(double cornerRadius, QObject *parent) : QObject(parent)
{
    m_window = new BezelWindow(cornerRadius);
    m_window->setGeometry(platform::Screen::toQtGlobal(Rect(0, 0, 128, 128)));
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The frame is computed from the image and margins; the layout must not turn the size of
    // the last image shown into the window's minimum size.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_imageView = new QLabel;
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setScaledContents(false);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_imageView);
}

TLBezel::~TLBezel()
{
    if (sharedBezel() == this)
        sharedBezel() = nullptr;
    delete m_window.data();
}

void TLBezel::showWithImage(const QImage &image, platform::Window *window)
{
    const Size size = sizeOfImage(image);
    const double margin = std::max(10.0, std::round(std::min(size.width, size.height) * 0.125));
    showWithImage(image, Size{margin, margin}, window);
}

void TLBezel::showWithString(const QString &string, platform::Window *window)
{
    const Size margins{10, 5};
    // The text stays inside what it is centred in, with room on both sides: a note wider than a
    // narrow window would be cut off at its edges.
    Rect target;
    if (window) {
        target = window->frame();
    } else if (const auto screen = TLScreen::mainMenuScreen()) {
        target = screen->visibleFrame();
    }
    const double width = std::max(1.0, target.size.width - 4 * margins.width - 2 * textInsetFromEdges);
    showWithImage(textImageNoWiderThan(string, width), margins, window);
}

void TLBezel::showWithImage(const QImage &image, Size margins, platform::Window *window)
{
    if (image.isNull())
        return;
    invalidateTimer();
    setImage(image);
    Rect target;
    if (window) {
        target = window->frame();
    } else if (const auto screen = TLScreen::mainMenuScreen()) {
        target = screen->visibleFrame();
    }
    const Size size = sizeOfImage(image);
    const Rect bezel(0, 0, size.width + 4 * margins.width, size.height + 4 * margins.height);
    setFrame(CenterRect(bezel, target));
    platform::WindowAnimator::stopAnimation(m_window);
    m_window->setWindowOpacity(1.0);
    orderFront();

    // A QTimer fires in nested event loops too: during menu tracking, resizing and modal panels.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TLBezel::fade);
    m_timer->start(int(FadeDelaySeconds * 1000));
}

void TLBezel::fade()
{
    invalidateTimer();
    platform::WindowAnimator::fadeOutAndHide(m_window);
}

void TLBezel::hide()
{
    invalidateTimer();
    platform::WindowAnimator::stopAnimation(m_window);
    m_window->hide();
    m_imageView->clear();
}

Rect TLBezel::frame() const
{
    return platform::Screen::fromQtGlobal(m_window->geometry());
}

void TLBezel::setImage(const QImage &image)
{
    m_imageView->setPixmap(pixmapForBezel(image));
}

void TLBezel::setFrame(const Rect &frame)
{
    m_window->setGeometry(platform::Screen::toQtGlobal(frame));
    m_window->update();
}

void TLBezel::orderFront()
{
    m_window->show();
    m_window->raise();
}

void TLBezel::invalidateTimer()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    m_timer = nullptr;
}
