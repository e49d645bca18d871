#pragma once

#include <QString>

class QCheckBox;
class QComboBox;

// Ties a control to a preference both ways: the control shows the stored value and follows
// its changes, and a change made in the control is stored at once. The tie ends with the
// control. Main thread only.
class TLPreferenceBinding
{
public:
    TLPreferenceBinding() = delete;

    static void bindCheckBox(QCheckBox *box, const QString &key);
    // The items' data are the values; a stored value without an item of its own shows in an
    // extra item at the end that holds it ("Other" when the box gives no text).
    static void bindComboBox(QComboBox *box, const QString &key, const QString &otherTitle = QString());
};
