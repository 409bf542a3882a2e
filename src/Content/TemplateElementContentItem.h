#pragma once

// Only the QML registration and TemplateElementContentItem.cpp include this header.

#include "Model/RemoteTemplateElement.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

class TemplateEditorViewModel;

// The drawing of one element on the editor canvas, made by the print's own
// per-element call (TemplateCompositor::drawElement at the print scale 2,
// under a painter scale of canvasScale / 2), so fonts, wrapping, slot shapes
// and picture crops are the print's; a photo slot is drawn with a muted
// placeholder as its shot. With `marks`, the editor's own marks over it: the
// slot's "#n", a muted fill for a QR code, an image not (yet) loaded and any
// other kind, and "Text" for an empty text.
//
// The item is a child of the element's box item (|w·s| × |h·s| points from
// the box's corner), laid around the box and large enough to hold it
// turned; on whole points its drawing is copied without resampling. It finds its
// element by id in the model and repaints only when that element's drawing
// fields, the scale or the font library change (a move repaints nothing).
// Pictures come from the shared remote image cache (http and https only).
// A scale that is not a positive finite number draws nothing.
class TemplateElementContentItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Content/TemplateEditorViewModel.h")
    Q_PROPERTY(TemplateEditorViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(QString elementId READ elementId WRITE setElementId NOTIFY elementIdChanged)
    Q_PROPERTY(double canvasScale READ canvasScale WRITE setCanvasScale NOTIFY canvasScaleChanged)
    Q_PROPERTY(bool marks READ marks WRITE setMarks NOTIFY marksChanged)
    // Whether an image element's picture is on hand (false for other kinds).
    Q_PROPERTY(bool pictureReady READ pictureReady NOTIFY pictureReadyChanged)
    // Paints so far, for tests of what repaints.
    Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)

public:
    explicit TemplateElementContentItem(QQuickItem* parent = nullptr);
    ~TemplateElementContentItem() override;

    TemplateEditorViewModel* viewModel() const;
    void setViewModel(TemplateEditorViewModel* model);
    const QString& elementId() const { return m_elementId; }
    void setElementId(const QString& id);
    double canvasScale() const { return m_scale; }
    void setCanvasScale(double scale);
    bool marks() const { return m_marks; }
    void setMarks(bool marks);
    bool pictureReady() const { return !m_picture.isNull(); }
    int paintCount() const { return m_paintCount; }

    void paint(QPainter* painter) override;

    // Whether two states of an element draw alike wherever they stand (every
    // field but the position and the id).
    static bool drawsAlike(const RemoteTemplateElement& a, const RemoteTemplateElement& b);

Q_SIGNALS:
    void viewModelChanged();
    void elementIdChanged();
    void canvasScaleChanged();
    void marksChanged();
    void pictureReadyChanged();
    void painted();

private:
    void refresh();
    void fetchPicture();
    void render(QPainter& painter, const RemoteTemplateElement& element) const;

    QPointer<TemplateEditorViewModel> m_viewModel;
    QMetaObject::Connection m_elementsConnection;
    QString m_elementId;
    double m_scale = 1;
    bool m_marks = true;
    std::optional<RemoteTemplateElement> m_drawn;   // the element as last drawn
    QString m_pictureUrl;
    QImage m_picture;
    QImage m_buffer;   // kept between paints, reports 72 dots per inch
    int m_paintCount = 0;
};
