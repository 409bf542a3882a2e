#include "UI/TemplateIconCanvas.h"

#include "Core/ReceivedBody.h"
#include "Media/FontLibrary.h"
#include "UI/AppTheme.h"
#include "UI/AspectFillImage.h"
#include "UI/RemoteViewNetwork.h"
#include "UI/SymbolImageProvider.h"

#include <QBuffer>
#include <QCache>
#include <QMutex>
#include <QMutexLocker>
#include <QFont>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickWindow>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace {

using Drawing = TemplateIconItem::Drawing;

// Decoded pictures shared by every icon, keyed "<url>#<w>x<h>".
QCache<QString, QImage>& templateIconPictureCache() {
    static QCache<QString, QImage> cache(TemplateIconCanvas::pictureCacheCostLimit);
    return cache;
}

// The platform symbols an icon draws.
enum class TemplateIconSymbol : quint64 { qrcode, photo };

QString templateIconSymbolName(TemplateIconSymbol symbol) {
    return symbol == TemplateIconSymbol::qrcode ? QStringLiteral("qrcode") : QStringLiteral("photo");
}

// A platform symbol drawn at `side` points in `color`, rendered once per
// pixel size and colour. The key packs the symbol, the pixel size (at most
// 2048, 12 bits) and the colour's 32 bits, so a hit builds no text.
QImage templateIconSymbol(TemplateIconSymbol symbol, const QColor& color, double side, double devicePixelRatio) {
    // Icons draw on the drawing pool's threads, so the cache is shared under a lock.
    static QMutex lock;
    static QCache<quint64, QImage> rendered(4 * 1024 * 1024);
    const int pixels = int(std::clamp(std::ceil(side * devicePixelRatio), 1.0, 2048.0));
    const quint64 key = (quint64(symbol) << 44) | (quint64(pixels) << 32) | quint64(color.rgba());
    {
        const QMutexLocker locked(&lock);
        if (const QImage* hit = rendered.object(key)) return *hit;
    }
    QImage image = SymbolImageProvider::render(SymbolImageProvider::symbolFile(templateIconSymbolName(symbol)), color,
                                               QSize(pixels, pixels));
    if (image.isNull()) return {};
    const QMutexLocker locked(&lock);
    rendered.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    return image;
}

void drawTemplateIconSymbol(QPainter& painter, TemplateIconSymbol symbol, const QColor& color, QPointF centre,
                            double side, double devicePixelRatio) {
    if (!(side > 0)) return;
    const QImage image = templateIconSymbol(symbol, color, side, devicePixelRatio);
    if (image.isNull()) return;
    painter.drawImage(QRectF(centre - QPointF(side, side) / 2, QSizeF(side, side)), image);
}

// A picture resized to cover `box`, centred, cut to it.
void drawTemplateIconPicture(QPainter& painter, const QImage& picture, const QRectF& box) {
    if (picture.isNull() || box.isEmpty()) return;
    painter.drawImage(box, picture, AspectFillImage::sourceRect(QSizeF(picture.size()), box.size()));
}

// The font of the texts one drawing shows, made again only when a text asks
// for another: one font object keeps its resolved font engine, where a fresh
// one per text looks the engine up again.
class TemplateIconTextFont {
public:
    const QFont& fontFor(const TemplateIconItem& item) {
        const QFont::Weight weight = FontLibrary::weight(item.fontWeight);
        if (!m_font || item.fontFamily != m_family || item.textSize != m_size || weight != m_weight) {
            const std::optional<QString> family =
                item.fontFamily.isEmpty() ? std::nullopt : std::optional<QString>(item.fontFamily);
            m_font = FontLibrary::templateFont(family, item.textSize, weight);
            m_family = item.fontFamily;
            m_size = item.textSize;
            m_weight = weight;
        }
        return *m_font;
    }

private:
    std::optional<QFont> m_font;
    QString m_family;
    double m_size = 0;
    QFont::Weight m_weight = QFont::Normal;
};

