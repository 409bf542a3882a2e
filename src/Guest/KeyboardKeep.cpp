#include "KeyboardKeep.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

QList<QObject*> KeyboardKeep::items() const {
    QList<QObject*> live;
    for (const QPointer<QObject>& item : m_items)
        if (item) live.append(item.data());
    return live;
}

void KeyboardKeep::setItems(const QList<QObject*>& items) {
    m_items.clear();
    for (QObject* item : items) m_items.append(item);
    emit itemsChanged();
}

QList<QQuickItem*> KeyboardKeep::companionsOf(QQuickItem* field) {
    QList<QQuickItem*> companions;
    for (QQuickItem* item = field; item; item = item->parentItem()) {
        auto* keep = qobject_cast<KeyboardKeep*>(qmlAttachedPropertiesObject<KeyboardKeep>(item, false));
        if (!keep) continue;
        for (QObject* object : keep->items())
            if (auto* companion = qobject_cast<QQuickItem*>(object); companion && companion->isVisible())
                companions.append(companion);
    }
    return companions;
}
