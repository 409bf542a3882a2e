#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

// Items by objectName in an item tree, depth first, including what Repeaters,
// ListViews and Loaders made (findChild misses items whose QObject parent
// is elsewhere).
inline void collectItemsNamed(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
    if (!item) return;
    if (item->objectName() == name) found.append(item);
    for (QQuickItem* child : item->childItems()) collectItemsNamed(child, name, found);
}

inline QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    collectItemsNamed(root, name, found);
    return found;
}

inline QQuickItem* itemNamed(QQuickItem* root, const char* name) {
    const QList<QQuickItem*> found = itemsNamed(root, QString::fromLatin1(name));
    return found.isEmpty() ? nullptr : found.first();
}
