/*
 * Checks text measuring, image insertion and forced change signals through static helpers. Each
 * test builds its own objects, so none depends on another's order. The moc output is included at
 * the end because a class with Q_OBJECT is declared in this source file.
 */
#include "tests/Tessellaray/Core/TLAttributedStringTest.h"

#include "Tessellaray/Source/Core/TLAttributedString.h"
#include "Tessellaray/Source/Core/TLMutableAttributedString.h"
#include "Tessellaray/Source/Core/TLObject.h"

#include <QFontMetricsF>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

namespace {

// A derived property whose change signal carries the value, and one whose signal has none.
class Derived : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int area READ area NOTIFY areaChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(int plain READ area)

public:
    int area() const { return 12; }
    QString title() const { return QStringLiteral("t"); }

Q_SIGNALS:
    void areaChanged(int area);
    void titleChanged();
};

QTextCharFormat plainFormat()
{
    QTextCharFormat format;
    QFont font;
    // Pixels rather than points keep the measured heights independent of the screen's resolution.
    font.setPixelSize(13);
    format.setFont(font);
    return format;
}

} // namespace

void TLAttributedStringTest::heightForWidth()
{
    // Exactly zero is expected, though an empty QTextDocument still lays out one blank line.
    QCOMPARE(TLAttributedString::heightForWidth(*TLAttributedString::attributedStringWithString({}, plainFormat()), 100), 0.0f);

    const auto line = TLAttributedString::attributedStringWithString(QStringLiteral("One line"), plainFormat());
    const float narrow = TLAttributedString::heightForWidth(*line, 200);
    QVERIFY(narrow > 0);
    QCOMPARE(TLAttributedString::heightForWidth(*line, 2000), narrow);

    const auto paragraph = TLAttributedString::attributedStringWithString(
        QStringLiteral("many words that will not fit on one short line at all"), plainFormat());
    // Wrapping onto just two lines would not pass: the height must exceed two single lines.
    QVERIFY(TLAttributedString::heightForWidth(*paragraph, 60) > 2 * narrow);
}

void TLAttributedStringTest::appendImage()
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // Zero must leave the offset property absent, while -3 must be stored as given.
    for (const float offset : {0.0f, -3.0f}) {
        auto text = TLAttributedString::attributedStringWithString(QStringLiteral("Path "), plainFormat());
        TLMutableAttributedString::appendImage(*text, picture, QString(), offset);
        QTextCursor cursor(text.get());
        // charFormat() describes the character before the cursor, so the end position reads the
        // image just appended.
        cursor.movePosition(QTextCursor::End);
        const QTextCharFormat format = cursor.charFormat();
        QVERIFY(format.isImageFormat());
        QCOMPARE(format.toImageFormat().name(), QStringLiteral("image.tiff"));
        QCOMPARE(format.hasProperty(TLMutableAttributedString::BaselineOffsetProperty), offset != 0);
        if (offset != 0)
            QCOMPARE(format.doubleProperty(TLMutableAttributedString::BaselineOffsetProperty), double(offset));
        // The format holds only a name; the pixels are a document resource under that same name,
        // so the two must match.
        QCOMPARE(text->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("image.tiff"))).value<QImage>(), picture);
    }
}

void TLAttributedStringTest::triggerChangeNotification()
{
    Derived object;
    QSignalSpy area(&object, &Derived::areaChanged);
    QSignalSpy title(&object, &Derived::titleChanged);
    // The values have not changed; observers hear about it all the same.
    QVERIFY(TLObject::triggerChangeNotificationForDependentKey(&object, "area"));
    QVERIFY(TLObject::triggerChangeNotificationForDependentKey(&object, "title"));
    QCOMPARE(area.size(), 1);
    // The signal's argument has to be the property's current value, 12 from area().
    QCOMPARE(area.first().first().toInt(), 12);
    QCOMPARE(title.size(), 1);
    // "plain" can be read but has no NOTIFY signal, and "missing" is no property: both report
    // false.
    QVERIFY(!TLObject::triggerChangeNotificationForDependentKey(&object, "plain"));
    QVERIFY(!TLObject::triggerChangeNotificationForDependentKey(&object, "missing"));
}

#include "TLAttributedStringTest.moc"
