/*
 * Lays out a print template as plain values that a QML view can draw. Reading the elements runs
 * fit to get the box, then layout to place and style each element in it, then toVariant to turn
 * each result into a map. Nothing is cached, so every read repeats this work, and the setters emit
 * layoutChanged to make bindings read again. Numbers that are not finite get a fallback per field,
 * so a damaged element is still listed.
 */
#include "UI/TemplateThumbnailModel.h"

#include "Core/HexColor.h"
#include "Core/ServiceOrigin.h"
#include "Media/FontLibrary.h"
#include "Media/LiveFrameStore.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

// QML sees each map as an object with these keys as property names; a key renamed only here would
// read as undefined there, without an error.
QVariantMap TemplateThumbnailElement::toVariant() const {
    return {
        {QStringLiteral("kind"), kind},
        {QStringLiteral("x"), box.x()},
        {QStringLiteral("y"), box.y()},
        {QStringLiteral("w"), box.width()},
        {QStringLiteral("h"), box.height()},
        {QStringLiteral("rotation"), rotation},
        {QStringLiteral("opacity"), opacity},
        {QStringLiteral("circle"), circle},
        {QStringLiteral("radius"), radius},
        {QStringLiteral("previewUrl"), previewUrl},
        {QStringLiteral("imageUrl"), imageUrl},
        {QStringLiteral("text"), text},
        {QStringLiteral("textSize"), textSize},
        {QStringLiteral("lineSpacing"), lineSpacing},
        {QStringLiteral("font"), font},
        {QStringLiteral("color"), color},
        {QStringLiteral("horizontalAlignment"), horizontalAlignment},
        {QStringLiteral("verticalAlignment"), verticalAlignment},
    };
}

TemplateThumbnailModel::TemplateThumbnailModel(QObject* parent) : QObject(parent) {}

QStringList TemplateThumbnailModel::demoPhotoURLs() {
    const QString origin = serviceOrigin().toString();
    QStringList urls;
    for (int number = 1; number <= 4; ++number) urls.append(origin + QStringLiteral("/demo-photos/%1.jpg").arg(number));
    return urls;
}

QSizeF TemplateThumbnailModel::fit(double width, double height, QSizeF space) {
    const double aspect = width / std::max(height, 1.0);
    // A space no higher than 1 uses its width as its aspect, which avoids dividing by zero.
    const double spaceAspect = space.height() <= 1 ? space.width() : space.width() / space.height();
    if (!std::isfinite(aspect)) return {0, 0};
    // In a 300 x 300 space an 1800 x 1200 template has aspect 1.5 and becomes 300 x 200; a 1200 x
    // 1800 one takes the last line and becomes 200 x 300. The inner test matters only when the
    // space's own aspect is negative, as only then can an aspect of 0 or less get here.
    if (aspect > spaceAspect) return {space.width(), aspect > 0 ? space.width() / aspect : 0};
    return {aspect * space.height(), space.height()};
}

QUrl TemplateThumbnailModel::pictureAddress(const std::optional<QString>& text) {
    if (!text) return {};
    // Strict parsing rejects malformed text instead of repairing it. A relative address such as
    // "photos/1.jpg" parses but has no host, so it is refused too.
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? url : QUrl();
}

namespace {
int thumbnailHorizontalAlignment(const std::optional<QString>& align) {
    if (align == QStringLiteral("left")) return Qt::AlignLeft;
    if (align == QStringLiteral("right")) return Qt::AlignRight;
    return Qt::AlignHCenter;
}

int thumbnailVerticalAlignment(const std::optional<QString>& valign) {
    if (valign == QStringLiteral("top")) return Qt::AlignTop;
    if (valign == QStringLiteral("bottom")) return Qt::AlignBottom;
    return Qt::AlignVCenter;
}

double thumbnailFinite(double value, double fallback) { return std::isfinite(value) ? value : fallback; }
}  // namespace