// A text laid out as the views' texts are: wrapped at word boundaries (or
// anywhere when a word is longer than the box), each line aligned across the
// box's width, the block centred on the box's height.
void drawTemplateIconText(QPainter& painter, const TemplateIconItem& item, const QRectF& box,
                          TemplateIconTextFont& fonts) {
    if (item.text.isEmpty()) return;
    QString text = item.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, fonts.fontFor(item));
    QTextOption option(Qt::Alignment(item.horizontalAlignment));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Kept after endLayout(), or drawing the lines shapes the text again.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    painter.save();
    if (item.clipText) painter.setClipRect(box, Qt::IntersectClip);
    painter.setPen(item.color);
    layout.draw(&painter, QPointF(box.left(), box.top() + (box.height() - height) / 2));
    painter.restore();
}

// The theme's colours an icon draws with, read once per drawing, on the GUI
// thread when the drawing is made on the pool.
struct TemplateIconPalette {
    QColor muted = AppTheme::muted();
    QColor secondary = AppTheme::textSecondary();
    QColor border = AppTheme::border();
};

QFont templateIconLabelFont(bool bold) {
    QFont font;
    font.setPixelSize(7);
    font.setBold(bold);
    return font;
}

// One element's content in a box whose top-left corner is at the origin.
void drawTemplateIconElement(QPainter& painter, const TemplateIconItem& item, const QHash<QString, QImage>& pictures,
                             double devicePixelRatio, const TemplateIconPalette& palette, TemplateIconTextFont& fonts) {
    const QRectF box(QPointF(0, 0), item.box.size());
    const QPointF centre = box.center();
    switch (item.drawing) {
    case Drawing::nothing: break;
    case Drawing::image:
        if (!item.imageUrl.isEmpty())
            drawTemplateIconPicture(painter, pictures.value(item.imageUrl.toString(QUrl::FullyEncoded)), box);
        break;
    case Drawing::qr:
        painter.fillRect(box, Qt::white);
        drawTemplateIconSymbol(painter, TemplateIconSymbol::qrcode, Qt::black, centre, item.symbolSide, devicePixelRatio);
        break;
    case Drawing::text: drawTemplateIconText(painter, item, box, fonts); break;
    case Drawing::slotPlaceholder: {
        painter.fillRect(box, palette.muted);
        painter.save();
        painter.setOpacity(painter.opacity() * 0.4);
        drawTemplateIconSymbol(painter, TemplateIconSymbol::photo, palette.secondary, centre, item.symbolSide,
                               devicePixelRatio);
        painter.restore();
        if (item.showLabels) {
            const QRectF row = box.adjusted(2, 2, -2, -2);
            painter.setFont(templateIconLabelFont(false));
            painter.setPen(palette.secondary);
            painter.drawText(row, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, item.sizeLabel);
            painter.drawText(row, Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, item.numberLabel);
        }
        break;
    }
    case Drawing::slotBadge: {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        if (item.circle) {
            const double side = std::min(box.width(), box.height());
            shape.addEllipse(QRectF(centre - QPointF(side, side) / 2, QSizeF(side, side)));
        } else {
            shape.addRoundedRect(box, item.cornerRadius, item.cornerRadius);
        }
        painter.fillPath(shape, QColor(0x29, 0xC7, 0xEF));
        painter.restore();
        painter.setFont(templateIconLabelFont(true));
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, item.numberLabel);
        break;
    }
    case Drawing::fill: painter.fillRect(box, palette.secondary); break;
    }
}

// The pixels a picture is decoded at for a box: the box × the device pixel
// ratio, rounded up, within what any screen shows.
QSize templateIconPicturePixels(QSizeF box, double devicePixelRatio) {
    auto side = [&](double points) { return int(std::clamp(std::ceil(points * devicePixelRatio), 1.0, 8192.0)); };
    return QSize(side(box.width()), side(box.height()));
}

// The threads icons are drawn on. A few, kept: each thread keeps its own
// font engines and glyph caches, so a thread that stays is a warm one.
QThreadPool& templateIconDrawingPool() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("template icons"));
        made->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *pool;
}

QString templateIconCacheKey(const QString& url, QSize pixels) {
    return url + QLatin1Char('#') + QString::number(pixels.width()) + QLatin1Char('x') +
           QString::number(pixels.height());
}

