/*
 * Finds a property by name through Qt's meta-object system and invokes its change signal, so that
 * observers read the property again. A signal without parameters is invoked as it is, one with a
 * single parameter of exactly the property's type receives the current value, and any other
 * signature is refused.
 */
#include "Tessellaray/Source/Core/TLObject.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

bool TLObject::triggerChangeNotificationForDependentKey(QObject *object, const char *key)
{
    if (!object || !key)
        return false;
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(key);
    if (index < 0)
        return false;
    const QMetaProperty property = meta->property(index);
    if (!property.hasNotifySignal())
        return false;
    const QMetaMethod signal = property.notifySignal();
    if (signal.parameterCount() == 0)
        return signal.invoke(object, Qt::DirectConnection);
    // Signals that carry the new value get the current one.
    QVariant value = property.read(object);
    if (signal.parameterCount() != 1 || signal.parameterMetaType(0) != value.metaType())
        return false;
    // The argument points into the local value, which is sound because a direct invocation
    // finishes before the value is destroyed.
    return signal.invoke(object, Qt::DirectConnection, QGenericArgument(value.typeName(), value.constData()));
}
