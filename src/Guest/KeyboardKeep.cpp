/*
 * Backs a QML list property with guarded pointers and gathers a field's visible entries by walking
 * up its parents. The static callbacks get their object back from list->object, which items() sets
 * to this.
 */
#include "KeyboardKeep.h"

#include <QtQml/qqml.h>

QQmlListProperty<QQuickItem> KeyboardKeep::items() {
    return {this, &m_items, &KeyboardKeep::append, &KeyboardKeep::count, &KeyboardKeep::at, &KeyboardKeep::clear};
}

void KeyboardKeep::append(QQmlListProperty<QQuickItem>* list, QQuickItem* item) {
    auto* keep = static_cast<KeyboardKeep*>(list->object);
    keep->m_items.append(item);
    emit keep->itemsChanged();
}

qsizetype KeyboardKeep::count(QQmlListProperty<QQuickItem>* list) {
    return static_cast<KeyboardKeep*>(list->object)->m_items.size();
}

QQuickItem* KeyboardKeep::at(QQmlListProperty<QQuickItem>* list, qsizetype index) {
    // Null for an index out of range, and for an entry whose item was destroyed, which count()
    // still includes.
    return static_cast<KeyboardKeep*>(list->object)->m_items.value(index);
}

void KeyboardKeep::clear(QQmlListProperty<QQuickItem>* list) {
    auto* keep = static_cast<KeyboardKeep*>(list->object);
    keep->m_items.clear();
    emit keep->itemsChanged();
}

QList<QQuickItem*> KeyboardKeep::companionsOf(QQuickItem* field) {
    QList<QQuickItem*> companions;
    for (QQuickItem* item = field; item; item = item->parentItem()) {
        // Passing false keeps the lookup from creating an attached object, so items without one
        // are skipped.
        auto* keep = qobject_cast<KeyboardKeep*>(qmlAttachedPropertiesObject<KeyboardKeep>(item, false));
        if (!keep) continue;
        for (const QPointer<QQuickItem>& companion : keep->m_items)
            if (companion && companion->isVisible()) companions.append(companion.data());
    }
    return companions;
}
