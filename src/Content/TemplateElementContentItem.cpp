/*
 * Draws one template element on the editor canvas by way of an off-screen buffer. The setters and
 * the model's elementsChanged signal lead to refresh(), which copies the element into m_drawn when
 * its look has changed, has fetchPicture() bring m_picture in line with its source, and asks for a
 * repaint. paint() then works from m_drawn, m_picture, the scale and the marks flag, not from the
 * model, and leaves the drawing to render(). A picture not yet cached arrives later through a
 * coroutine, which checks that it is still wanted before storing it.
 */
#include "TemplateElementContentItem.h"

#include "Content/TemplateEditorViewModel.h"
#include "Media/FontLibrary.h"
#include "Media/RemoteImageCache.h"
#include "Media/TemplateCompositor.h"
#include "UI/AppTheme.h"
#include "UI/Font.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// The print's own scale: elements are drawn as the print draws them at 2
// pixels per template pixel, then scaled to the canvas.
constexpr double contentPrintScale = 2;

const QImage& slotPlaceholderPicture() {
    static const QImage picture = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(AppTheme::muted());
        return image;
    }();
    return picture;
}

bool contentIsFetchable(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

}  // namespace

TemplateElementContentItem::TemplateElementContentItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // m_drawn records nothing about the fonts, so refresh() would see no change here; the repaint
    // is asked for directly.
    connect(&FontLibrary::shared(), &FontLibrary::revisionChanged, this, [this] { update(); });
}

TemplateEditorViewModel* TemplateElementContentItem::viewModel() const { return m_viewModel; }

TemplateElementContentItem::~TemplateElementContentItem() = default;

void TemplateElementContentItem::setViewModel(TemplateEditorViewModel* model) {
    if (m_viewModel == model) return;
    // Without this the former model would go on triggering refresh() on an item that no longer
    // shows it.
    disconnect(m_elementsConnection);
    m_viewModel = model;
    if (model)
        m_elementsConnection = connect(model, &TemplateEditorViewModel::elementsChanged, this,
                                       &TemplateElementContentItem::refresh);
    Q_EMIT viewModelChanged();
    m_drawn.reset();
    refresh();
}

void TemplateElementContentItem::setElementId(const QString& id) {
    if (m_elementId == id) return;
    m_elementId = id;
    Q_EMIT elementIdChanged();
    // drawsAlike() ignores the id, so without the reset a look-alike element would leave the
    // former one's copy in m_drawn.
    m_drawn.reset();
    refresh();
}

void TemplateElementContentItem::setCanvasScale(double scale) {
    if (m_scale == scale) return;
    m_scale = scale;
    Q_EMIT canvasScaleChanged();
    update();
}

void TemplateElementContentItem::setMarks(bool marks) {
    if (m_marks == marks) return;
    m_marks = marks;
    Q_EMIT marksChanged();
    update();
}

bool TemplateElementContentItem::drawsAlike(const RemoteTemplateElement& a, const RemoteTemplateElement& b) {
    // Giving the copy a's id and position leaves the type's own == to compare the rest. A move
    // from x 10 to x 50 still counts as alike; a width going from 100 to 120 does not.
    RemoteTemplateElement placed = b;
    placed.id = a.id;
    placed.x = a.x;
    placed.y = a.y;
    return a == placed;
}

void TemplateElementContentItem::refresh() {
    if (!m_viewModel) return;
    std::optional<RemoteTemplateElement> current;
    for (const RemoteTemplateElement& element : m_viewModel->elements()) {
        if (element.id == m_elementId) {
            current = element;
            break;
        }
    }
    if (!current) return;   // the delegate goes with its row
    // After a mere move m_drawn keeps its old x and y, which does not show because render()
    // subtracts the position again.
    if (m_drawn && drawsAlike(*m_drawn, *current)) return;
    m_drawn = current;
    fetchPicture();
    update();
}

void TemplateElementContentItem::fetchPicture() {
    const QString url = m_drawn && m_drawn->kind == QLatin1String("image") && m_drawn->src ? *m_drawn->src : QString();
    if (url == m_pictureUrl) return;
    // Set before the fetch starts, because the coroutine compares against it when the picture
    // arrives. It also stays set when a fetch fails, so the same address is not asked for again
    // until the source has changed.
    m_pictureUrl = url;
    // Read before the picture is cleared, so that the signal at the end tells of a real change:
    // swapping one cached picture for another emits nothing.
    const bool wasReady = pictureReady();
    m_picture = QImage();
    if (!url.isEmpty() && contentIsFetchable(url)) {
        RemoteImageCache& cache = RemoteImageCache::shared();
        if (std::optional<QImage> held = cache.cachedImage(url)) {
            m_picture = *held;
        } else {
            QPointer<TemplateElementContentItem> self(this);
            // The item and the address are passed as parameters, not captured: a coroutine keeps
            // copies of its parameters, while captures would die with this temporary lambda at the
            // end of the statement.
            [](QPointer<TemplateElementContentItem> self, QString url) -> QCoro::Task<> {
                QCoro::Task<std::optional<QImage>> fetch = RemoteImageCache::shared().image(url);
                std::optional<QImage> image = co_await fetch;
                // By now the item may be gone or show another source. If the source went from A to
                // B during the wait, A's late answer finds B in m_pictureUrl and is dropped.
                if (!self || self->m_pictureUrl != url || !image || image->isNull()) co_return;
                self->m_picture = *image;
                Q_EMIT self->pictureReadyChanged();
                self->update();
            }(self, url);
        }
    }
    if (wasReady != pictureReady()) Q_EMIT pictureReadyChanged();
}

