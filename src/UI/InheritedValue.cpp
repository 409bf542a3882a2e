/*
 * Finds a named property that holds a value on an item or its nearest ancestor, and keeps the
 * answer current. Changing the start item or the name runs resolve(), which walks up the parents
 * and leaves connections that run it again; call() invokes the value found when it is a script
 * function.
 */
#include "InheritedValue.h"

#include <QJSValue>
#include <QMetaProperty>
#include <QQuickItem>

namespace {

// False, 0 and an empty string count as values; script undefined or null and null object pointers
// do not, so the search goes on past them.
bool holdsSomething(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return false;
    if (value.metaType() == QMetaType::fromType<QJSValue>()) {
        const QJSValue js = value.value<QJSValue>();
        return !js.isUndefined() && !js.isNull();
    }
    if (value.metaType().flags() & QMetaType::PointerToQObject) return value.value<QObject*>() != nullptr;
    return true;
}

}  // namespace

// Looks once and watches nothing; the caller's value stays untouched when the search fails.
QObject* InheritedValue::nearestProvider(QQuickItem* item, const QString& name, QVariant* value) {
    const QByteArray key = name.toUtf8();
    for (; item; item = item->parentItem()) {
        if (item->metaObject()->indexOfProperty(key.constData()) < 0) continue;
        const QVariant candidate = item->property(key.constData());
        if (!holdsSomething(candidate)) continue;
        if (value) *value = candidate;
        return item;
    }
    return nullptr;
}

void InheritedValue::setFrom(QQuickItem* from) {
    if (from == m_from) return;
    m_from = from;
    Q_EMIT fromChanged();
    resolve();
}

void InheritedValue::setName(const QString& name) {
    if (name == m_name) return;
    m_name = name;
    Q_EMIT nameChanged();
    resolve();
}

void InheritedValue::unwatch() {
    for (const QPointer<QObject>& watched : std::as_const(m_watched))
        if (watched) disconnect(watched, nullptr, this, nullptr);
    m_watched.clear();
}

void InheritedValue::resolve() {
    // Without this, each run would add another set of connections to the same items.
    unwatch();
    const QMetaMethod again = metaObject()->method(metaObject()->indexOfSlot("resolve()"));
    QVariant value;
    QObject* provider = nullptr;
    const QByteArray key = m_name.toUtf8();
    for (QQuickItem* item = m_from; item && !m_name.isEmpty(); item = item->parentItem()) {
        // Items passed over are watched too, since a new parent or a value set on one can change
        // the answer. With an empty property on B and a value on its parent A, A provides until B
        // signals a value of its own.
        connect(item, &QQuickItem::parentChanged, this, &InheritedValue::resolve);
        m_watched.append(item);
        const int index = item->metaObject()->indexOfProperty(key.constData());
        if (index < 0) continue;
        const QMetaProperty property = item->metaObject()->property(index);
        if (property.hasNotifySignal()) connect(item, property.notifySignal(), this, again);
        const QVariant candidate = property.read(item);
        if (!holdsSomething(candidate)) continue;
        value = candidate;
        provider = item;
        break;
    }
    const bool changed = provider != m_provider || value != m_value;
    m_value = value;
    m_provider = provider;
    if (changed) Q_EMIT valueChanged();
}

void InheritedValue::call() {
    if (m_value.metaType() != QMetaType::fromType<QJSValue>()) return;
    QJSValue function = m_value.value<QJSValue>();
    if (function.isCallable()) function.call();
}
