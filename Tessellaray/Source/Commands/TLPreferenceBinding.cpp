/*
 * Ties a check box or combo box to one preference key. A toggle or a new index writes the store,
 * and an observer on the store refreshes the control. The loop is broken at both ends: the refresh
 * runs under a QSignalBlocker, and a write is skipped when the store already holds the value.
 */
#include "Tessellaray/Source/Commands/TLPreferenceBinding.h"

#include "Platform/Preferences/UserDefaults.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

// The data role of the extra item that shows a value the menu has no item for.
constexpr int OtherValueRole = Qt::UserRole + 1;

// Expects numbers: if either side is a double both are compared as doubles, otherwise as integers.
// The 1.0 is added because qFuzzyCompare is relative and does not work against 0.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return qFuzzyCompare(a.toDouble() + 1.0, b.toDouble() + 1.0);
    return a.toLongLong() == b.toLongLong();
}

void showValue(QComboBox *box, const QString &key, const QString &otherTitle)
{
    const QVariant value = TLPreferences::objectForKey(key);
    const QSignalBlocker blocker(box);
    // Drops the extra item of an earlier value, from the end so that a removal does not shift
    // indexes still to be visited.
    for (int index = box->count() - 1; index >= 0; --index) {
        if (box->itemData(index, OtherValueRole).toBool())
            box->removeItem(index);
    }
    for (int index = 0; index < box->count(); ++index) {
        if (sameValue(box->itemData(index), value)) {
            box->setCurrentIndex(index);
            return;
        }
    }
    box->addItem(otherTitle.isEmpty() ? value.toString() : otherTitle, value);
    box->setItemData(box->count() - 1, true, OtherValueRole);
    box->setCurrentIndex(box->count() - 1);
}

} // namespace

void TLPreferenceBinding::bindCheckBox(QCheckBox *box, const QString &key)
{
    box->setChecked(TLPreferences::boolForKey(key));
    QObject::connect(box, &QCheckBox::toggled, box, [key](bool checked) {
        if (TLPreferences::boolForKey(key) != checked)
            TLPreferences::setBool(checked, key);
    });
    platform::UserDefaults::standard().addObserver(box, key, [box, key](const QVariant &) {
        const QSignalBlocker blocker(box);
        box->setChecked(TLPreferences::boolForKey(key));
    });
}

void TLPreferenceBinding::bindComboBox(QComboBox *box, const QString &key, const QString &otherTitle)
{
    showValue(box, key, otherTitle);
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box, key](int index) {
        const QVariant value = box->itemData(index);
        // The index is -1 when nothing is selected. An int item such as 10 is stored as a qint64.
        if (index >= 0 && value.isValid() && !sameValue(value, TLPreferences::objectForKey(key)))
            TLPreferences::setObject(value.typeId() == QMetaType::Int ? QVariant(qint64(value.toInt())) : value, key);
    });
    platform::UserDefaults::standard().addObserver(box, key,
                                                   [box, key, otherTitle](const QVariant &) { showValue(box, key, otherTitle); });
}