QList<TemplateThumbnailElement> TemplateThumbnailModel::layout(const RemoteTemplate& design, QSizeF fitted,
                                                               const QStringList& previewImageUrls, bool live) {
    // A 1200 x 1800 template fitted to 200 x 300 gives 1/6 on both axes. Corner radius and font
    // size have no axis of their own and use sx.
    const double sx = fitted.width() / std::max(double(design.width), 1.0);
    const double sy = fitted.height() / std::max(double(design.height), 1.0);
    QList<TemplateThumbnailElement> result;
    result.reserve(design.elements.size());
    for (const RemoteTemplateElement& element : design.elements) {
        TemplateThumbnailElement item;
        item.kind = element.kind;
        // The fallback is applied before the floor, so an infinite width becomes 1 rather than
        // staying infinite.
        const double w = std::max(1.0, thumbnailFinite(element.w * sx, 1));
        const double h = std::max(1.0, thumbnailFinite(element.h * sy, 1));
        item.box = QRectF(thumbnailFinite(element.x * sx, 0), thumbnailFinite(element.y * sy, 0), w, h);
        item.rotation = thumbnailFinite(element.rotation, 0);
        // A percentage: 25 becomes 0.25, and a value that is not finite counts as 100, fully
        // opaque.
        item.opacity = std::clamp(thumbnailFinite(element.opacity, 100) / 100.0, 0.0, 1.0);
        if (element.kind == QLatin1String("photoSlot")) {
            item.circle = element.shape == QStringLiteral("circle");
            item.radius = std::max(0.0, thumbnailFinite(element.radius.value_or(0) * sx, 0));
            // A missing slot index counts as 0 and shows the first picture. With four pictures,
            // slot 5 wraps to index 1. The empty check prevents a modulo by zero, and the sign
            // check keeps the remainder a valid index.
            const qint64 slot = element.slotIndex.value_or(0);
            if (!live && !previewImageUrls.isEmpty() && slot >= 0)
                item.previewUrl = pictureAddress(previewImageUrls.at(int(slot % previewImageUrls.size())));
        } else if (element.kind == QLatin1String("image")) {
            item.imageUrl = pictureAddress(element.src);
        } else if (element.kind == QLatin1String("text")) {
            item.text = element.text.value_or(QString());
            // A given font size scales with the box: 48 at 1/6 is 8. Without one the text takes
            // half the box height, at least 4.
            item.textSize = element.fontSize ? thumbnailFinite(*element.fontSize * sx, 4) : std::max(0.5 * h, 4.0);
            item.font = FontLibrary::templateFace(element.fontFamily, FontLibrary::weight(element.fontWeight));
            // Qt takes a whole, positive pixel size: 7.6 becomes 8 and 0.3 becomes 1. The upper
            // bound is applied before rounding, so the conversion to int cannot overflow.
            item.font.setPixelSize(std::max(1, int(std::lround(std::min(std::max(item.textSize, 1.0), 4096.0)))));
            // Must follow setPixelSize, since the metrics are measured from the font as it is now.
            // A font pitch of 24 at text size 20 gives 22.
            item.lineSpacing = std::max(1.0, QFontMetricsF(item.font).lineSpacing() - 0.1 * item.textSize);
            item.color = colorFromHex(element.color.value_or(QStringLiteral("#000000")));
            item.horizontalAlignment = thumbnailHorizontalAlignment(element.align);
            item.verticalAlignment = thumbnailVerticalAlignment(element.valign);
        }
        result.append(item);
    }
    return result;
}

void TemplateThumbnailModel::setTemplateValue(const QVariant& value) {
    setTemplate(value.canConvert<RemoteTemplate>() ? value.value<RemoteTemplate>() : RemoteTemplate());
}

void TemplateThumbnailModel::setTemplate(const RemoteTemplate& design) {
    m_template = design;
    Q_EMIT layoutChanged();
}

void TemplateThumbnailModel::setPreviewImageUrls(const QStringList& urls) {
    m_previewImageUrls = urls;
    Q_EMIT layoutChanged();
}

void TemplateThumbnailModel::setLiveFrames(LiveFrameStore* store) {
    // The store is held through a QPointer and not owned. Both signals are needed: one for the
    // property itself, the other because having a store removes the preview addresses from the
    // elements.
    if (m_liveFrames == store) return;
    m_liveFrames = store;
    Q_EMIT liveFramesChanged();
    Q_EMIT layoutChanged();
}

void TemplateThumbnailModel::setSpace(QSizeF space) {
    if (m_space == space) return;
    m_space = space;
    Q_EMIT layoutChanged();
}

QSizeF TemplateThumbnailModel::fittedSize() const {
    return fit(double(m_template.width), double(m_template.height), m_space);
}

QColor TemplateThumbnailModel::backgroundFill() const {
    // Handled before the hex parser, which has no reading for this word; the thumbnail then has no
    // fill behind its elements.
    if (m_template.backgroundColor == QLatin1String("transparent")) return Qt::transparent;
    return colorFromHex(m_template.backgroundColor);
}

QVariantList TemplateThumbnailModel::elementsVariant() const {
    QVariantList list;
    // Only the presence of a store reaches the layout; the frames themselves are not part of the
    // maps.
    for (const TemplateThumbnailElement& element :
         layout(m_template, fittedSize(), m_previewImageUrls, m_liveFrames != nullptr))
        list.append(element.toVariant());
    return list;
}
