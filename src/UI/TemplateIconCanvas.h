#pragma once

// Only the QML registration, the views' tests, render-view and
// TemplateIconCanvas.cpp include this header.

#include "UI/TemplateIconGeometry.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QNetworkAccessManager;
class QPainter;

// The drawing of TemplateLayoutIconView and PackPhotoThumbnailView: one
// painted item over the whole view that draws the template as
// TemplateIconGeometry lays it out (the layout icon over the whole item with
// its 1-point inner border; the pack thumbnail at the template's proportions,
// centred, elements with their opacity and rotation). One item per icon
// keeps a page of cards cheap to make: the elements are drawn, not built as
// items.
//
// Pictures (the background image and image elements) load over http(s)
// only, asynchronously, decoded to cover their box × the device pixel ratio
// (never enlarged, Qt's allocation limit applies): nothing is drawn in their
// place before they arrive or when they fail. Decoded pictures are shared
// through one process-wide cache bounded by their bytes. Texts draw in the
// template's font through the font library and redraw when it registers new
// fonts. The drawing is made on a small pool of threads from the item's
// polish, so a page of icons draws them side by side while the scene is
// prepared; painting then only copies it (or draws directly when there is
// none to copy). GUI thread only.
class TemplateIconCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant templateValue READ templateValue WRITE setTemplateValue NOTIFY templateValueChanged)
    Q_PROPERTY(TemplateIconGeometry::Style style READ style WRITE setStyle NOTIFY styleChanged)
    // Pictures drawn so far (for views and tests waiting on loads).
    Q_PROPERTY(int picturesShown READ picturesShown NOTIFY picturesShownChanged)

public:
    using Style = TemplateIconGeometry::Style;

    static constexpr qint64 pictureCacheCostLimit = qint64(32) * 1024 * 1024;   // bytes of pixels
    static constexpr int transferTimeoutMs = 60000;

    explicit TemplateIconCanvas(QQuickItem* parent = nullptr);
    ~TemplateIconCanvas() override;

    QVariant templateValue() const { return QVariant::fromValue(m_template); }
    void setTemplateValue(const QVariant& value);
    void setTemplate(const RemoteTemplate& design);
    Style style() const { return m_style; }
    void setStyle(Style style);
    int picturesShown() const { return m_picturesShown; }
    // Whether a picture is still on its way.
    bool isLoading() const { return !m_loading.isEmpty(); }

    // For tests: the access manager used from now on (must outlive the item).
    void useNetwork(QNetworkAccessManager* network) { m_network = network; }

    // The picture the bytes hold, scaled (proportions kept, never enlarged) to
    // just cover `pixels`; nothing for bytes that hold no picture, one beyond
    // the allocation limit, or an empty `pixels`. Any thread.
    static std::optional<QImage> decodeCovering(const QByteArray& bytes, QSize pixels);

    // Draws `design` into a `space` of points as `style` asks, pictures taken
    // from `pictures` (keyed by their fully encoded address) where present.
    static void draw(QPainter& painter, const RemoteTemplate& design, QSizeF space, Style style,
                     const QHash<QString, QImage>& pictures, double devicePixelRatio);
    // The same with the items TemplateIconGeometry::layout gave for the canvas.
    static void draw(QPainter& painter, const RemoteTemplate& design, QSizeF space, Style style,
                     const QList<TemplateIconItem>& items, const QHash<QString, QImage>& pictures,
                     double devicePixelRatio);

    void paint(QPainter* painter) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

Q_SIGNALS:
    void templateValueChanged();
    void styleChanged();
    void picturesShownChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // The pictures the current drawing needs, by key.
    struct Wanted {
        QUrl url;
        QSize pixels;
    };
    QHash<QString, Wanted> wantedPictures() const;
    // The laid out elements for the current template, style and size, made
    // once per change (read on the GUI thread, and on the render thread while
    // the GUI thread waits).
    const QList<TemplateIconItem>& items() const;
    void invalidateItems() { m_itemsValid = false; }
    // The drawing changed: made again on the next polish, painted after it.
    void redraw();
    // Has the pool make the drawing, when the item is complete, shown and
    // covers whole pixels, and none is made or being made.
    void startDrawing();
    // The pixels the painted texture has, when the item covers whole pixels.
    std::optional<QSize> wholeTexturePixels() const;
    void requestPictures();
    QCoro::Task<> loadPicture(QString key, QUrl url, QSize pixels);
    double devicePixelRatio() const;

    RemoteTemplate m_template;
    Style m_style = Style::LayoutIcon;
    mutable QList<TemplateIconItem> m_items;
    mutable bool m_itemsValid = false;
    QHash<QString, QImage> m_pictures;     // by address
    QHash<QString, QSize> m_picturePixels; // by address: the size each was decoded for
    QSet<QString> m_loading;               // addresses with their size, on their way
    int m_picturesShown = 0;
    // The drawing being made on the pool, for the pixels it was made at;
    // empty once anything it was made from changed.
    QFuture<QImage> m_drawing;
    QSize m_drawingPixels;
    QNetworkAccessManager* m_network = nullptr;
};
