#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A transparent area that acts on the press itself, not on the release: a
// left press inside it emits `action` and is consumed, so nothing beneath
// receives it, and the press that first brings an inactive window forward
// acts at once. It draws nothing. Touches act the same way.
class MacClickArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit MacClickArea(QQuickItem* parent = nullptr);

Q_SIGNALS:
    void action();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void touchEvent(QTouchEvent* event) override;
};