void TemplateElementContentItem::paint(QPainter* painter) {
    ++m_paintCount;
    Q_EMIT painted();
    if (!m_drawn || !std::isfinite(m_scale) || !(m_scale > 0)) return;
    // The buffer is sized in device pixels: 100 by 50 points at a ratio of 1.5 need 150 by 75.
    const QSize pixels = QSizeF(width() * window()->effectiveDevicePixelRatio(),
                                height() * window()->effectiveDevicePixelRatio())
                             .toSize();
    if (pixels.isEmpty()) return;
    if (m_buffer.size() != pixels) {
        m_buffer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        if (m_buffer.isNull()) return;
        // QPainter turns point sizes into pixels by its device's resolution, so each new buffer
        // must be given the canvas's own.
        m_buffer.setDotsPerMeterX(TemplateCompositor::canvasDotsPerMeter);
        m_buffer.setDotsPerMeterY(TemplateCompositor::canvasDotsPerMeter);
    }
    // The buffer still holds the last paint, which would show through wherever the new one is
    // translucent or empty.
    m_buffer.fill(Qt::transparent);
    {
        // The block ends this painter before the buffer is read below.
        QPainter inner(&m_buffer);
        // Rounding makes this differ slightly from the pixel ratio: 33 points at 1.25 give 41
        // pixels, so the scale is 41/33 and the item fills the buffer exactly.
        inner.scale(pixels.width() / width(), pixels.height() / height());
        render(inner, *m_drawn);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), m_buffer);
}

void TemplateElementContentItem::render(QPainter& painter, const RemoteTemplateElement& element) const {
    const double s = m_scale;
    const double boxWidth = std::abs(element.w * s);
    const double boxHeight = std::abs(element.h * s);
    if (!std::isfinite(boxWidth) || !std::isfinite(boxHeight)) return;
    // The item lies on the element's box item, which starts at the box's corner.
    const QPointF origin(-x(), -y());
    const double alpha = std::isfinite(element.opacity) ? std::clamp(element.opacity / 100.0, 0.0, 1.0) : 0.0;
    const double turn = std::isfinite(element.rotation) ? element.rotation : 0.0;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    // The editor's fills, in the element's turned box.
    const auto turnedBox = [&](QPainter& p) {
        // Moves and turns the painter it is given, so that the returned rectangle is centred on
        // zero; callers save and restore around it.
        p.translate(origin.x() + boxWidth / 2, origin.y() + boxHeight / 2);
        p.rotate(turn);
        return QRectF(-boxWidth / 2, -boxHeight / 2, boxWidth, boxHeight);
    };
    const bool isSlot = element.kind == QLatin1String("photoSlot");
    const bool isImage = element.kind == QLatin1String("image");
    const bool isText = element.kind == QLatin1String("text");
    if (m_marks && !isSlot && !isText && !(isImage && pictureReady())) {
        painter.save();
        painter.setOpacity(alpha);
        painter.fillRect(turnedBox(painter), AppTheme::muted());
        painter.restore();
    }

    // The print's drawing of the element.
    QImage picture;
    if (isSlot) picture = slotPlaceholderPicture();
    if (isImage) picture = m_picture;
    if (isText && (!element.text || element.text->isEmpty()) && m_marks) {
        RemoteTemplateElement shown = element;
        shown.text = QStringLiteral("Text");
        painter.save();
        painter.translate(origin.x() - element.x * s, origin.y() - element.y * s);
        painter.scale(s / contentPrintScale, s / contentPrintScale);
        TemplateCompositor::drawElement(painter, shown, picture, contentPrintScale,
                                        {.turnsPictures = true, .fitsPictures = true, .absentWeightRegular = true});
        painter.restore();
    } else {
        painter.save();
        // Cancels the element's own position. With x = 100 and s = 0.5 the shift is 50 points left
        // of the origin; the print's 200 pixels times 0.25 add 50 again, so the left edge lands on
        // the origin.
        painter.translate(origin.x() - element.x * s, origin.y() - element.y * s);
        painter.scale(s / contentPrintScale, s / contentPrintScale);
        TemplateCompositor::drawElement(painter, element, picture, contentPrintScale,
                                        {.turnsPictures = true, .fitsPictures = true, .absentWeightRegular = true});
        painter.restore();
    }

    // A slot's number, top right, at screen size.
    if (isSlot && m_marks && boxWidth > 0 && boxHeight > 0) {
        // The canvas scale is not applied to this painter, so the label turns with the slot but
        // keeps its size. A slot without an index shows "#0".
        painter.save();
        painter.setOpacity(alpha);
        const QRectF box = turnedBox(painter).adjusted(4, 4, -4, -4);
        painter.setFont(Font::system(10, Font::Weight::semibold));
        painter.setPen(AppTheme::textSecondary());
        painter.drawText(box, Qt::AlignTop | Qt::AlignRight,
                         QStringLiteral("#") + QString::number(element.slotIndex.value_or(0)));
        painter.restore();
    }
}
