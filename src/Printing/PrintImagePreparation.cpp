// The image steps of the print path: QR code, strip doubling, paper fit and
// the test page. Each draws into a fresh white-filled canvas and passes the
// picture on unchanged when a canvas cannot be had. Also the paper and media
// choices those steps and the jobs read from the printer stores.

#include "Printing/PrintService.h"

#include "Media/QRCodeGenerator.h"
#include "Printing/PrintRouting.h"
#include "Printing/PrinterStore.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

// Draws a picture's whole bitmap pixel for pixel: a composite made at 2x
// carries a device pixel ratio that would otherwise halve it on the canvas.
void drawBitmap(QPainter& painter, QPointF at, const QImage& bitmap) {
    painter.drawImage(QRectF(at, QSizeF(bitmap.size())), bitmap);
}

}  // namespace

namespace PrintService {

// Draws the gallery's QR code on a white square in the lower left or right corner of a copy. Any
// other position, a missing URL or bitmap, or a code that cannot be made returns the picture as it
// came. The pixel size does not change, so the points are carried over.
PrintPicture imageForPrinting(const PrintPicture& picture, const std::optional<QUrl>& galleryURL,
                              const QString& qrPosition) {
    const bool left = qrPosition == QLatin1String("left");
    if ((!left && qrPosition != QLatin1String("right")) || !galleryURL || !picture.hasBitmap()) return picture;
    const std::optional<QImage> code = QRCodeGenerator::image(galleryURL->toString(QUrl::FullyEncoded), 260);
    if (!code) return picture;
    const int width = picture.image.width();
    const int height = picture.image.height();
    QImage canvas = PrintCanvas::make(width, height);
    if (canvas.isNull()) return picture;
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    drawBitmap(painter, QPointF(0, 0), picture.image);
    // Both sizes follow the width, and the extra 16 pixels give the code a white border of 8 on
    // each side. At 1200 pixels wide the square is 208, the code 192 and the margin 48, so a code
    // on the right starts at x = 944.
    const double side = 0.16 * width + 16;
    const double margin = 0.04 * width;
    const double x = left ? margin : width - margin - side;
    const double y = height - margin - side;   // m above the bottom edge
    painter.fillRect(QRectF(x, y, side, side), Qt::white);
    painter.drawImage(QRectF(x + 8, y + 8, side - 16, side - 16), *code);
    painter.end();
    return {canvas, picture.points};
}

// Puts two copies of a strip next to each other along its short side and doubles the points on
// that side only, so the print scale stays the same. A strip of 144 × 432 points has the ratio
// 0.33 and becomes 288 × 432. No value means the picture is not a strip or could not be drawn, and
// the caller keeps the original.
std::optional<PrintPicture> doubledStrip(const PrintPicture& picture) {
    // The comparison is negated so that a NaN size is refused as well as zero and negative ones.
    if (!(picture.points.width() > 0 && picture.points.height() > 0) || !picture.hasBitmap()) return std::nullopt;
    const double ratio = picture.points.width() / picture.points.height();
    const bool tall = ratio < 0.4;
    // 2.5 is 1 / 0.4, the same limit for a strip lying on its side. A 4 × 6 page, at 0.67 or 1.5,
    // falls between the two and is not doubled.
    if (!tall && !(ratio > 2.5)) return std::nullopt;
    // Held in 64 bits so that doubling cannot overflow before make() judges the size.
    const qint64 width = picture.image.width();
    const qint64 height = picture.image.height();
    QImage canvas = tall ? PrintCanvas::make(2 * width, height) : PrintCanvas::make(width, 2 * height);
    if (canvas.isNull()) return std::nullopt;
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    drawBitmap(painter, QPointF(0, 0), picture.image);
    drawBitmap(painter, tall ? QPointF(width, 0) : QPointF(0, height), picture.image);
    painter.end();
    const QSizeF points = tall ? QSizeF(2 * picture.points.width(), picture.points.height())
                               : QSizeF(picture.points.width(), 2 * picture.points.height());
    return PrintPicture{canvas, points};
}

// Centres the whole picture on a white canvas with the paper's proportions. The bitmap is not
// rescaled; the canvas grows around it, so the result has the paper's shape but not necessarily
// its size in points. An unusable paper size, a missing bitmap or an inset that is not finite
// returns the picture as it came.
PrintPicture fitWhole(const PrintPicture& picture, QSizeF paper, double insetPercent) {
    if (!(paper.width() > 0 && paper.height() > 0) || !picture.hasBitmap() || !std::isfinite(insetPercent)) {
        return picture;
    }
    const double width = picture.image.width();
    const double height = picture.image.height();
    // The inset is a percentage of the picture's own width and height and is added on both sides:
    // 5 gives k = 1.1, so 1200 × 1800 pixels need at least 1320 × 1980.
    const double k = 1 + 2 * insetPercent / 100;
    const double paddedWidth = k * width;
    const double paddedHeight = k * height;
    const double paperRatio = paper.width() / paper.height();
    double canvasWidth = 0;
    double canvasHeight = 0;
    // The side that is too long for the paper's shape sets the scale and the other is widened to
    // match. A 1200 × 3600 strip without inset on 288 × 432 paper has 0.33 against 0.67, so the
    // height stays 3600 and the width becomes 2400, with 600 white pixels left and right.
    if (paddedWidth / paddedHeight > paperRatio) {
        canvasWidth = paddedWidth;
        canvasHeight = paddedWidth / paperRatio;
    } else {
        canvasHeight = paddedHeight;
        canvasWidth = paperRatio * paddedHeight;
    }
    const double roundedWidth = std::round(canvasWidth);
    const double roundedHeight = std::round(canvasHeight);
    // Compared as doubles, because converting a double beyond the range of qint64 is undefined.
    // The negated form also stops NaN and infinity, which an extreme paper ratio can produce.
    if (!(roundedWidth <= double(PrintCanvas::maximumPixels) && roundedHeight <= double(PrintCanvas::maximumPixels))) {
        return picture;
    }
    QImage canvas = PrintCanvas::make(qint64(roundedWidth), qint64(roundedHeight));
    if (canvas.isNull()) return picture;
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    drawBitmap(painter, QPointF((roundedWidth - width) / 2, (roundedHeight - height) / 2), picture.image);
    painter.end();
    // The added white gets the same points per pixel as the picture, so the motif keeps its
    // printed size. For the strip above, 144 / 1200 = 0.12 turns 2400 × 3600 pixels into 288 × 432
    // points.
    const double perPixel = picture.pointsPerPixel();
    return {canvas, QSizeF(roundedWidth * perPixel, roundedHeight * perPixel)};
}

// Draws the page used to judge scale and position. The size serves as pixels and as points, one
// pixel to a point, with fractions of a pixel cut off for the canvas only. A size that is NaN,
// below 1 or too large gives an empty picture.
PrintPicture testPageImage(QSizeF size) {
    const double requestedWidth = size.width();
    const double requestedHeight = size.height();
    // Each side is bounded before the conversion to int, which would be undefined for a larger
    // value; the area is left to make().
    if (!(requestedWidth >= 1 && requestedHeight >= 1) || requestedWidth > double(PrintCanvas::maximumPixels) ||
        requestedHeight > double(PrintCanvas::maximumPixels)) {
        return {};
    }
    const int width = int(requestedWidth);
    const int height = int(requestedHeight);
    QImage canvas = PrintCanvas::make(width, height);
    if (canvas.isNull()) return {};
    canvas.fill(QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);

    // The diagonals run from corner to corner and cross in the middle, so a shifted or cropped
    // print shows at the corners. The line width follows the longer side: 2.7 pixels at 1800.
    painter.setPen(QPen(QColor::fromRgbF(0.9f, 0.1f, 0.3f), 0.0015 * std::max(width, height)));
    painter.drawLine(QPointF(0, 0), QPointF(width, height));
    painter.drawLine(QPointF(width, 0), QPointF(0, height));

    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.9f), 1));
    // 21 ticks along the top and bottom, the first and last on the side edges, so lost ticks show
    // how much was cut off. On a page 288 wide they stand 14.4 apart.
    for (int tick = 0; tick <= 20; ++tick) {
        const double x = tick * double(width) / 20;
        painter.drawLine(QPointF(x, height), QPointF(x, height - 0.04 * height));
        painter.drawLine(QPointF(x, 0), QPointF(x, 0.04 * height));
    }

    const QRectF box((width - 0.72 * width) / 2, (height - 0.22 * height) / 2, 0.72 * width, 0.22 * height);
    // Filled after the diagonals, because it must cover their crossing for the text to be
    // readable.
    painter.fillRect(box, Qt::white);
    painter.setPen(QPen(QColor::fromRgbF(0.2f, 0.2f, 0.2f), 2));
    painter.drawRect(box);

    QFont title;
    title.setBold(true);
    // Sizes are in pixels so the text grows with the box; the minimum of 1 is there because QFont
    // does not accept 0. On a 432 high page the box is about 95 high, the title 21 and the hint 9.
    title.setPixelSize(std::max(1, int(std::lround(0.22 * box.height()))));
    painter.setFont(title);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(box.x(), box.y() + 0.14 * box.height(), box.width(), 0.35 * box.height()),
                     Qt::AlignCenter, QStringLiteral("4×6 Test"));
    QFont hint;
    hint.setPixelSize(std::max(1, int(std::lround(0.09 * box.height()))));
    painter.setFont(hint);
    painter.setPen(QColor::fromRgbF(0.25f, 0.25f, 0.25f));
    painter.drawText(QRectF(box.x() + 0.05 * box.width(), box.y() + 0.5 * box.height(), 0.9 * box.width(),
                            0.45 * box.height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("If the print looks cropped or off-center, adjust Scale/Horizontal/Vertical to "
                                    "match, then print again."));
    painter.end();
    return {canvas, size};
}

