/*
 * Checks a shadow built with a given colour and one built without.
 */
#include "tests/Shared/TLShadowTest.h"

#include "Shared/TLShadow.h"

#include <QTest>

void TLShadowTest::shadowWithColor()
{
    const platform::Shadow coloured = TLShadow::shadowWithColor(QColor(Qt::white), {1, -1}, 2);
    QCOMPARE(coloured.offset(), (platform::Size{1, -1}));
    QCOMPARE(coloured.blurRadius(), 2.0);
    QCOMPARE(coloured.color(), QColor(Qt::white));

    // Without a colour the shadow stays translucent black.
    const platform::Shadow plain = TLShadow::shadowWithColor(std::nullopt, {0, -3}, 0.5);
    QCOMPARE(plain.offset(), (platform::Size{0, -3}));
    QCOMPARE(plain.blurRadius(), 0.5);
    // QColor::rgb() reports full opacity whatever the colour holds, so the transparency needs its
    // own check.
    QCOMPARE(plain.color().rgb(), qRgb(0, 0, 0));
    QVERIFY(qAbs(plain.color().alphaF() - 1.0 / 3.0) < 0.01);
}
