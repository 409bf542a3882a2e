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

// The first item of that name, depth first; nothing walked past it.
inline QQuickItem* itemNamed(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = itemNamed(child, name)) return found;
    return nullptr;
}

inline QQuickItem* itemNamed(QQuickItem* root, const char* name) { return itemNamed(root, QString::fromLatin1(name)); }
