// One guest photo (1200 × 1800) made ready for a printer, as the print path
// does it: the gallery's QR code, the fit onto 4 × 6 inch paper, the event's
// calibration at 95 %, the printer's own calibration (warmth, brightness,
// sharpness) and the JPEG at quality 0.9. The same steps done with OpenCV
// (and its JPEG writer) are measured in the same run. Targets: at most 1.5
// times OpenCV, and at most 150 ms.

#include "BenchTable.h"
#include "Media/PhotoExporter.h"
#include "Printing/PrintService.h"
#include "Printing/PrinterCalibration.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <qrencode.h>

#include <cmath>
#include <vector>

namespace {

// Painted once, on the first call, and then shared, so both benchmarks work on the same pixels.
const QImage& preparePhoto() {
    static const QImage photo = [] {
        QImage image(1200, 1800, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 1200, 1800);
        gradient.setColorAt(0, QColor(236, 190, 150));
        gradient.setColorAt(1, QColor(40, 70, 120));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(QPen(Qt::white, 6));
        // Radii grow to 1170 by 780, so thin white outlines cross the smooth gradient and give the
        // sharpening and the JPEG encoder edges to work on.
        for (int i = 0; i < 40; ++i) painter.drawEllipse(QPoint(600, 900), 30 * i, 20 * i);
        return image;
    }();
    return photo;
}

const QUrl kPrepareGallery(QStringLiteral("https://app.vorquillane.com/gallery/bench-event"));

void OursPrintPrepare(benchmark::State& state) {
    // The two calibrations are applied one after the other: this one only scales to 95 %, the next
    // keeps 100 % and changes colour and sharpness. The OpenCV side repeats the same numbers in
    // the same order.
    const PrinterCalibration event{95, 0, 0, 0, 0, 0, false};
    const PrinterCalibration role{100, 0, 0, 20, 10, 40, false};
    for (auto _ : state) {
        PrintPicture picture = PrintService::imageForPrinting(PrintPicture::fromImage(preparePhoto()), kPrepareGallery,
                                                              QStringLiteral("right"));
        // 288 x 432 points are 4 x 6 inches at 72 points to the inch.
        picture = PrintService::fitWhole(picture, QSizeF(288, 432), 3);
        picture = event.apply(picture);
        picture = role.apply(picture);
        const std::optional<QByteArray> jpeg = PhotoExporter::jpegData(picture.image, 0.9);
        benchmark::DoNotOptimize(jpeg->constData());
    }
}

// The same steps in OpenCV: nearest-neighbour QR, border, affine scale,
// linear light through lookup tables, Gaussian unsharp mask, imencode.
void OpenCVPrintPrepare(benchmark::State& state) {
    const QImage& photo = preparePhoto();
    // Wraps the photo's bytes without a copy, using Qt's line length as the step. The const_cast
    // holds only because the pixels are read and never written. RGB32 lies in memory as B, G, R
    // and a filler byte on little-endian machines, hence the BGRA conversion below.
    const cv::Mat source(photo.height(), photo.width(), CV_8UC4, const_cast<uchar*>(photo.constBits()),
                         size_t(photo.bytesPerLine()));
    // Table from an sRGB byte to linear light, built outside the timed loop. Byte 10 is 0.039,
    // below the threshold, and becomes 0.0030; byte 128 takes the power branch and becomes about
    // 0.216.
    cv::Mat toLinear(1, 256, CV_32F);
    for (int i = 0; i < 256; ++i) {
        const float v = i / 255.0f;
        toLinear.at<float>(i) = v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    }
    const std::string url = kPrepareGallery.toString().toStdString();
    for (auto _ : state) {
        cv::Mat bgr;
        cv::cvtColor(source, bgr, cv::COLOR_BGRA2BGR);
        // Version 0 lets the library choose the smallest symbol that fits. The result is ours to
        // free, which is done once its modules are copied.
        QRcode* code = QRcode_encodeString(url.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
        cv::Mat modules(code->width, code->width, CV_8UC1);
        // Only the lowest bit of each byte tells dark from light; the others carry symbol
        // structure. A freshly allocated Mat has no gaps between rows, so one index can run
        // through all of it.
        for (int i = 0; i < code->width * code->width; ++i) modules.data[i] = (code->data[i] & 1) ? 0 : 255;
        QRcode_free(code);
        const int side = 208, margin = 48;
        // The white square starts at (944, 1544). The code fills 192 pixels of its 208, which
        // leaves 8 white pixels on each side.
        cv::Rect square(1200 - margin - side, 1800 - margin - side, side, side);
        bgr(square).setTo(cv::Scalar(255, 255, 255));
        cv::Mat scaled;
        cv::resize(modules, scaled, cv::Size(side - 16, side - 16), 0, 0, cv::INTER_NEAREST);
        cv::cvtColor(scaled, scaled, cv::COLOR_GRAY2BGR);
        scaled.copyTo(bgr(cv::Rect(square.x + 8, square.y + 8, side - 16, side - 16)));

        cv::Mat page;
        // Adds 3 % on each side: 1272 x 1908, still 2:3 like the paper.
        cv::copyMakeBorder(bgr, page, 54, 54, 36, 36, cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255));
        const double s = 0.95;
        // Scales about the page's centre. The x offset is 0.05 * 1272 / 2 = 31.8, so the middle
        // column 636 maps to 604.2 + 31.8 = 636 again.
        const cv::Mat affine = (cv::Mat_<double>(2, 3) << s, 0, (1 - s) * page.cols / 2, 0, s, (1 - s) * page.rows / 2);
        cv::Mat placed;
        cv::warpAffine(page, placed, affine, page.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                       cv::Scalar(255, 255, 255));

        cv::Mat linear;
        cv::LUT(placed, toLinear, linear);
        const float exposure = std::exp2(0.02f * 10);
        // Factors in B, G, R order: 0.94, 1.015 and 1.06, each times an exposure of 2^0.2, about
        // 1.149. They are applied in linear light, where brightening is a plain multiplication.
        cv::multiply(linear, cv::Scalar((1 - 0.003 * 20) * exposure, (1 + 0.00075 * 20) * exposure,
                                        (1 + 0.003 * 20) * exposure),
                     linear);
        cv::Mat luminance, blurred;
        cv::transform(linear, luminance, cv::Matx13f(0.0722f, 0.7152f, 0.2126f));
        cv::GaussianBlur(luminance, blurred, cv::Size(0, 0), 1.6, 1.6, cv::BORDER_REPLICATE);
        // The same detail is added to all three channels, so edges gain contrast while the
        // differences between the channels stay as they were.
        cv::Mat detail = (luminance - blurred) * (0.4 * 1.2);
        cv::Mat detail3;
        cv::merge(std::vector<cv::Mat>{detail, detail, detail}, detail3);
        linear += detail3;
        // Sharpening can push dark pixels beside a bright edge below zero, where a fractional
        // power has no real value. Clamped, they come out black.
        cv::max(linear, 0, linear);
        cv::pow(linear, 1 / 2.4, linear);
        cv::Mat encoded;
        // Rounds and saturates: white's red channel reaches about 1.22 in linear light, which
        // would encode to 277 and is held at 255.
        linear.convertTo(encoded, CV_8U, 255);
        std::vector<uchar> jpeg;
        cv::imencode(".jpg", encoded, jpeg, {cv::IMWRITE_JPEG_QUALITY, 90});
        benchmark::DoNotOptimize(jpeg.data());
    }
}

}  // namespace

BENCHMARK(OursPrintPrepare)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OpenCVPrintPrepare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Our time is judged twice. 140 ms against 80 ms would meet the 150 ms limit but miss the
    // ratio, at 1.75.
    return BenchTable::run(argc, argv,
                           {{"print prepare 1200x1800 vs OpenCV", BenchTable::Figure("OursPrintPrepare"),
                             BenchTable::Figure("OpenCVPrintPrepare"), "OpenCV", "ms", BenchTable::ratioAtMost(1.5)},
                            {"print prepare 1200x1800", BenchTable::Figure("OursPrintPrepare"), std::nullopt, "", "ms",
                             BenchTable::atMost(150)}});
}
