/*
 * Lays photos, pictures and text onto a canvas from a print template, and cuts photos to the
 * aspect of the slot that will show them. A composition allocates its canvas, paints the
 * background, then paints each element in list order, so later ones cover earlier ones; a two-up
 * design finally gives up its left half without a pixel copy. Element boxes are scaled to canvas
 * pixels once, and everything after that works in pixels. The only shared state is the event name
 * and date, which text drawing reads through a mutex when a text holds a token. Unusable input
 * yields an empty optional or leaves an element undrawn.
 */
#include "TemplateCompositor.h"

#include "Core/LongDateText.h"
#include "Media/FontLibrary.h"
#include "Media/ImageBufferPool.h"

#include <QColorSpace>
#include <QFontMetricsF>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QRegularExpression>


#include <cmath>
#include <cstring>

namespace {

// Written on the main thread, read by compositing work on other threads.
QMutex eventMutex;
// Both values are guarded by eventMutex and copied out under it. Each accessor locks separately,
// so a name and a date read one after the other are not a single snapshot.
QString currentEventName;
std::optional<QDateTime> currentEventDate;

// Canvases report 72 dots per inch, so a font's point size is its size in
// pixels and fractional sizes stay exact.
constexpr int templateCanvasDotsPerMeter = TemplateCompositor::canvasDotsPerMeter;

// Boxes beyond this many pixels from the canvas (or not numbers) draw
// nothing: no canvas is that large, and the painter's fixed-point
// arithmetic is not safe that far out.
constexpr double drawableBoxLimit = 1e7;

// Tests the edges, not only position and size, because a sum can leave the range: left 9e6 with
// width 2e6 puts the right edge at 1.1e7, which is refused. Boxes of zero or negative size pass;
// drawElement tests for those where it draws pictures.
bool templateBoxIsDrawable(const QRectF& pixels, double opacity) {
    // The finiteness test is needed beside the limit: a NaN compares false with everything, so the
    // limit alone would let it through.
    for (double value : {pixels.left(), pixels.top(), pixels.right(), pixels.bottom()}) {
        if (!std::isfinite(value) || std::abs(value) > drawableBoxLimit) return false;
    }
    // std::clamp hands a NaN back unchanged, so a bad opacity has to be stopped before drawElement
    // and drawText clamp it.
    return std::isfinite(opacity);
}

// The part of `image` that, scaled to cover `rect` and centred on it, falls
// inside `rect`; with the scaled size it would have.
QRectF coverSourceRect(const QImage& image, const QRectF& rect, QRectF* drawn = nullptr) {
    // Divides by the image's and the box's height, so callers must rule out null images and empty
    // boxes first. Example: a 6000x4000 image in a 300x300 box at the origin has aspect 1.5
    // against 1, so it is sized 450x300 and starts at x = -75.
    const double imageAspect = double(image.width()) / double(image.height());
    const double rectAspect = rect.width() / rect.height();
    QSizeF size;
    if (imageAspect > rectAspect)
        size = QSizeF(rect.height() * imageAspect, rect.height());
    else
        size = QSizeF(rect.width(), rect.width() / imageAspect);
    const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                        size.height());
    if (drawn) *drawn = target;
    // Converts canvas distances back to image pixels. In the example sx is 6000 / 450 = 13.33, so
    // the 75 hidden pixels become a source left of 1000 and the source is 4000x4000.
    const double sx = image.width() / target.width();
    const double sy = image.height() / target.height();
    return QRectF((rect.left() - target.left()) * sx, (rect.top() - target.top()) * sy, rect.width() * sx,
                  rect.height() * sy);
}

