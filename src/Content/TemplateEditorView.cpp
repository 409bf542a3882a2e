/*
 * Turns template elements, canvas sizes, file names and output targets into the texts, rectangles
 * and choices shown in the editor. The functions work from their arguments alone and share no
 * changing state; the one thing kept between calls is a constant preset list. Some build on
 * others: the background choice asks the video address test, the three file dialog filters go
 * through one helper, and the output size texts take their noun from one place. Layer reordering
 * returns a new list and leaves its input as it was.
 */
#include "TemplateEditorView.h"

#include "Media/GifOutputProcessor.h"

#include <QFileInfo>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <set>

// A text element is named by its own content, so an absent or empty text falls back to a fixed
// word. A slot without an index shows as 0, and an unrecognised kind shows its raw name.
QString TemplateEditorView::label(const RemoteTemplateElement& element) {
    if (element.kind == QLatin1String("photoSlot"))
        return QStringLiteral("Photo Slot #") + QString::number(element.slotIndex.value_or(0));
    if (element.kind == QLatin1String("text"))
        return element.text && !element.text->isEmpty() ? *element.text : QStringLiteral("Text");
    if (element.kind == QLatin1String("image")) return QStringLiteral("Image");
    if (element.kind == QLatin1String("qr")) return QStringLiteral("QR Code");
    return element.kind;
}

QString TemplateEditorView::icon(const QString& kind) {
    if (kind == QLatin1String("photoSlot")) return QStringLiteral("photo");
    if (kind == QLatin1String("text")) return QStringLiteral("textformat");
    if (kind == QLatin1String("image")) return QStringLiteral("photo.on.rectangle");
    if (kind == QLatin1String("qr")) return QStringLiteral("qrcode");
    return QStringLiteral("square");
}

// Any kind not tested here, including an empty one, reads as Video.
QString TemplateEditorView::modeKindTitle(const QString& kind) {
    if (kind == QLatin1String("normal")) return QStringLiteral("Normal");
    if (kind == QLatin1String("ai")) return QStringLiteral("AI");
    if (kind == QLatin1String("gif")) return QStringLiteral("GIF");
    if (kind == QLatin1String("boomerang")) return QStringLiteral("Boomerang");
    return QStringLiteral("Video");
}

QString TemplateEditorView::overlayBadge(const QString& overlayType) {
    // Capitalised word by word; words are separated by white space.
    QString text = overlayType.toLower();
    // Starts true so that the first letter is capitalised too. Only white space begins a new word:
    // "multi-photo STRIP" becomes "Multi-photo Strip".
    bool wordStart = true;
    for (QChar& c : text) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart) c = c.toUpper();
        wordStart = false;
    }
    return text + QStringLiteral(" overlay frame");
}

std::optional<double> TemplateEditorView::fitScale(QSizeF column, double canvasWidth, double canvasHeight) {
    const double availableWidth = column.width() - 80;
    const double availableHeight = column.height() - 80;
    // The tighter side decides. A column of 880×680 leaves 800×600, so a 1600×600 canvas gets
    // min(600/600, 800/1600) = 0.5.
    const double scale = std::min(availableHeight / canvasHeight, availableWidth / canvasWidth);
    // A column of 80 or less in either direction gives a zero or negative scale for a positive
    // canvas, and a division by zero can give infinity or NaN; these yield no scale.
    if (!std::isfinite(scale) || !(scale > 0)) return std::nullopt;
    // A canvas drawn wider than any screen is not a canvas anyone can edit.
    if (!std::isfinite(canvasWidth * scale) || !std::isfinite(canvasHeight * scale)) return std::nullopt;
    return scale;
}

// A negative width or height gives a box of the same positive size, still starting at the scaled x
// and y. Rotation is not applied here.
QRectF TemplateEditorView::elementBox(const RemoteTemplateElement& element, double scale) {
    return QRectF(element.x * scale, element.y * scale, std::abs(element.w * scale), std::abs(element.h * scale));
}

bool TemplateEditorView::isVideoURL(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || text.isEmpty()) return false;
    // The suffix comes from the path alone, so a query after the file name does not hide it, and
    // lower-casing lets "clip.MP4" count.
    const QString suffix = QFileInfo(url.path()).suffix().toLower();
    return suffix == QLatin1String("mp4") || suffix == QLatin1String("mov") || suffix == QLatin1String("webm");
}

TemplateEditorView::Background TemplateEditorView::background(const std::optional<QString>& imageUrl,
                                                              const QString& colour) {
    // A usable image address takes precedence over the colour. An absent, empty or malformed one
    // falls through to the colour below.
    if (imageUrl && !imageUrl->isEmpty() && QUrl(*imageUrl, QUrl::StrictMode).isValid())
        return isVideoURL(*imageUrl) ? Background::video : Background::picture;
    return colour == QLatin1String("transparent") ? Background::checkerboard : Background::colour;
}