void drawTemplateIcon(QPainter& painter, const RemoteTemplate& design, QSizeF space, TemplateIconCanvas::Style style,
                      const QList<TemplateIconItem>& items, const QHash<QString, QImage>& pictures,
                      double devicePixelRatio, const TemplateIconPalette& palette) {
    const QSizeF canvas = TemplateIconGeometry::canvasSize(design, space, style);
    if (canvas.isEmpty()) return;
    // The layout icon fills the space; the pack thumbnail is centred in it.
    const QRectF area(QPointF((space.width() - canvas.width()) / 2, (space.height() - canvas.height()) / 2), canvas);
    const QRectF local(QPointF(0, 0), canvas);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(area.topLeft());
    painter.setClipRect(local, Qt::IntersectClip);
    painter.fillRect(local, TemplateIconGeometry::backgroundFill(design));
    const QUrl background = TemplateIconGeometry::backgroundSource(design);
    if (!background.isEmpty())
        drawTemplateIconPicture(painter, pictures.value(background.toString(QUrl::FullyEncoded)), local);
    // Each element starts from the canvas's transform, opacity and
    // antialiasing, set directly rather than saved and restored around every
    // element; the pen and font an element uses it sets itself.
    const QTransform canvasTransform = painter.transform();
    const double canvasOpacity = painter.opacity();
    const bool canvasAntialiasing = painter.testRenderHint(QPainter::Antialiasing);
    TemplateIconTextFont fonts;
    for (const TemplateIconItem& item : items) {
        if (item.drawing == Drawing::nothing) continue;
        painter.setTransform(canvasTransform);
        const bool antialiasing = canvasAntialiasing || item.rotation != 0;
        if (painter.testRenderHint(QPainter::Antialiasing) != antialiasing)
            painter.setRenderHint(QPainter::Antialiasing, antialiasing);
        painter.setOpacity(item.opacity < 1 ? canvasOpacity * item.opacity : canvasOpacity);
        painter.translate(item.box.center());
        if (item.rotation != 0) painter.rotate(item.rotation);
        painter.translate(-item.box.width() / 2, -item.box.height() / 2);
        drawTemplateIconElement(painter, item, pictures, devicePixelRatio, palette, fonts);
    }
    painter.restore();
    if (style == TemplateIconCanvas::Style::LayoutIcon) {
        // A 1-point border lying wholly inside the edge of the area.
        const QColor& border = palette.border;
        const double w = area.width();
        const double h = area.height();
        painter.fillRect(QRectF(area.left(), area.top(), w, std::min(1.0, h)), border);
        painter.fillRect(QRectF(area.left(), area.bottom() - std::min(1.0, h), w, std::min(1.0, h)), border);
        painter.fillRect(QRectF(area.left(), area.top(), std::min(1.0, w), h), border);
        painter.fillRect(QRectF(area.right() - std::min(1.0, w), area.top(), std::min(1.0, w), h), border);
    }
}

}  // namespace

TemplateIconCanvas::TemplateIconCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
    connect(&FontLibrary::shared(), &FontLibrary::revisionChanged, this, [this] { redraw(); });
}

TemplateIconCanvas::~TemplateIconCanvas() = default;

void TemplateIconCanvas::setTemplateValue(const QVariant& value) {
    setTemplate(value.canConvert<RemoteTemplate>() ? value.value<RemoteTemplate>() : RemoteTemplate());
}

void TemplateIconCanvas::setTemplate(const RemoteTemplate& design) {
    m_template = design;
    invalidateItems();
    // Fonts a text names get ready; their arrival raises the library's revision.
    QStringList families;
    for (const RemoteTemplateElement& element : std::as_const(m_template.elements))
        if (element.kind == QLatin1String("text") && element.fontFamily && !element.fontFamily->isEmpty() &&
            !families.contains(*element.fontFamily))
            families.append(*element.fontFamily);
    if (!families.isEmpty()) FontLibrary::shared().prepareTemplateFonts(families);
    Q_EMIT templateValueChanged();
    requestPictures();
    redraw();
}

void TemplateIconCanvas::setStyle(Style style) {
    if (style == m_style) return;
    m_style = style;
    invalidateItems();
    Q_EMIT styleChanged();
    requestPictures();
    redraw();
}

void TemplateIconCanvas::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size()) return;
    invalidateItems();
    requestPictures();
    redraw();
}

void TemplateIconCanvas::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
        requestPictures();
        redraw();
    }
    // A hidden icon is drawn once it shows.
    if (change == ItemVisibleHasChanged && value.boolValue && !m_drawing.isValid()) polish();
}

