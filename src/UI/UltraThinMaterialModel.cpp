/*
 * Finds the item painted behind a material and holds one process-wide blur switch. The search
 * works in scene coordinates, because the material and its candidates sit at different levels of
 * the item tree.
 */
#include "UltraThinMaterialModel.h"

#include "UI/KitSingleton.h"

#include <QQuickItem>

#include <algorithm>

UltraThinMaterialModel& UltraThinMaterialModel::shared() { return kitSingletonInstance<UltraThinMaterialModel>(); }
UltraThinMaterialModel* UltraThinMaterialModel::create(QQmlEngine*, QJSEngine*) {
    return kitSingletonForQml<UltraThinMaterialModel>();
}

namespace {
bool ultraThinMaterialBlurs = true;
}

bool UltraThinMaterialModel::blurEnabled() { return ultraThinMaterialBlurs; }

void UltraThinMaterialModel::setBlurEnabled(bool on) {
    if (ultraThinMaterialBlurs == on) return;
    ultraThinMaterialBlurs = on;
    // The setter is static, so the signal goes out through the shared instance, and only on a real
    // change.
    Q_EMIT shared().blurEnabledChanged();
}

QQuickItem* UltraThinMaterialModel::itemBehind(QQuickItem* material) {
    if (!material) return nullptr;
    // Without a size yet, this area is empty and the overlap test below is waived.
    const QRectF area = material->mapRectToScene(QRectF(0, 0, material->width(), material->height()));
    QQuickItem* branch = material;
    for (QQuickItem* parent = material->parentItem(); parent; branch = parent, parent = parent->parentItem()) {
        // Children in painting order: by z, then in the order they were added.
        QList<QQuickItem*> children = parent->childItems();
        // The sort must be stable: siblings of equal z keep their insertion order, which is their
        // painting order.
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
        const qsizetype at = children.indexOf(branch);
        // Walks down from just below the branch; a branch at index 0 has nothing beneath it, so
        // the search moves up a level.
        for (qsizetype i = at - 1; i >= 0; --i) {
            QQuickItem* sibling = children[i];
            if (!sibling->isVisible() || sibling->opacity() <= 0 || sibling->width() <= 0 || sibling->height() <= 0)
                continue;
            const QRectF rect = sibling->mapRectToScene(QRectF(0, 0, sibling->width(), sibling->height()));
            if (area.isEmpty() || rect.intersects(area)) return sibling;
        }
    }
    return nullptr;
}
