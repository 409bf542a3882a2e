#pragma once

#include "Model/RemoteTemplateElement.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class TemplateEditorViewModel;

// The gestures of one element on the editor canvas: moving it (snapped
// through the editing model), resizing it by one of eight handles and
// turning it by the knob. Translations and locations are canvas points in
// the canvas's own coordinates; template pixels are points divided by
// `scale`. The first change of a drag records one undo step and keeps the
// element as it was (`dragStart`); every change schedules the autosave; the
// end of a move clears the snap guides.
//
// With no model, or a scale that is not a positive finite number, the
// gestures do nothing. GUI thread only; the model is not owned.
class TemplateElementHandleViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Content/TemplateEditorViewModel.h")
    Q_PROPERTY(TemplateEditorViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(QString elementId READ elementId WRITE setElementId NOTIFY elementIdChanged)
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged)
    // The element as the canvas places it: its unrotated box in canvas
    // points, its turn in degrees, its opacity (0 to 1) and lock.
    Q_PROPERTY(QRectF box READ box NOTIFY elementChanged)
    Q_PROPERTY(double rotation READ rotation NOTIFY elementChanged)
    Q_PROPERTY(double elementOpacity READ elementOpacity NOTIFY elementChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY elementChanged)

public:
    enum class ResizeHandle { nw, n, ne, e, se, s, sw, w };
    Q_ENUM(ResizeHandle)

    // A box in template pixels.
    struct Box {
        double x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Box&) const = default;
    };

    explicit TemplateElementHandleViewModel(QObject* parent = nullptr);

    // Every handle in drawing order; a handle's code is its name.
    static const QList<ResizeHandle>& allHandles();
    static QString code(ResizeHandle handle);
    Q_INVOKABLE static QString handleCode(int handle) { return code(ResizeHandle(handle)); }
    // Where a handle sits on a box of W × H points (unrotated).
    Q_INVOKABLE static QPointF handleCentre(int handle, double width, double height);
    // The box after a drag of (dx, dy) template pixels on a handle: each
    // letter of the code moves its edge; sides end at least 20 pixels.
    static Box resized(ResizeHandle handle, Box start, double dx, double dy);
    // The rotation of a pointer at `location` about `centre`: 0 straight
    // above, clockwise, whole degrees rounded half away from zero.
    static double knobRotation(QPointF location, QPointF centre);

    TemplateEditorViewModel* viewModel() const;
    void setViewModel(TemplateEditorViewModel* model);
    const QString& elementId() const { return m_elementId; }
    void setElementId(const QString& id);
    double scale() const { return m_scale; }
    void setScale(double scale);
    bool isDragging() const { return m_dragStart.has_value(); }
    const std::optional<RemoteTemplateElement>& dragStart() const { return m_dragStart; }
    QRectF box() const;
    double rotation() const;
    double elementOpacity() const;
    bool locked() const { return m_element && m_element->locked; }
    // A layer row dragged by `dy` points (rows `rowHeight` high) from row
    // `row` of `count`: the row offset it is dropped in front of.
    Q_INVOKABLE static int layerDropDestination(int row, double dy, double rowHeight, int count);

    Q_INVOKABLE void moveChanged(QPointF translation);
    Q_INVOKABLE void moveEnded();
    Q_INVOKABLE void resizeChanged(int handle, QPointF translation);
    Q_INVOKABLE void resizeEnded();
    Q_INVOKABLE void rotateChanged(QPointF location);
    Q_INVOKABLE void rotateEnded();
    // A press released without moving: selects the element.
    Q_INVOKABLE void clicked();

Q_SIGNALS:
    void viewModelChanged();
    void elementIdChanged();
    void scaleChanged();
    void isDraggingChanged();
    void elementChanged();

private:
    bool usable() const;
    qsizetype indexOf(const QString& id) const;
    // Enters the drag on its first change; false when the element is gone.
    bool beginDrag();
    void endDrag();
    void refreshElement();

    QPointer<TemplateEditorViewModel> m_viewModel;
    QString m_elementId;
    double m_scale = 1;
    std::optional<RemoteTemplateElement> m_dragStart;
    std::optional<RemoteTemplateElement> m_element;   // as last seen in the model
    QMetaObject::Connection m_elementsConnection;
};