// Every match of `pattern` replaced by `value` as it stands (no "\1" or "$0").
QString replacedLiterally(const QString& text, const QRegularExpression& pattern, const QString& value) {
    // An invalid pattern leaves the text as it is.
    if (!pattern.isValid()) return text;
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Copies the stretch between the previous match and this one. The matches come from the
        // original text, so an inserted value is not searched again in this pass.
        out += QStringView(text).mid(last, match.capturedStart() - last);
        out += value;
        last = match.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// Whole-pixel rectangles that lie entirely inside a rounded rectangle or an
// ellipse filling `rect`.
QRegion shapeInterior(const QRectF& rect, bool ellipse, double radius) {
    // Rounds inwards, so only pixels wholly inside count: 10.3 to 19.8 becomes 11 to 19. Partly
    // covered pixels are left to the antialiased edge.
    const auto span = [](double from, double to) -> std::pair<int, int> {
        return {int(std::ceil(from)), int(std::floor(to))};
    };
    const auto box = [&](double left, double top, double right, double bottom) {
        const auto [x0, x1] = span(left, right);
        const auto [y0, y1] = span(top, bottom);
        // A shape too small for a whole pixel gives an empty region here, and drawPhoto then
        // treats the entire slot as edge.
        return x1 > x0 && y1 > y0 ? QRegion(x0, y0, x1 - x0, y1 - y0) : QRegion();
    };
    QRegion inside;
    if (ellipse) {
        // Rectangles inscribed at several angles cover most of the ellipse.
        const QPointF c = rect.center();
        const double a = rect.width() / 2, b = rect.height() / 2;
        // Each box has its corners on the ellipse at (a cos t, b sin t), so it cannot reach
        // outside. For a circle of radius 100, 45 degrees gives a box reaching 70.7 each way. The
        // region merges overlaps, so no pixel is listed twice.
        for (double degrees : {22.5, 45.0, 67.5}) {
            const double dx = a * std::cos(degrees * M_PI / 180), dy = b * std::sin(degrees * M_PI / 180);
            inside += box(c.x() - dx, c.y() - dy, c.x() + dx, c.y() + dy);
        }
    } else {
        // Two crossing bars leave out just the four corner squares. For 200x100 with radius 20
        // they are 200x60 and 160x100.
        inside += box(rect.left(), rect.top() + radius, rect.right(), rect.bottom() - radius);
        inside += box(rect.left() + radius, rect.top(), rect.right() - radius, rect.bottom());
    }
    return inside;
}

// The left half of `full` without copying: the strip shares the full
// canvas's pixels and keeps it alive. Only for canvases nobody else holds.
QImage leftStripOf(const QImage& full) {
    // Whole-number division: a 2401 pixel canvas gives a 1200 pixel strip, and a canvas one pixel
    // wide gives none.
    const int width = full.width() / 2;
    if (width <= 0) return QImage();
    // The heap copy only takes a reference to the pixels. They must be reached through
    // constBits(), since bits() would detach the holder and copy the whole canvas.
    auto* holder = new QImage(full);
    // Keeping the full canvas's bytesPerLine makes each row step over the right half. The cleanup
    // function deletes the holder when the last image using this strip's data goes.
    QImage strip(const_cast<uchar*>(holder->constBits()), width, holder->height(), holder->bytesPerLine(),
                 holder->format(), [](void* info) { delete static_cast<QImage*>(info); }, holder);
    // A null strip has no data to run the cleanup function, so the holder is freed here.
    if (strip.isNull()) delete holder;
    return strip;
}

}  // namespace

QString TemplateCompositor::eventName() {
    QMutexLocker lock(&eventMutex);
    return currentEventName;
}

void TemplateCompositor::setEventName(const QString& name) {
    QMutexLocker lock(&eventMutex);
    currentEventName = name;
}

std::optional<QDateTime> TemplateCompositor::eventDate() {
    QMutexLocker lock(&eventMutex);
    return currentEventDate;
}

void TemplateCompositor::setEventDate(const std::optional<QDateTime>& date) {
    QMutexLocker lock(&eventMutex);
    currentEventDate = date;
}