// Tells whether the media in effect for this role, template and event is a 2 × 6 inch strip. The
// keyword itself is not interpreted: the size comes from the printer's media list, and no choice
// or an unlisted keyword counts as no.
bool selectedFormatCutsStrips(PrinterRole role, const std::optional<QString>& templateID,
                              const std::optional<QString>& eventID) {
    const std::optional<QString> media = PrintRouting::shared().effectiveOptions(role, templateID, eventID).mediaKeyword;
    if (!media) return false;
    for (const PrinterMediaOption& option : PrinterStore::shared().capabilities(role).mediaOptions) {
        if (option.keyword == *media) {
            // Both sides must be less than 12 points off 144 × 432, so 150 × 440 passes and 156 ×
            // 432 does not. A size listed as 432 × 144 does not pass either.
            return std::abs(option.widthPoints - 144) < 12 && std::abs(option.heightPoints - 432) < 12;
        }
    }
    return false;
}

// Looks up the chosen media's size in points, but only for printers whose capabilities come from
// mediaSupportedOnly. No value also covers no choice, an unlisted keyword and a listed one without
// a positive size.
std::optional<QSizeF> airPrintPaperSize(PrinterRole role, const std::optional<QString>& templateID,
                                        const std::optional<QString>& eventID) {
    const PrinterCapabilities capabilities = PrinterStore::shared().capabilities(role);
    if (capabilities.source != PrinterCapabilitiesSource::mediaSupportedOnly) return std::nullopt;
    const std::optional<QString> media = PrintRouting::shared().effectiveOptions(role, templateID, eventID).mediaKeyword;
    if (!media) return std::nullopt;
    for (const PrinterMediaOption& option : capabilities.mediaOptions) {
        if (option.keyword == *media) {
            if (option.widthPoints > 0 && option.heightPoints > 0) return QSizeF(option.widthPoints, option.heightPoints);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Adds the operator's choices to a job, only for capabilities read from a PPD. Without a media
// choice nothing is added, not even a chosen quality.
void applyPrintOptions(SystemPrinters::JobOptions& options, PrinterRole role, const std::optional<QString>& templateID,
                       const std::optional<QString>& eventID) {
    const PrinterCapabilities capabilities = PrinterStore::shared().capabilities(role);
    const PrinterPrintOptions chosen = PrintRouting::shared().effectiveOptions(role, templateID, eventID);
    if (capabilities.source != PrinterCapabilitiesSource::cupsPPD || !chosen.mediaKeyword) return;
    // Overwrites the first entry of that name or appends a new one, so a "media" the caller
    // already put in gives way to the choice.
    const auto set = [&options](const QString& name, const QString& value) {
        for (auto& option : options) {
            if (option.first == name) {
                option.second = value;
                return;
            }
        }
        options.append({name, value});
    };
    set(QStringLiteral("media"), *chosen.mediaKeyword);
    // A printer that names no quality attribute is treated as using StpPrintSpeed, and only with
    // that name does the shrink option go along.
    const QString qualityAttribute = capabilities.qualityJobAttribute.value_or(QStringLiteral("StpPrintSpeed"));
    if (qualityAttribute == QLatin1String("StpPrintSpeed")) set(QStringLiteral("StpiShrinkOutput"), QStringLiteral("Crop"));
    if (chosen.qualityKeyword) set(qualityAttribute, *chosen.qualityKeyword);
}

}  // namespace PrintService
