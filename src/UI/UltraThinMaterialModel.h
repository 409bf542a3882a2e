#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

// Decisions of UltraThinMaterial, the frosted backdrop of glass capsules and
// discs: which item lies behind it (whose picture it blurs), and whether the
// scene graph can blur at all.
//
// itemBehind(material) walks up from the material: at each level it takes
// the topmost visible sibling stacked below the branch that holds the
// material and overlapping it on screen; null when nothing is behind (then
// the material is a plain translucent fill). The blur needs a hardware scene
// graph: on the software renderer the material is the fill alone.
class UltraThinMaterialModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool blurEnabled READ blurEnabled WRITE setBlurEnabled NOTIFY blurEnabledChanged)
public:
    explicit UltraThinMaterialModel(QObject* parent) : QObject(parent) {}
    static UltraThinMaterialModel& shared();
    static UltraThinMaterialModel* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE static QQuickItem* itemBehind(QQuickItem* material);

    // Whether materials may blur at all (on by default); off, every
    // material is the translucent fill. The glass benchmark compares both.
    static bool blurEnabled();
    static void setBlurEnabled(bool on);

Q_SIGNALS:
    void blurEnabledChanged();
};