QString TemplateCompositor::resolveEventText(const QString& text) {
    if (!text.contains(QLatin1Char('{'))) return text;
    // Compiled once, on first use; initialisation of a local static is thread-safe, which matters
    // as several threads may compose.
    static const QRegularExpression namePattern(
        QStringLiteral("\\{\\s*event[ _]name\\s*\\}"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression datePattern(
        QStringLiteral("\\{\\s*event[ _]date\\s*\\}"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString resolved = replacedLiterally(text, namePattern, eventName());
    // The date is fetched and formatted only when its token is present. Without a date the token
    // is replaced by nothing.
    if (datePattern.match(resolved).hasMatch()) {
        const std::optional<QDateTime> date = eventDate();
        resolved = replacedLiterally(resolved, datePattern, date ? longDateText(*date) : QString());
    }
    return resolved;
}

// Tokens get the name and date as they stand at this call; a later setEventName() or
// setEventDate() does not reach the returned copy.
RemoteTemplate resolvingEventText(const RemoteTemplate& design) {
    RemoteTemplate copy = design;
    for (RemoteTemplateElement& element : copy.elements) {
        if (element.kind == QLatin1String("text") && element.text && element.text->contains(QLatin1Char('{')))
            element.text = TemplateCompositor::resolveEventText(*element.text);
    }
    return copy;
}

// Accepts six digits with or without "#": "#FF8000" becomes 255, 128, 0. Three-digit and
// eight-digit forms give nothing, and the callers then fall back to white for a background or
// black for a text.
std::optional<QColor> TemplateCompositor::hexColor(const QString& text) {
    QString digits = text.trimmed();
    digits.remove(QLatin1Char('#'));
    if (digits.size() != 6) return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

void TemplateCompositor::drawAspectFill(QPainter& painter, const QImage& image, const QRectF& rect) {
    if (image.isNull() || !(rect.width() > 0) || !(rect.height() > 0)) return;
    QRectF drawn;
    coverSourceRect(image, rect, &drawn);
    // Draws the whole image at its cover size without clipping the overhang. composeFull passes
    // the canvas's own rectangle, so the canvas edge does the cutting.
    painter.drawImage(drawn, image);
}

QFont TemplateCompositor::nsFont(const std::optional<QString>& family, QFont::Weight weight, double pixelSize) {
    QFont font = FontLibrary::templateFace(family, weight);
    // QFont::setPixelSize() takes whole numbers only, so the size is set in points, which equal
    // pixels at the canvas's resolution.
    font.setPointSizeF(pixelSize);
    return font;
}

// Relies on drawElement having refused null shots and empty boxes, and on its save() and
// restore(): this method changes the clip and the antialiasing hint and does not put them back.
void TemplateCompositor::drawPhoto(QPainter& painter, const RemoteTemplateElement& element, const QImage& shot,
                                   const QRectF& rect, double scale) {
    const bool circle = element.shape == QLatin1String("circle");
    // The radius is in template units, hence the scale, and is capped at half the shorter side:
    // radius 80 at scale 2 in a 300x200 pixel box is 160, cut to 100.
    const double radius = element.radius && *element.radius > 0
                              ? std::min(std::min(rect.width(), rect.height()) / 2, *element.radius * scale)
                              : 0;
    if (!circle && !(radius > 0)) {
        painter.drawImage(rect, shot, coverSourceRect(shot, rect));
        return;
    }
    // A shaped slot's edge is antialiased: there the shot is laid as a brush
    // into the shape's path (a clip path would be jagged). Most of the slot
    // lies inside whole-pixel rectangles well within the shape; those are
    // drawn as a plain scaled picture, which costs far less.
    QRectF drawn;
    // Both passes below place the shot by this one rectangle, so the picture lines up where
    // interior and edge meet.
    coverSourceRect(shot, rect, &drawn);
    QPainterPath path;
    if (circle)
        path.addEllipse(rect);
    else
        path.addRoundedRect(rect, radius, radius);
    const QRegion inside = shapeInterior(rect, circle, radius);
    // Subtracting the interior keeps the two regions disjoint. A pixel painted in both passes
    // would be blended twice and show darker or denser at partial opacity.
    const QRegion edge = QRegion(rect.toAlignedRect()) - inside;

    // Each part draws the full shot at the same place and lets the clip select its piece; every
    // setClipRect() replaces the one before.
    for (const QRect& part : inside) {
        painter.setClipRect(part);
        painter.drawImage(drawn, shot);
    }
    // The brush reads the shot's pixels at a ratio of 1 (a texture's own
    // ratio would scale it again); the view shares the shot's pixels.
    QImage pixels = shot;
    if (shot.devicePixelRatio() != 1) {
        // This view does not own its memory; the shot, held by the caller throughout, keeps it
        // valid. The colour table has to be set separately because indexed pixels mean nothing
        // without it.
        pixels = QImage(shot.constBits(), shot.width(), shot.height(), shot.bytesPerLine(), shot.format());
        pixels.setColorTable(shot.colorTable());
    }
    QBrush brush(pixels);
    // Maps shot pixels to the canvas. Calls on a QTransform act on points in reverse, so the scale
    // applies first: with a 6000 pixel shot drawn 450 wide from x = -75, pixel 3000 lands at 3000
    // x 0.075 - 75 = 150.
    QTransform placement;
    placement.translate(drawn.left(), drawn.top());
    placement.scale(drawn.width() / shot.width(), drawn.height() / shot.height());
    brush.setTransform(placement);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const QRect& part : edge) {
        painter.setClipRect(part);
        painter.fillPath(path, brush);
    }
    painter.setClipping(false);
}

// Wraps the text into lines first, since the block's height must be known before it can be
// aligned, then draws line by line. Nothing is clipped to the box: too many lines or a very long
// word run past it.
void TemplateCompositor::drawText(QPainter& painter, const RemoteTemplateElement& element, const QRectF& rect,
                                  double scale, bool absentWeightRegular) {
    if (!element.text || element.text->isEmpty()) return;
    const QString text = element.text->contains(QLatin1Char('{')) ? resolveEventText(*element.text) : *element.text;
    // Filling tokens can empty a text, for instance a lone "{event date}" when no date is set.
    if (text.isEmpty()) return;
    // Without a size the text takes 0.7 of its box: 70 pixels in a box 100 high. The floor of 8 is
    // in canvas pixels, so size 3 at scale 2 is raised from 6 to 8.
    const double fontSize = std::max(8.0, element.fontSize ? *element.fontSize * scale : 0.7 * rect.height());
    // No glyph larger than any canvas can be drawn usefully.
    if (!std::isfinite(fontSize) || fontSize > maximumCanvasSide) return;
    if (!std::isfinite(element.rotation)) return;
    // The nine weights of the font library, as every view of a template
    // draws them; only a text without a weight prints bold.
    const QFont::Weight weight = element.fontWeight || absentWeightRegular ? FontLibrary::weight(element.fontWeight)
                                                                            : QFont::Bold;
    const QFont font = nsFont(element.fontFamily, weight, fontSize);
    // A missing colour and an unreadable one both end as black. Opacity runs from 0 to 100 and
    // goes into the pen's alpha here, whereas pictures use the painter's opacity.
    QColor colour = hexColor(element.color.value_or(QStringLiteral("#000000"))).value_or(QColor(Qt::black));
    colour.setAlphaF(std::clamp(element.opacity / 100.0, 0.0, 1.0));

    // Measured for the painter's device, because the font's size is in points: metrics for another
    // resolution would not match the drawn widths, and wrapping and alignment would be off.
    const QFontMetricsF metrics(font, painter.device());
    QStringList lines;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // A blank line still takes up a row, so "A\n\nB" counts as three lines in the block
        // height.
        if (paragraph.isEmpty()) {
            lines.append(QStringLiteral(" "));
            continue;
        }
        // Greedy filling over words split at single spaces; empty words stay,
        // so runs of spaces survive. Words are never split.
        QString current;
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        for (const QString& word : words) {
            // An empty line so far is replaced, not extended, so spaces at the start of a
            // paragraph drop out, while "a  b" keeps both of its spaces.
            if (current.isEmpty()) {
                current = word;
                continue;
            }
            const QString candidate = current + QLatin1Char(' ') + word;
            if (metrics.horizontalAdvance(candidate) <= rect.width()) {
                current = candidate;
            } else {
                // Only a line that already has text is closed here. The first word of a line is
                // taken unmeasured, so a word wider than the box gets a line of its own.
                lines.append(current);
                current = word;
            }
        }
        lines.append(current);
    }

    // Half of the spare pitch goes above each line and half below. With size 50, factor 1.2,
    // ascent 40 and descent 10, the pitch is 60 and the half leading 5; three lines centred in a
    // box from 0 to 300 start at 60, with baselines at 105, 165 and 225.
    const double pitch = element.lineHeight.value_or(1.2) * fontSize;
    const double blockHeight = pitch * double(lines.size());
    const double halfLeading = (pitch - (metrics.ascent() + metrics.descent())) / 2;
    double top;
    if (element.valign == QLatin1String("top"))
        top = rect.top();
    else if (element.valign == QLatin1String("bottom"))
        top = rect.bottom() - blockHeight;
    else
        top = rect.center().y() - blockHeight / 2;

    painter.save();
    // Texts turn in the print as well, unlike pictures, which turn only when the editor asks.
    // Moving the origin to the centre and back makes the box turn about its middle.
    if (element.rotation != 0) {
        painter.translate(rect.center());
        painter.rotate(element.rotation);   // clockwise on the page
        painter.translate(-rect.center());
    }
    painter.setFont(font);
    painter.setPen(colour);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const double width = metrics.horizontalAdvance(lines[k]);
        double x;
        if (element.align == QLatin1String("left"))
            x = rect.left();
        else if (element.align == QLatin1String("right"))
            x = rect.right() - width;
        else
            x = rect.center().x() - width / 2;
        const double baseline = top + double(k) * pitch + halfLeading + metrics.ascent();
        painter.drawText(QPointF(x, baseline), lines[k]);
    }
    painter.restore();
}

// Takes template units and turns them into canvas pixels here; helpers receive the finished box,
// plus the scale for sizes such as radius and font size.
void TemplateCompositor::drawElement(QPainter& painter, const RemoteTemplateElement& element, const QImage& picture,
                                     double scale, const EditorDrawing& editor) {
    const QRectF rect(element.x * scale, element.y * scale, element.w * scale, element.h * scale);
    if (!templateBoxIsDrawable(rect, element.opacity)) return;
    const double alpha = std::clamp(element.opacity / 100.0, 0.0, 1.0);
    const bool isSlot = element.kind == QLatin1String("photoSlot");
    const bool isImage = element.kind == QLatin1String("image");
    if (isSlot || isImage) {
        // Stops the divisions by picture and box size further down. Written as "not greater than
        // zero" so that a NaN would fail too.
        if (picture.isNull() || !(rect.width() > 0) || !(rect.height() > 0)) return;
        painter.save();
        painter.setOpacity(alpha);
        if (editor.turnsPictures && element.rotation != 0) {
            // The painter was saved above, so this early exit must restore it to keep the pairs
            // balanced.
            if (!std::isfinite(element.rotation)) {
                painter.restore();
                return;
            }
            painter.translate(rect.center());
            painter.rotate(element.rotation);
            painter.translate(-rect.center());
        }
        if (isSlot) {
            drawPhoto(painter, element, picture, rect, scale);
        } else if (editor.fitsPictures && element.fit == QLatin1String("fill")) {
            painter.drawImage(rect, picture);
        } else if (editor.fitsPictures && element.fit == QLatin1String("contain")) {
            // A 400x200 picture in a 100x100 box becomes 100x50, leaving 25 pixels free above and
            // below.
            const QSizeF fitted = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(rect.center().x() - fitted.width() / 2, rect.center().y() - fitted.height() / 2,
                                     fitted.width(), fitted.height()),
                              picture);
        } else {
            // The print always comes here, as does any other `fit` value in an editor: the picture
            // covers the box and its overhang is cut from the source.
            painter.drawImage(rect, picture, coverSourceRect(picture, rect));
        }
        painter.restore();
    } else if (element.kind == QLatin1String("text")) {
        drawText(painter, element, rect, scale, editor.absentWeightRegular);
    }
}

std::optional<QImage> TemplateCompositor::composeFull(const RemoteTemplate& design, const QList<QImage>& capturedShots,
                                                      const QHash<QString, QImage>& preloadedImages, double scale) {
    // Fractions are dropped: a width of 1205 at scale 0.5 gives 602 pixels. The finite test comes
    // first because a NaN would pass both range tests below, and converting it to int is
    // undefined.
    const double widthPx = std::trunc(double(design.width) * scale);
    const double heightPx = std::trunc(double(design.height) * scale);
    if (!std::isfinite(widthPx) || !std::isfinite(heightPx)) return std::nullopt;
    if (widthPx <= 0 || heightPx <= 0) return std::nullopt;
    if (widthPx > maximumCanvasSide || heightPx > maximumCanvasSide) return std::nullopt;

    QImage canvas = ImageBufferPool::image(QSize(int(widthPx), int(heightPx)), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) return std::nullopt;
    // Set before any painter opens, as font sizes in points are resolved against this resolution.
    canvas.setDotsPerMeterX(templateCanvasDotsPerMeter);
    canvas.setDotsPerMeterY(templateCanvasDotsPerMeter);
    if (design.backgroundColor == QLatin1String("transparent"))
        canvas.fill(Qt::transparent);
    else
        canvas.fill(hexColor(design.backgroundColor).value_or(QColor(Qt::white)));

    {
        // The inner block ends the painter before the canvas is altered further and handed out.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);

        // A background picture that was not preloaded is passed over, leaving the plain colour.
        if (design.backgroundImageUrl) {
            const auto found = preloadedImages.constFind(*design.backgroundImageUrl);
            if (found != preloadedImages.constEnd()) drawAspectFill(painter, *found, QRectF(canvas.rect()));
        }

        // Shot i goes to the i-th slot in slot order. A slot without a slot
        // number counts as number 0, here and when drawing.
        QHash<qint64, QImage> shotForSlot;
        // With slots numbered 2 and 5 and shots A and B, A goes to 2 and B to 5. Surplus shots are
        // ignored, and slots beyond the last shot stay undrawn. If a number occurs twice in the
        // list, the later shot replaces the earlier one.
        const QList<RemoteTemplateElement> slotList = design.photoSlotElements();
        for (qsizetype i = 0; i < slotList.size() && i < capturedShots.size(); ++i)
            shotForSlot.insert(slotList[i].slotIndex.value_or(0), capturedShots[i]);

        for (const RemoteTemplateElement& element : design.elements) {
            QImage picture;
            if (element.kind == QLatin1String("photoSlot")) {
                // A number without a shot yields a null image, which drawElement skips.
                picture = shotForSlot.value(element.slotIndex.value_or(0));
            } else if (element.kind == QLatin1String("image") && element.src) {
                const auto found = preloadedImages.constFind(*element.src);
                if (found != preloadedImages.constEnd()) picture = *found;
            }
            drawElement(painter, element, picture, scale);
        }
    }
    // Set only after painting: a painter on an image with a ratio multiplies its coordinates by
    // it, and the boxes are already in canvas pixels, so they would be scaled twice.
    canvas.setDevicePixelRatio(scale);
    return canvas;
}

std::optional<QImage> TemplateCompositor::compose(const RemoteTemplate& design, const QList<QImage>& capturedShots,
                                                  const QHash<QString, QImage>& preloadedImages, double scale) {
    std::optional<QImage> full = composeFull(design, capturedShots, preloadedImages, scale);
    if (!full || !design.isTwoUpDesign()) return full;
    QImage strip = leftStripOf(*full);
    // A canvas too narrow to halve is returned whole.
    if (strip.isNull()) return full;
    // An image wrapped around existing memory starts with a ratio of 1, so the canvas's ratio is
    // carried over by hand.
    strip.setDevicePixelRatio(full->devicePixelRatio());
    return strip;
}

std::optional<QImage> TemplateCompositor::croppedToAspect(const QImage& shot, double aspect) {
    if (!(aspect > 0) || !std::isfinite(aspect)) return std::nullopt;
    if (shot.isNull()) return std::nullopt;
    const double w = shot.width();
    const double h = shot.height();
    double cutWidth = w;
    double cutHeight = h;
    // Only one dimension shrinks. A 6000x4000 shot cut to aspect 1 keeps its height and becomes
    // 4000 wide, from x = 1000.
    if (w / h > aspect)
        cutWidth = aspect * h;
    else
        cutHeight = w / aspect;
    // Widened to whole pixels: the smallest pixel rectangle holding the cut.
    const double left = (w - cutWidth) / 2;
    const double top = (h - cutHeight) / 2;
    // At aspect 2/3 the same shot is cut from 1666.67 to 4333.33, which widens to 1666 and 4334,
    // or 2668 pixels. The result can therefore differ slightly from the exact aspect.
    const int x0 = int(std::floor(left));
    const int y0 = int(std::floor(top));
    const int x1 = int(std::ceil(left + cutWidth));
    const int y1 = int(std::ceil(top + cutHeight));
    // QRect's corner constructor includes the second corner, hence the minus one. The intersection
    // keeps rounding from reaching past the shot, which the raw row copy below depends on.
    const QRect cut = QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)).intersected(shot.rect());
    if (cut.isEmpty()) return std::nullopt;

    QImage out = ImageBufferPool::image(cut.size(), shot.format());
    if (out.isNull()) return std::nullopt;
    const int bytesPerPixel = shot.depth() / 8;
    // Raw copying needs pixels that begin on a byte boundary. Formats packing several pixels into
    // a byte go through QImage::copy() instead.
    if (bytesPerPixel > 0 && shot.depth() % 8 == 0) {
        const qsizetype rowBytes = qsizetype(cut.width()) * bytesPerPixel;
        // Copied row by row because the two images may have different row lengths in memory.
        for (int y = 0; y < cut.height(); ++y)
            std::memcpy(out.scanLine(y), shot.constScanLine(cut.top() + y) + qsizetype(cut.left()) * bytesPerPixel,
                        size_t(rowBytes));
    } else {
        out = shot.copy(cut);
    }
    // Copying rows moves pixel bytes alone, so the colour table and colour space that give them
    // meaning are set here. The ratio is reset because QImage::copy() carries the shot's own over.
    out.setColorTable(shot.colorTable());
    out.setColorSpace(shot.colorSpace());
    out.setDevicePixelRatio(1);
    return out;
}

// Uses the same slot list as composeFull, so a shot's index picks the slot it will be drawn in.
std::optional<QImage> TemplateCompositor::croppedToMatchTemplate(const QImage& shot, const RemoteTemplate& design,
                                                                 qint64 shotIndex) {
    const QList<RemoteTemplateElement> slotList = design.photoSlotElements();
    if (shotIndex < 0 || shotIndex >= slotList.size()) return std::nullopt;
    const RemoteTemplateElement& slot = slotList[qsizetype(shotIndex)];
    if (!(slot.w > 0) || !(slot.h > 0)) return std::nullopt;
    // The slot's size can stay in template units, as the scale cancels out of the ratio: 400x600
    // gives 0.667 at every scale.
    return croppedToAspect(shot, slot.w / slot.h);
}
