/*
 * Turns mouse and touch input on one item into a press, move, release or cancel, and reports the
 * outcome to the handle view model according to m_part. Both kinds of event go through the same
 * private functions, which share m_pressed, m_dragging and the press point. A press has to come
 * first: without one, move() and release() do nothing.
 */
#include "TemplateElementGestureItem.h"

#include "Content/TemplateElementHandleViewModel.h"

#include <QMouseEvent>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

TemplateElementGestureItem::TemplateElementGestureItem(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

TemplateElementGestureItem::~TemplateElementGestureItem() = default;

TemplateElementHandleViewModel* TemplateElementGestureItem::handles() const { return m_handles; }

void TemplateElementGestureItem::setHandles(TemplateElementHandleViewModel* handles) {
    if (m_handles == handles) return;
    m_handles = handles;
    Q_EMIT handlesChanged();
}

bool TemplateElementGestureItem::contains(const QPointF& point) const {
    if (m_part == Part::Move) return QQuickItem::contains(point);
    const double radius = std::min(width(), height()) / 2;
    const double dx = point.x() - width() / 2;
    const double dy = point.y() - height() / 2;
    // On a 20 by 20 item the radius is 10; the point (2, 2) lies 8 off centre both ways, and 128 >
    // 100 puts it outside.
    return dx * dx + dy * dy <= radius * radius;
}

QPointF TemplateElementGestureItem::canvasPoint(QPointF local) const {
    // Local points would shift as the item follows its element during a drag; the canvas holds
    // still. Scene points stand in while no canvas is set.
    return m_canvas ? mapToItem(m_canvas, local) : mapToScene(local);
}

void TemplateElementGestureItem::press(QPointF local) {
    if (m_focusTarget) m_focusTarget->forceActiveFocus(Qt::MouseFocusReason);
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = canvasPoint(local);
}

void TemplateElementGestureItem::move(QPointF local) {
    if (!m_pressed || !m_handles) return;
    const QPointF point = canvasPoint(local);
    // Measured from the press, not from the last event, so the view model can work from the
    // element's starting state each time.
    const QPointF translation = point - m_pressPoint;
    if (!m_dragging) {
        // Tested only until the drag begins; coming back to the press point later does not make it
        // a click again.
        if (std::hypot(translation.x(), translation.y()) < 1) return;
        m_dragging = true;
    }
    switch (m_part) {
    case Part::Move: m_handles->moveChanged(translation); break;
    case Part::Resize: m_handles->resizeChanged(m_handle, translation); break;
    case Part::Rotate: m_handles->rotateChanged(point); break;
    }
}

void TemplateElementGestureItem::release() {
    if (!m_pressed) return;
    m_pressed = false;
    if (!m_handles) return;
    if (!m_dragging) {
        if (m_part == Part::Move) m_handles->clicked();
        return;
    }
    m_dragging = false;
    switch (m_part) {
    case Part::Move: m_handles->moveEnded(); break;
    case Part::Resize: m_handles->resizeEnded(); break;
    case Part::Rotate: m_handles->rotateEnded(); break;
    }
}

void TemplateElementGestureItem::cancel() {
    // A drag taken away still ends, so its guides go and the next drag
    // records its own undo step; a click taken away selects nothing.
    if (m_dragging) {
        release();
        return;
    }
    m_pressed = false;
}

void TemplateElementGestureItem::mousePressEvent(QMouseEvent* event) {
    press(event->position());
    event->accept();
}

void TemplateElementGestureItem::mouseMoveEvent(QMouseEvent* event) {
    move(event->position());
    event->accept();
}

void TemplateElementGestureItem::mouseReleaseEvent(QMouseEvent* event) {
    // The release may lie beyond the last move event, so its position is applied before the drag
    // ends.
    move(event->position());
    release();
    event->accept();
}

void TemplateElementGestureItem::mouseUngrabEvent() { cancel(); }

void TemplateElementGestureItem::touchEvent(QTouchEvent* event) {
    if (event->points().isEmpty()) return;
    // Only the first touch point is followed; further fingers have no effect.
    const QEventPoint& point = event->points().first();
    switch (point.state()) {
    case QEventPoint::Pressed: press(point.position()); break;
    case QEventPoint::Updated: move(point.position()); break;
    case QEventPoint::Released:
        move(point.position());
        release();
        break;
    default: break;
    }
    event->accept();
}

void TemplateElementGestureItem::touchUngrabEvent() { cancel(); }