// Rows run front to back while elements run back to front, so row r is element n - 1 - r. The
// destination is a gap between rows, 0 to n, counted before anything is removed. With elements A,
// B, C, D, moving row 0 (D) to gap 3 gives A, D, B, C.
QList<RemoteTemplateElement> TemplateEditorView::movedLayers(const QList<RemoteTemplateElement>& elements,
                                                            const QList<int>& rows, int destination) {
    const int n = int(elements.size());
    if (destination < 0 || destination > n) return elements;
    // A set, so a row listed twice moves its element once. The moved elements keep their relative
    // order, whatever the order of the rows.
    std::set<int> moving;
    for (int row : rows) {
        if (row >= 0 && row < n) moving.insert(n - 1 - row);
    }
    if (moving.empty()) return elements;
    const int offset = n - destination;
    QList<RemoteTemplateElement> kept;
    QList<RemoteTemplateElement> moved;
    int insertAt = -1;
    for (int i = 0; i < n; ++i) {
        // Taken before element i is sorted into a list, so it counts just the kept elements behind
        // the gap; moved ones from there do not shift the insertion point.
        if (i == offset) insertAt = int(kept.size());
        if (moving.count(i))
            moved.append(elements[i]);
        else
            kept.append(elements[i]);
    }
    // Destination 0 makes the offset n, which the loop never reaches: the moved elements go to the
    // end, in front of the rest.
    if (insertAt < 0) insertAt = int(kept.size());
    QList<RemoteTemplateElement> out = kept.mid(0, insertAt);
    out += moved;
    out += kept.mid(insertAt);
    return out;
}

QString TemplateEditorView::imageMimeType(const QString& fileName) {
    return QFileInfo(fileName).suffix().toLower() == QLatin1String("png") ? QStringLiteral("image/png")
                                                                         : QStringLiteral("image/jpeg");
}

// Other suffixes, such as m4v, and names without one are reported as MP4.
QString TemplateEditorView::videoMimeType(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("webm")) return QStringLiteral("video/webm");
    if (suffix == QLatin1String("mov")) return QStringLiteral("video/quicktime");
    return QStringLiteral("video/mp4");
}

namespace {
// Builds one dialog filter entry, listing each extension in both cases for platforms that match
// names case-sensitively: "png" gives "*.png *.PNG".
QStringList templateEditorFilters(const QString& title, const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension);
        patterns.append(QStringLiteral("*.") + extension.toUpper());
    }
    return {title + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')};
}
}  // namespace

QStringList TemplateEditorView::imageNameFilters() {
    return templateEditorFilters(QStringLiteral("Images"), {QStringLiteral("png"), QStringLiteral("jpg"),
                                                            QStringLiteral("jpeg")});
}

QStringList TemplateEditorView::fontNameFilters() {
    return templateEditorFilters(QStringLiteral("Fonts"), {QStringLiteral("ttf"), QStringLiteral("otf"),
                                                           QStringLiteral("woff"), QStringLiteral("woff2")});
}

QStringList TemplateEditorView::videoNameFilters() {
    return templateEditorFilters(QStringLiteral("Movies"), {QStringLiteral("mov"), QStringLiteral("mp4"),
                                                            QStringLiteral("m4v"), QStringLiteral("webm")});
}

// --- Canvas inspector texts.

const QList<TemplateEditorView::GifOutputPreset>& TemplateEditorView::gifOutputPresets() {
    // Built on the first call and then shared by reference. The order matters, as the label lookup
    // returns the first match.
    static const QList<GifOutputPreset> presets{
        {QStringLiteral("rect720p"), QStringLiteral("Rectangle 720p 16:9 (1280×720)")},
        {QStringLiteral("rect1080p"), QStringLiteral("Rectangle 1080p 16:9 (1920×1080)")},
        {QStringLiteral("rect1080x720"), QStringLiteral("Rectangle 1080x720 3:2")},
        {QStringLiteral("square720p"), QStringLiteral("Square 720p 1:1 (720×720)")},
        {QStringLiteral("square1080p"), QStringLiteral("Square 1080p 1:1 (1080×1080)")},
    };
    return presets;
}

QString TemplateEditorView::gifPresetLabel(qint64 width, qint64 height) {
    for (const GifOutputPreset& preset : gifOutputPresets()) {
        const QSize size = GifOutputProcessor::size(preset.key);
        // Either orientation matches, so a portrait canvas gets the label of its landscape preset.
        if ((size.width() == width && size.height() == height) || (size.width() == height && size.height() == width))
            return preset.label;
    }
    return QStringLiteral("Custom (%1×%2)").arg(width).arg(height);
}

QString TemplateEditorView::outputKindTitle(const QString& modeKind) {
    return modeKind == QLatin1String("gif") ? QStringLiteral("GIF") : QStringLiteral("Video");
}

QString TemplateEditorView::outputStatusText(const TemplateOutputTarget& target, bool matches, const QString& modeKind) {
    // The size is filled into the last literal before the pieces are joined, so a "%1" in an event
    // name stays as typed.
    QString text = (matches ? QStringLiteral("Matches") : QStringLiteral("Doesn't match")) + QStringLiteral(" the ") +
                   outputKindTitle(modeKind) + QStringLiteral(" output size of “") + target.eventName +
                   QStringLiteral("”: %1×%2.").arg(target.width).arg(target.height);
    if (target.mixed) text += QStringLiteral(" Other events using this template have a different size.");
    return text;
}

QString TemplateEditorView::resizeToText(const TemplateOutputTarget& target) {
    return QStringLiteral("Resize to %1×%2").arg(target.width).arg(target.height);
}

// Needs no target, unlike the status and resize texts; the mode kind changes just the noun.
QString TemplateEditorView::assignText(const QString& modeKind) {
    return QStringLiteral("Assign this template to an event and its ") + outputKindTitle(modeKind) +
           QStringLiteral(" output size is used here automatically.");
}
