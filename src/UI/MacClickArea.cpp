/*
 * Emits the action on a left press or the start of a touch; later events of the gesture are
 * accepted without acting, so it fires once.
 */
#include "MacClickArea.h"

#include <QMouseEvent>
#include <QTouchEvent>

MacClickArea::MacClickArea(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

void MacClickArea::mousePressEvent(QMouseEvent* event) {
    event->accept();
    Q_EMIT action();
}

void MacClickArea::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void MacClickArea::touchEvent(QTouchEvent* event) {
    event->accept();
    if (event->type() == QEvent::TouchBegin) Q_EMIT action();
}
