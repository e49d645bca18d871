#pragma once

#include <QAbstractButton>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QWidget>

namespace tl::test {

// Types a key into `target` of a shown panel and answers the name of the button it pressed
// ("ok", "cancel"), or an empty string when it pressed none within a second (a button pressed
// through an animated click comes a moment later, hence the wait).
inline QString buttonPressedByKey(QWidget *panel, QWidget *target, Qt::Key key,
                                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    auto *ok = panel->findChild<QAbstractButton *>(QStringLiteral("ok"));
    auto *cancel = panel->findChild<QAbstractButton *>(QStringLiteral("cancel"));
    if (!ok || !cancel)
        return QStringLiteral("no buttons");
    QSignalSpy okClicks(ok, &QAbstractButton::clicked);
    QSignalSpy cancelClicks(cancel, &QAbstractButton::clicked);
    QTest::keyClick(target, key, modifiers);
    (void)QTest::qWaitFor([&] { return !okClicks.isEmpty() || !cancelClicks.isEmpty(); }, 1000);
    if (!okClicks.isEmpty())
        return ok->objectName();
    if (!cancelClicks.isEmpty())
        return cancel->objectName();
    return QString();
}

} // namespace tl::test
