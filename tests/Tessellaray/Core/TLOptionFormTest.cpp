/*
 * Checks that TLOptionForm carries values both ways: showOptions() pushes a map into the controls
 * by key, and a control's change comes back through the callback given to the form. The two rows
 * differ only in whether the map holds a colour for the well.
 */
#include "tests/Tessellaray/Core/TLOptionFormTest.h"

#include "Tessellaray/Source/Core/TLColorWell.h"
#include "Tessellaray/Source/Core/TLOptionForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QTest>

void TLOptionFormTest::controlsShowTheOptionsByKey_data()
{
    QTest::addColumn<QVariant>("colour");
    QTest::addColumn<QColor>("shown");
    // The four numbers are fractions of one, so {1, 0, 0, 1} has to show as opaque red.
    QTest::newRow("readable colour") << QVariant(QStringLiteral("{1, 0, 0, 1}")) << QColor(Qt::red);
    // A new well is white: without a colour of its own it shows black.
    QTest::newRow("no colour") << QVariant() << QColor(Qt::black);
}

void TLOptionFormTest::controlsShowTheOptionsByKey()
{
    QFETCH(QVariant, colour);
    QFETCH(QColor, shown);
    QWidget owner;
    auto *layout = new QFormLayout(&owner);
    QVariantMap reported;
    const TLOptionForm form(&owner, layout, [&reported](const QString &key, const QVariant &value) {
        reported.insert(key, value);
    });
    QSpinBox *across = form.addSpinBox(QStringLiteral("across"), QStringLiteral("Across:"), 1, 20);
    QSpinBox *down = form.addSpinBox(QStringLiteral("down"), QStringLiteral("Down:"), 1, 20);
    QCheckBox *shadows = form.addCheckBox(QStringLiteral("shadows"), QStringLiteral("Shadows"));
    TLColorWell *background = form.addColorWell(QStringLiteral("background"), QStringLiteral("Background:"));

    QVariantMap options{
        {QStringLiteral("across"), 7}, {QStringLiteral("down"), 3}, {QStringLiteral("shadows"), true}};
    // Without a colour the key is left out altogether, not stored with an invalid value.
    if (colour.isValid())
        options.insert(QStringLiteral("background"), colour);
    // The call gets the owner widget and not the form, so it has to find the controls through the
    // owner.
    TLOptionForm::showOptions(&owner, options);
    QCOMPARE(across->value(), 7);
    QCOMPARE(down->value(), 3);
    QVERIFY(shadows->isChecked());
    QCOMPARE(background->color(), shown);
    // Each control told its new value, as it does for the user's changes.
    QCOMPARE(reported.value(QStringLiteral("across")).toInt(), 7);
    QCOMPARE(reported.value(QStringLiteral("shadows")).toBool(), true);
}
