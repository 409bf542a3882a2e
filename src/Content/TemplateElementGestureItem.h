#pragma once

// Only the QML registration and TemplateElementGestureItem.cpp include this header.

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class TemplateElementHandleViewModel;



// The pointer surface of one element gesture on the editor canvas: the
// element's box (move), one resize handle or the rotation knob. A handle and
// the knob take presses only inside the circle inscribed in the item.
//
// A press first gives the keyboard focus to `focusTarget` (so a field being
// edited commits under the old selection). Points are read in `canvas`
// coordinates. Under 1 point of travel the press is a click (the move
// surface selects its element; handles do nothing); from 1 point on it is a
// drag whose changes and end go to `handles`. Mouse and touch alike.
class TemplateElementGestureItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Content/TemplateElementHandleViewModel.h")
    Q_PROPERTY(TemplateElementHandleViewModel* handles READ handles WRITE setHandles NOTIFY handlesChanged)
    Q_PROPERTY(Part part MEMBER m_part NOTIFY partChanged)
    Q_PROPERTY(int handle MEMBER m_handle NOTIFY handleChanged)
    Q_PROPERTY(QQuickItem* canvas MEMBER m_canvas NOTIFY canvasChanged)
    Q_PROPERTY(QQuickItem* focusTarget MEMBER m_focusTarget NOTIFY focusTargetChanged)

public:
    enum class Part { Move, Resize, Rotate };
    Q_ENUM(Part)

    explicit TemplateElementGestureItem(QQuickItem* parent = nullptr);
    ~TemplateElementGestureItem() override;

    bool contains(const QPointF& point) const override;
    TemplateElementHandleViewModel* handles() const;
    void setHandles(TemplateElementHandleViewModel* handles);

Q_SIGNALS:
    void handlesChanged();
    void partChanged();
    void handleChanged();
    void canvasChanged();
    void focusTargetChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent* event) override;
    void touchUngrabEvent() override;

private:
    QPointF canvasPoint(QPointF local) const;
    void press(QPointF local);
    void move(QPointF local);
    void release();
    void cancel();

    // Set by the element's view, whose own parts and ancestors they are.
    QPointer<TemplateElementHandleViewModel> m_handles;
    Part m_part = Part::Move;
    int m_handle = 0;
    QQuickItem* m_canvas = nullptr;
    QQuickItem* m_focusTarget = nullptr;

    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPoint;   // canvas points
};