double TemplateIconCanvas::devicePixelRatio() const {
    return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

QHash<QString, TemplateIconCanvas::Wanted> TemplateIconCanvas::wantedPictures() const {
    // One picture per address, decoded for the largest box that shows it.
    QHash<QString, Wanted> wanted;
    const bool anyImage = std::any_of(m_template.elements.cbegin(), m_template.elements.cend(),
                                      [](const RemoteTemplateElement& e) { return e.kind == QLatin1String("image"); });
    if (!anyImage && !m_template.backgroundImageUrl) return wanted;
    const QSizeF canvas = TemplateIconGeometry::canvasSize(m_template, size(), m_style);
    if (canvas.isEmpty()) return wanted;
    const double ratio = devicePixelRatio();
    auto want = [&](const QUrl& url, QSizeF box) {
        if (url.isEmpty() || box.isEmpty()) return;
        const QSize pixels = templateIconPicturePixels(box, ratio);
        Wanted& entry = wanted[url.toString(QUrl::FullyEncoded)];
        entry.url = url;
        entry.pixels = entry.pixels.expandedTo(pixels);
    };
    want(TemplateIconGeometry::backgroundSource(m_template), canvas);
    for (const TemplateIconItem& item : items())
        if (item.drawing == Drawing::image) want(item.imageUrl, item.box.size());
    return wanted;
}

void TemplateIconCanvas::requestPictures() {
    if (!window()) return;
    const QHash<QString, Wanted> wanted = wantedPictures();
    // Pictures no longer drawn are let go; the others stay until their
    // replacement at the new size arrives.
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        if (wanted.contains(it.key())) {
            ++it;
        } else {
            m_picturePixels.remove(it.key());
            it = m_pictures.erase(it);
        }
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (m_picturePixels.value(it.key()) != it->pixels) loadPicture(it.key(), it->url, it->pixels);
}

QCoro::Task<> TemplateIconCanvas::loadPicture(QString key, QUrl url, QSize pixels) {
    const QString cacheKey = templateIconCacheKey(key, pixels);
    if (m_loading.contains(cacheKey)) co_return;
    std::optional<QImage> picture;
    if (const QImage* cached = templateIconPictureCache().object(cacheKey)) {
        picture = *cached;
    } else {
        m_loading.insert(cacheKey);
        const QPointer<TemplateIconCanvas> self(this);
        QNetworkAccessManager* network = m_network ? m_network : RemoteViewNetwork::shared();
        QNetworkRequest request(url);
        // Redirects may not leave http and https, nor go from https to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(transferTimeoutMs);
        QNetworkReply* reply = network->get(request);
        auto body = std::make_shared<ReceivedBody>();
        QObject::connect(reply, &QIODevice::readyRead, reply, [reply, body] {
            body->take(*reply, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        });
        co_await reply;
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 && reply->isOpen()) {
            body->take(*reply);
            // The future is a named local: a lambda made inside a co_await
            // expression is destroyed twice by this compiler.
            QFuture<std::optional<QImage>> decoding = QtConcurrent::run(
                [received = std::move(*body), pixels]() mutable { return decodeCovering(std::move(received).join(), pixels); });
            picture = co_await decoding;
            if (picture) {
                templateIconPictureCache().insert(cacheKey, new QImage(*picture),
                                                  std::max<qsizetype>(1, picture->sizeInBytes()));
            }
        }
        if (!self) co_return;
        m_loading.remove(cacheKey);
    }
    if (!picture) co_return;
    // Only a picture the drawing still shows is kept.
    const QHash<QString, Wanted> wanted = wantedPictures();
    if (!wanted.contains(key)) co_return;
    m_pictures.insert(key, *picture);
    m_picturePixels.insert(key, pixels);
    ++m_picturesShown;
    Q_EMIT picturesShownChanged();
    redraw();
}

std::optional<QImage> TemplateIconCanvas::decodeCovering(const QByteArray& bytes, QSize pixels) {
    if (pixels.isEmpty()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize stored = reader.size();
    if (stored.isValid() && !stored.isEmpty()) {
        const double scale = std::max(double(pixels.width()) / stored.width(), double(pixels.height()) / stored.height());
        // The decoder scales while it decodes where it can (a JPEG is read
        // at a reduced size), so the full-size bitmap is never made.
        if (scale < 1)
            reader.setScaledSize(QSize(std::max(1, int(std::ceil(stored.width() * scale))),
                                       std::max(1, int(std::ceil(stored.height() * scale)))));
    }
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    // A format that cannot tell its size before decoding is scaled afterwards.
    if (image.width() > pixels.width() && image.height() > pixels.height())
        image = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return image;
}

const QList<TemplateIconItem>& TemplateIconCanvas::items() const {
    if (!m_itemsValid) {
        m_items = TemplateIconGeometry::layout(m_template, TemplateIconGeometry::canvasSize(m_template, size(), m_style),
                                               m_style);
        m_itemsValid = true;
    }
    return m_items;
}

void TemplateIconCanvas::draw(QPainter& painter, const RemoteTemplate& design, QSizeF space, Style style,
                              const QHash<QString, QImage>& pictures, double devicePixelRatio) {
    const QSizeF canvas = TemplateIconGeometry::canvasSize(design, space, style);
    draw(painter, design, space, style, TemplateIconGeometry::layout(design, canvas, style), pictures,
         devicePixelRatio);
}

void TemplateIconCanvas::draw(QPainter& painter, const RemoteTemplate& design, QSizeF space, Style style,
                              const QList<TemplateIconItem>& items, const QHash<QString, QImage>& pictures,
                              double devicePixelRatio) {
    drawTemplateIcon(painter, design, space, style, items, pictures, devicePixelRatio, TemplateIconPalette());
}

QSGNode* TemplateIconCanvas::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) {
    // Below one pixel on either side there is nothing to paint into (the
    // painted item would make an empty picture and paint on nothing).
    const double ratio = devicePixelRatio();
    if (!(width() * ratio >= 1) || !(height() * ratio >= 1)) {
        delete old;
        return nullptr;
    }
    return QQuickPaintedItem::updatePaintNode(old, data);
}

void TemplateIconCanvas::redraw() {
    m_drawing = {};
    m_drawingPixels = {};
    polish();
    update();
}

std::optional<QSize> TemplateIconCanvas::wholeTexturePixels() const {
    const double ratio = devicePixelRatio();
    const double w = width() * ratio;
    const double h = height() * ratio;
    if (!(w >= 1) || !(h >= 1) || w > 8192 || h > 8192 || w != std::floor(w) || h != std::floor(h)) return std::nullopt;
    return QSize(int(w), int(h));
}

void TemplateIconCanvas::componentComplete() {
    QQuickPaintedItem::componentComplete();
    // Made as soon as the item is: a page's later icons are still being
    // made while the first ones draw.
    startDrawing();
}

void TemplateIconCanvas::updatePolish() {
    QQuickPaintedItem::updatePolish();
    startDrawing();
}

void TemplateIconCanvas::startDrawing() {
    if (m_drawing.isValid() || !isComponentComplete() || !window() || !isVisible()) return;
    // Only a drawing that copies pixel for pixel is made ahead; an item
    // over part of a pixel is drawn in place.
    const std::optional<QSize> pixels = wholeTexturePixels();
    if (!pixels) return;
    m_drawingPixels = *pixels;
    m_drawing = QtConcurrent::run(&templateIconDrawingPool(),
                                  [design = m_template, space = size(), style = m_style, items = items(),
                                   pictures = m_pictures, ratio = devicePixelRatio(), palette = TemplateIconPalette(),
                                   pixels = *pixels] {
                                      QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
                                      image.setDevicePixelRatio(ratio);
                                      image.fill(Qt::transparent);
                                      QPainter painter(&image);
                                      drawTemplateIcon(painter, design, space, style, items, pictures, ratio, palette);
                                      painter.end();
                                      return image;
                                  });
}

void TemplateIconCanvas::paint(QPainter* painter) {
    // The drawing made ahead is used when it is still this item's at its
    // present size; it lands on the texture's cleared pixels one for one.
    if (m_drawing.isValid() && wholeTexturePixels() == m_drawingPixels) {
        painter->drawImage(QRectF(QPointF(0, 0), size()), m_drawing.result());
        return;
    }
    draw(*painter, m_template, size(), m_style, items(), m_pictures, devicePixelRatio());
}
