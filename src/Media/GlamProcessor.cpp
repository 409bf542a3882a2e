/*
 * Smooths skin, evens its colour and sharpens eyes, brows and lips on each detected face of a
 * photo. The photo is copied into one RGBA buffer, faces are found on a reduced copy when the
 * photo is large, and each face is then worked on in turn at a limited resolution. Masks built
 * from the landmarks decide where the retouch applies. Only the difference between retouched and
 * original pixels is enlarged and added to the full buffer, which keeps the photo's own fine
 * detail. Face geometry and landmarks count y upwards while image rows count downwards, so the two
 * must be converted with care.
 */
#include "GlamProcessor.h"

#include "ColorFilterProcessor.h"
#include "EffectPixels.h"
#include "ImageBufferPool.h"

#include <QPainter>
#include <QPolygonF>
#include <QThread>
#include <QThreadPool>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using Plane = GlamProcessor::Plane;

namespace {

// Longest side, in pixels, of the copy that faces are detected on.
constexpr double glamDetectionSide = 960.0;
// Widest a face gets on the working grid, in pixels; this bounds the filtering cost per face
// whatever the photo's size.
constexpr double glamWorkFaceWidth = 380.0;

int glamThreads() { return std::clamp(QThread::idealThreadCount(), 1, 4); }

// Wraps the plane's memory without copying, so OpenCV writes straight into the plane, which must
// outlive the returned Mat.
cv::Mat glamMat(const Plane& plane) { return cv::Mat(plane.height(), plane.width(), CV_32F, plane.data()); }

// Rounded to the nearest integer, halves away from zero.
int glamRounded(double value) { return int(std::lround(value)); }

float glamClamp01(float value) { return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value; }

// The operation receives an index, not a value, so one lambda can read several planes at once.
// They must have the size of `like`, which is used for its dimensions only.
template <typename Operation>
Plane glamMap(const Plane& like, Operation operation) {
    Plane result(like.width(), like.height());
    float* out = result.data();
    const std::size_t count = like.count();
    for (std::size_t i = 0; i < count; ++i) out[i] = operation(i);
    return result;
}

// Three box passes in a row come close to a Gaussian blur with a sigma of sqrt(r * (r + 1)), about
// 4.5 for r = 4, at a cost that hardly depends on the radius.
Plane glamBox3(const Plane& plane, int radius) {
    return GlamProcessor::box(GlamProcessor::box(GlamProcessor::box(plane, radius), radius), radius);
}

// The weights add up to 1, so channels in 0...1 give a luma in 0...1.
Plane glamLuma(const Plane& r, const Plane& g, const Plane& b) {
    const float* pr = r.data();
    const float* pg = g.data();
    const float* pb = b.data();
    return glamMap(r, [=](std::size_t i) { return 0.299f * pr[i] + 0.587f * pg[i] + 0.114f * pb[i]; });
}

// The photo as 8-bit RGBA, premultiplied, sRGB: the buffer every face is
// retouched in.
QImage glamFullBuffer(const QImage& image) {
    QImage converted;
    const QImage* source = &image;
    const std::optional<EffectPixels::PixelLayout> known = EffectPixels::layoutOf(image.format());
    // Formats without a known byte layout go through Qt's conversion first, so the layout lookup
    // below has a value to dereference.
    if (!known) {
        converted = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        source = &converted;
    }
    const EffectPixels::PixelLayout layout = *EffectPixels::layoutOf(source->format());
    QImage full = ImageBufferPool::image(image.size(), QImage::Format_RGBA8888_Premultiplied);
    if (full.isNull()) return full;
    const int width = image.width();
    // Fetched once before the bands start, because a non-const bits() call may detach the image
    // and must not happen inside the workers.
    uchar* bits = full.bits();
    const qsizetype stride = full.bytesPerLine();
    EffectPixels::forRowBands(image.height(), glamThreads(), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const uchar* in = source->constScanLine(y);
            uchar* out = bits + y * stride;
            if (source->format() == QImage::Format_RGBA8888_Premultiplied) {
                std::memcpy(out, in, std::size_t(width) * 4);
                continue;
            }
            for (int x = 0; x < width; ++x) {
                const uchar* p = in + 4 * x;
                uchar* q = out + 4 * x;
                // Without an alpha channel the fourth byte carries no opacity, so the pixel is
                // written as opaque.
                const uchar alpha = layout.hasAlpha ? p[layout.a] : 255;
                const bool premultiply = layout.hasAlpha && !layout.premultiplied && alpha != 255;
                q[0] = premultiply ? EffectPixels::premultiplied(p[layout.r], alpha) : p[layout.r];
                q[1] = premultiply ? EffectPixels::premultiplied(p[layout.g], alpha) : p[layout.g];
                q[2] = premultiply ? EffectPixels::premultiplied(p[layout.b], alpha) : p[layout.b];
                q[3] = alpha;
            }
        }
    });
    return full;
}

// Shares the image's pixels despite the const_cast, so the result is for reading only and must not
// outlive the image. The row stride is passed along because rows may be padded.
cv::Mat glamBytesOf(const QImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

void glamResize(const cv::Mat& from, cv::Mat& to, cv::Size size) {
    // Area averaging avoids aliasing when both sides shrink. Linear interpolation takes the other
    // cases, including an unchanged size.
    const bool shrinking = size.width < from.cols && size.height < from.rows;
    cv::resize(from, to, size, 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
}

// A landmark region's points on the working grid, Qt's y downwards.
QPolygonF glamPolygon(const FaceDetector::Region& region, const GlamProcessor::FaceGeometry& geometry) {
    // The points stay in toWork's grid, where y grows upwards; buildMasks turns them over with
    // glamFlipped just before painting.
    QPolygonF polygon;
    for (const QPointF& point : region.pointsInImage(QSizeF(geometry.imageWidth, geometry.imageHeight)))
        polygon.append(geometry.toWork(point));
    return polygon;
}

QPolygonF glamFlipped(const QPolygonF& bottomUp, int height) {
    QPolygonF result;
    result.reserve(bottomUp.size());
    // On a grid 100 high, a point at height 90 lands at y = 10, near the top of the image.
    for (const QPointF& p : bottomUp) result.append(QPointF(p.x(), height - p.y()));
    return result;
}

// Winding fill leaves no holes where an outline crosses itself in the same direction, and
// antialiasing gives edge pixels partial coverage. Painting with grey 0 cuts a shape out of what
// was drawn earlier.
void glamFill(QImage& bitmap, const QPolygonF& polygon, int grey) {
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(grey, grey, grey));
    painter.drawPolygon(polygon, Qt::WindingFill);
}

Plane glamPlaneOf(const QImage& grey) {
    Plane plane(grey.width(), grey.height());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        float* row = plane.data() + std::size_t(y) * std::size_t(grey.width());
        for (int x = 0; x < grey.width(); ++x) row[x] = float(line[x]) / 255.0f;
    }
    return plane;
}

}  // namespace

GlamProcessor::Plane::Plane(int width, int height) : m_width(std::max(0, width)), m_height(std::max(0, height)) {
    // Negative sides have become 0 by now, and at least one float is reserved so that an empty
    // plane still has storage.
    const std::size_t floats = std::max<std::size_t>(1, count());
    if (floats * sizeof(float) >= ImageBufferPool::pooledMinimum) {
        auto block = std::make_shared<ImageBufferPool::Block>(floats * sizeof(float));
        // The aliasing constructor points at the floats while sharing ownership of the block, so
        // the block lives as long as the plane's data. The pointer tests false if the block has no
        // memory, which guards the memset that makes both branches start from zeros.
        m_data = std::shared_ptr<float[]>(block, reinterpret_cast<float*>(block->data()));
        if (m_data) std::memset(m_data.get(), 0, floats * sizeof(float));
    } else {
        m_data = std::shared_ptr<float[]>(new float[floats]());
    }
}

// With left = 100, a region 760 wide and a grid 380 wide, x = 480 maps to 190. The divisions rely
// on geometry() having refused small regions.
QPointF GlamProcessor::FaceGeometry::toWork(QPointF point) const {
    const double sx = double(workWidth) / regionWidth;
    const double sy = double(workHeight) / regionHeight;
    return QPointF((point.x() - left) * sx, (point.y() - bottom) * sy);
}

int GlamProcessor::boxRadius(int width, int height, int radius) {
    // Keeps the window of 2r + 1 within the shorter side: a side of 8 allows r = 3, a window of 7.
    // The lower bound of 1 wins for sides under 3.
    return std::max(1, std::min((std::min(width, height) - 1) / 2, radius));
}

Plane GlamProcessor::box(const Plane& plane, int radius) {
    Plane result(plane.width(), plane.height());
    if (plane.count() == 0) return result;
    const int r = boxRadius(plane.width(), plane.height(), radius);
    // This Mat already has the size and type boxFilter asks for, so the filter writes into
    // `result` instead of allocating its own output. Replicated borders keep flat areas flat up to
    // the edge.
    cv::Mat out = glamMat(result);
    cv::boxFilter(glamMat(plane), out, CV_32F, cv::Size(2 * r + 1, 2 * r + 1), cv::Point(-1, -1), true,
                  cv::BORDER_REPLICATE);
    return result;
}

GlamProcessor::Guide GlamProcessor::makeGuide(const Plane& image, int radius, float epsilon) {
    Guide guide;
    guide.image = image;
    guide.radius = radius;
    guide.mean = box(image, radius);
    const float* i = image.data();
    const Plane squares = glamMap(image, [i](std::size_t k) { return i[k] * i[k]; });
    const Plane meanOfSquares = box(squares, radius);
    const float* m = guide.mean.data();
    const float* s = meanOfSquares.data();
    // Variance as the mean of squares minus the squared mean. Adding epsilon keeps the later
    // division away from zero in flat areas and sets how much contrast counts as an edge.
    guide.varianceEpsilon = glamMap(image, [=](std::size_t k) { return s[k] - m[k] * m[k] + epsilon; });
    return guide;
}

// Fits the input as a * guide + b in each window, so the result is smooth but follows the guide's
// edges. The input must have the guide's size. The guide's statistics are computed once in
// makeGuide and reused for each channel.
Plane GlamProcessor::guidedApply(const Guide& guide, const Plane& input) {
    const int r = guide.radius;
    const float* i = guide.image.data();
    const float* p = input.data();
    const float* mu = guide.mean.data();
    const float* var = guide.varianceEpsilon.data();
    const Plane meanP = box(input, r);
    const Plane meanIP = box(glamMap(input, [=](std::size_t k) { return i[k] * p[k]; }), r);
    const float* mp = meanP.data();
    const float* mip = meanIP.data();
    // Covariance over variance plus epsilon. For a plane guided by itself with epsilon 0.0004, a
    // variance of 0.01 gives 0.96 and keeps the edge, while 0.0001 gives 0.2 and mostly smooths.
    const Plane a = glamMap(input, [=](std::size_t k) { return (mip[k] - mu[k] * mp[k]) / var[k]; });
    const float* pa = a.data();
    const Plane b = glamMap(input, [=](std::size_t k) { return mp[k] - pa[k] * mu[k]; });
    // Each pixel lies in many windows with their own fit, so the coefficients are averaged before
    // they are applied.
    const Plane meanA = box(a, r);
    const Plane meanB = box(b, r);
    const float* ma = meanA.data();
    const float* mb = meanB.data();
    return glamMap(input, [=](std::size_t k) { return ma[k] * i[k] + mb[k]; });
}

std::optional<GlamProcessor::FaceGeometry> GlamProcessor::geometry(const FaceDetector::Observation& face,
                                                                   int imageWidth, int imageHeight) {
    const double W = imageWidth;
    const double H = imageHeight;
    const QRectF& box = face.boundingBox;
    const double faceW = box.width() * W;
    // Written as a negation so that a NaN width is refused along with faces of 40 pixels or less.
    if (!(faceW > 40.0)) return std::nullopt;
    // The region reaches 0.45 face widths to each side, 0.35 heights below and 0.6 above. A 200
    // pixel wide box from 400 to 600 in a 1000 pixel photo gives 310 to 690. Clamping to the photo
    // is what lets retouch() address the region without further bounds checks.
    const double x0 = std::max(0.0, box.left() * W - 0.45 * faceW);
    const double x1 = std::min(box.right() * W + 0.45 * faceW, W);
    // The box's y is its lower edge (origin bottom left).
    const double y0 = std::max(0.0, box.y() * H - 0.35 * box.height() * H);
    const double y1 = std::min((box.y() + box.height()) * H + 0.6 * box.height() * H, H);
    FaceGeometry g;
    g.imageWidth = imageWidth;
    g.imageHeight = imageHeight;
    g.faceWidth = faceW;
    g.left = int(x0);
    g.bottom = int(y0);
    g.regionWidth = int(x1) - int(x0);
    g.regionHeight = int(y1) - int(y0);
    // Rows count from the top, so the upper edge is converted here; `bottom` stays in the
    // landmarks' upward direction.
    g.top = imageHeight - int(y1);
    // A box lying outside the photo yields a negative size after clamping and is refused here too.
    if (g.regionWidth < 17 || g.regionHeight < 17) return std::nullopt;
    // A face 760 pixels wide gives 0.5. Smaller faces than the working width stay at 1 and are
    // never enlarged, though each side keeps at least 8 pixels.
    const float ws = std::min(float(glamWorkFaceWidth / faceW), 1.0f);
    g.workWidth = std::max(8, int(ws * float(g.regionWidth)));
    g.workHeight = std::max(8, int(ws * float(g.regionHeight)));
    return g;
}

std::optional<GlamProcessor::Masks> GlamProcessor::buildMasks(const FaceDetector::Observation& face,
                                                              const FaceGeometry& geometry, const RGB& work) {
    const int w = geometry.workWidth;
    const int h = geometry.workHeight;
    QImage skin(w, h, QImage::Format_Grayscale8);
    QImage features(w, h, QImage::Format_Grayscale8);
    if (skin.isNull() || features.isNull() || !face.faceContour) return std::nullopt;
    skin.fill(0);
    features.fill(0);

    QPolygonF contour = glamPolygon(*face.faceContour, geometry);
    if (contour.size() < 5) return std::nullopt;
    // Close the jaw over the forehead with half an ellipse.
    const QPointF first = contour.first();
    const QPointF last = contour.last();
    const QPointF centre = (first + last) / 2.0;
    const double sy = double(geometry.workHeight) / geometry.regionHeight;
    const QRectF& box = face.boundingBox;
    const double top = ((box.y() + box.height()) * geometry.imageHeight - geometry.bottom) * sy;
    // The arc has to continue from the last contour point back to the first. A contour running
    // right to left therefore needs a negative radius, or the outline would cross itself.
    double rx = std::abs(last.x() - first.x()) / 2.0;
    if (last.x() <= first.x()) rx = -rx;
    // Reaches 8% further above the jaw line than the face box does, and at least 10 working
    // pixels.
    const double ry = std::max(10.0, 1.08 * (top - centre.y()));
    // Steps of 7.5 degrees; 0 and 180 are left out because the contour's own end points stand
    // there. Step 12 is the top of the arch.
    for (int j = 1; j <= 23; ++j) {
        const double angle = j * M_PI / 24.0;
        contour.append(centre + QPointF(std::cos(angle) * rx, std::sin(angle) * ry));
    }
    glamFill(skin, glamFlipped(contour, h), 255);

    const std::pair<const std::optional<FaceDetector::Region>*, double> parts[] = {
        {&face.leftEye, 1.55},     {&face.rightEye, 1.55},     {&face.leftEyebrow, 1.35},
        {&face.rightEyebrow, 1.35}, {&face.outerLips, 1.35},
    };
    for (const auto& [region, factor] : parts) {
        if (!*region || (*region)->normalizedPoints.isEmpty()) continue;
        QPolygonF points = glamPolygon(**region, geometry);
        QPointF mean(0, 0);
        for (const QPointF& p : points) mean += p;
        mean /= double(points.size());
        // Enlarges the part about its mean point: with 1.55, a point 10 pixels away moves to 15.5,
        // which takes in the surroundings of the eye.
        for (QPointF& p : points) p = mean + (p - mean) * factor;
        const QPolygonF drawn = glamFlipped(points, h);
        // Has to follow the face fill, since it cuts the part out of the skin and marks the same
        // shape as a feature.
        glamFill(skin, drawn, 0);
        glamFill(features, drawn, 255);
    }

    Plane mask = glamPlaneOf(skin);
    Plane excl = glamPlaneOf(features);

    // The median skin tone, from at most about 6,000 pixels well inside the mask.
    const std::size_t n = mask.count();
    // Whole-number division: 60,000 pixels are sampled at every tenth, and 11,999 still at every
    // one. The step is at least 1, so the loop advances.
    const std::size_t step = n >= 6000 ? n / 6000 : 1;
    std::vector<float> lumas, blues, reds;
    const float* pr = work.r.data();
    const float* pg = work.g.data();
    const float* pb = work.b.data();
    float* pm = mask.data();
    for (std::size_t i = 0; i < n; i += step) {
        // Skips the antialiased rim and the parts cut out above, which would pull the median away
        // from skin.
        if (!(pm[i] > 0.99f)) continue;
        lumas.push_back(0.299f * pr[i] + 0.587f * pg[i] + 0.114f * pb[i]);
        blues.push_back(-0.1687f * pr[i] - 0.3313f * pg[i] + 0.5f * pb[i]);
        reds.push_back(0.5f * pr[i] - 0.4187f * pg[i] - 0.0813f * pb[i]);
    }
    // Too few samples for a dependable tone; the face is then left as it is.
    if (lumas.size() < 51) return std::nullopt;
    // Sorts the list in place and takes the upper middle value for an even count. After that the
    // three lists no longer line up pixel by pixel.
    const auto median = [](std::vector<float>& values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const float mY = median(lumas);
    const float mCb = median(blues);
    const float mCr = median(reds);

    // Keep only colours near the median tone and not much darker than it.
    for (std::size_t i = 0; i < n; ++i) {
        if (!(pm[i] > 0.0f)) continue;
        const float y = 0.299f * pr[i] + 0.587f * pg[i] + 0.114f * pb[i];
        const float cb = -0.1687f * pr[i] - 0.3313f * pg[i] + 0.5f * pb[i];
        const float cr = 0.5f * pr[i] - 0.4187f * pg[i] - 0.0813f * pb[i];
        const float d = std::sqrt((cb - mCb) * (cb - mCb) + (cr - mCr) * (cr - mCr));
        // Full weight up to a colour distance of 0.055, none from 0.095, and half at 0.075.
        const float t1 = glamClamp01((0.095f - d) / 0.04f);
        // Rises from 0 at 14% of the median luma to 1 at about 30%, which drops hair, nostrils and
        // deep shadow. The 0.001 keeps the divisor above zero for a black median.
        const float t2 = glamClamp01((y - 0.14f * mY) / (0.16f * mY + 0.001f));
        pm[i] = pm[i] * t1 * t2;
    }

    const double faceWorkWidth = geometry.faceWidth * double(geometry.workWidth) / geometry.regionWidth;
    const double s1 = std::max(1.5, 0.012 * faceWorkWidth);
    Masks masks;
    // The blur feathers the mask so the retouch fades out instead of ending in a line. A working
    // face 380 wide gives s1 = 4.56, hence radius 4 for skin and 3 for features.
    masks.skin = glamBox3(mask, std::max(1, glamRounded(0.95 * s1)));
    masks.features = glamBox3(excl, std::max(1, glamRounded(0.95 * std::max(1.0, 0.6 * s1))));
    masks.skinLuma = mY;
    return masks;
}

GlamProcessor::RGB GlamProcessor::glamDelta(const RGB& work, const Plane& mask, const Plane& excl, float faceWidth,
                                            float amount, float skinLuma, bool autoTone) {
    // Darker skin gets a stronger effect: the factor is 1.3 at luma 0, 1.1 at 0.5 and 0.9 at 1.
    // The clamp below then holds the amount within 0.05...1.
    if (autoTone) amount *= (1.0f - skinLuma) * 0.4f + 0.9f;
    const float a = amount < 1.0f ? std::max(amount, 0.05f) : 1.0f;
    const float f = faceWidth;

    const Plane y = glamLuma(work.r, work.g, work.b);
    // Radii follow the face width so the look does not depend on resolution. At 380 they are 5, 1
    // and 13.
    const int r1 = std::max(2, int(0.014f * f));
    const int r2 = std::max(1, int(0.0035f * f));
    const int r3 = std::max(3, int(0.035f * f));
    // At full amount this is 0.057 squared, about 0.0032. A larger amount raises it, so stronger
    // contrasts are smoothed away as well.
    const float e1 = (0.045f * a + 0.012f) * (0.045f * a + 0.012f);
    const Guide guide1 = makeGuide(y, r1, e1);
    const Guide guide2 = makeGuide(y, r2, 0.0004f);

    // Share of the finest texture put back after smoothing: 0.6 at full amount, more at lower
    // ones, so skin does not turn to plastic.
    const float keep = 0.93f - 0.33f * a;
    const auto smoothed = [&](const Plane& c) {
        const Plane base = guidedApply(guide1, c);
        const Plane fine = guidedApply(guide2, c);
        const float* pc = c.data();
        const float* pbase = base.data();
        const float* pfine = fine.data();
        // The wide filter removes blotches, and what the narrow filter took out is the finest
        // texture. The middle scale between the two is what gets lost. Sharing luma guides keeps
        // the three channels' edges aligned.
        return glamMap(c, [=](std::size_t k) { return pbase[k] + keep * (pc[k] - pfine[k]); });
    };
    const Plane sr = smoothed(work.r);
    const Plane sg = smoothed(work.g);
    const Plane sb = smoothed(work.b);

    const float* psr = sr.data();
    const float* psg = sg.data();
    const float* psb = sb.data();
    const Plane ys = glamLuma(sr, sg, sb);
    const Plane cb = glamMap(sr, [=](std::size_t k) { return -0.1687f * psr[k] - 0.3313f * psg[k] + 0.5f * psb[k]; });
    const Plane cr = glamMap(sr, [=](std::size_t k) { return 0.5f * psr[k] - 0.4187f * psg[k] - 0.0813f * psb[k]; });

    // Guided by the smoothed luma over a wider radius, this evens out patches of colour without
    // letting them run across brightness edges.
    const Guide guide3 = makeGuide(ys, r3, 0.0018f);
    const Plane guidedCb = guidedApply(guide3, cb);
    const Plane guidedCr = guidedApply(guide3, cr);

    const int r4 = std::max(1, glamRounded(0.06 * f * 0.95));
    const Plane glow = glamBox3(ys, r4);
    const int r5 = std::max(1, glamRounded(0.95 * std::max(1.0, 0.004 * f)));
    const Plane blurR = glamBox3(work.r, r5);
    const Plane blurG = glamBox3(work.g, r5);
    const Plane blurB = glamBox3(work.b, r5);

    RGB change{Plane(work.r.width(), work.r.height()), Plane(work.r.width(), work.r.height()),
               Plane(work.r.width(), work.r.height())};
    const std::size_t count = work.r.count();
    const float* pys = ys.data();
    const float* pcb = cb.data();
    const float* pcr = cr.data();
    const float* pgcb = guidedCb.data();
    const float* pgcr = guidedCr.data();
    const float* pglow = glow.data();
    const float* pm = mask.data();
    const float* pe = excl.data();
    const float* in[3] = {work.r.data(), work.g.data(), work.b.data()};
    const float* blur[3] = {blurR.data(), blurG.data(), blurB.data()};
    float* out[3] = {change.r.data(), change.g.data(), change.b.data()};
    for (std::size_t k = 0; k < count; ++k) {
        // Moves the colour difference at most three quarters of the way to its evened value,
        // leaving some natural variation.
        const float cbk = pcb[k] + 0.75f * a * (pgcb[k] - pcb[k]);
        const float crk = pcr[k] + 0.75f * a * (pgcr[k] - pcr[k]);
        // A small general lift plus a glow where the surroundings are brighter than 0.5. At full
        // amount, a glow of 0.8 adds 0.018 + 0.06.
        const float lifted = std::min(1.0f, pys[k] + 0.018f * a + 0.2f * a * std::max(0.0f, pglow[k] - 0.5f));
        // Turns luma and the two colour differences back into red, green and blue.
        const float retouched[3] = {lifted + 1.402f * crk, lifted - 0.344136f * cbk - 0.714136f * crk,
                                    lifted + 1.772f * cbk};
        const float sharpen = 0.45f * a * pe[k];
        for (int c = 0; c < 3; ++c) {
            const float v = in[c][k];
            // The skin mask blends towards the retouched value, while the feature mask adds
            // unsharp masking. Where both masks are 0 the result equals the input and the change
            // is 0.
            const float result = glamClamp01(v + pm[k] * (glamClamp01(retouched[c]) - v) + sharpen * (v - blur[c][k]));
            out[c][k] = result - v;
        }
    }
    return change;
}

// Returns false before anything is written to `full`, so a refused face leaves the buffer
// untouched. `small` must be the reduced copy of the same photo that applyImage made.
bool GlamProcessor::retouch(const FaceDetector::Observation& face, const QImage& small, QImage& full, float amount,
                            bool autoTone) {
    if (!face.faceContour) return false;
    const int W = full.width();
    const int H = full.height();
    const std::optional<FaceGeometry> found = geometry(face, W, H);
    if (!found) return false;
    const FaceGeometry& g = *found;

    // The working copy of the region, from the small copy when that already
    // holds enough face width.
    const double s = small.isNull() ? 1.0 : std::min(glamDetectionSide / std::max(W, H), 1.0);
    cv::Mat work;
    const cv::Size workSize(g.workWidth, g.workHeight);
    // For a 4000 x 3000 photo s is 0.24, so a face 1600 wide still has 384 pixels in the small
    // copy and is read from there.
    if (!small.isNull() && s < 1.0 && g.faceWidth * s >= glamWorkFaceWidth) {
        const int smallW = small.width();
        const int smallH = small.height();
        // Rounding can push the scaled region past the edge, so position and size are limited to
        // stay inside the small copy.
        const int sx = std::max(0, std::min(smallW - 2, glamRounded(g.left * s)));
        const int sTop = std::max(0, std::min(smallH - 2, glamRounded(g.top * s)));
        const int width = std::max(1, std::min(smallW - sx, glamRounded(g.regionWidth * s)));
        const int height = std::max(1, std::min(smallH - sTop, glamRounded(g.regionHeight * s)));
        glamResize(glamBytesOf(small)(cv::Rect(sx, sTop, width, height)), work, workSize);
    } else {
        glamResize(glamBytesOf(full)(cv::Rect(g.left, g.top, g.regionWidth, g.regionHeight)), work, workSize);
    }

    RGB planes{Plane(g.workWidth, g.workHeight), Plane(g.workWidth, g.workHeight), Plane(g.workWidth, g.workHeight)};
    for (int y = 0; y < g.workHeight; ++y) {
        const uchar* row = work.ptr<uchar>(y);
        for (int x = 0; x < g.workWidth; ++x) {
            planes.r.at(x, y) = float(row[4 * x]) / 255.0f;
            planes.g.at(x, y) = float(row[4 * x + 1]) / 255.0f;
            planes.b.at(x, y) = float(row[4 * x + 2]) / 255.0f;
        }
    }

    const std::optional<Masks> masks = buildMasks(face, g, planes);
    if (!masks) return false;
    // The filter radii are measured on the working grid, so the face width has to be converted to
    // it.
    const float faceWorkWidth = float(g.faceWidth * double(g.workWidth) / g.regionWidth);
    const RGB change = glamDelta(planes, masks->skin, masks->features, faceWorkWidth, amount, masks->skinLuma, autoTone);

    // Only the change goes back, scaled up to the region.
    uchar* bits = full.bits();
    const qsizetype stride = full.bytesPerLine();
    const Plane* channels[3] = {&change.r, &change.g, &change.b};
    // One scratch buffer serves the three channels in turn. `up` already has the target size, so
    // cv::resize writes into it.
    const ImageBufferPool::Block upBlock(std::size_t(g.regionWidth) * std::size_t(g.regionHeight) * sizeof(float));
    if (!upBlock.data()) return false;
    cv::Mat up(g.regionHeight, g.regionWidth, CV_32F, upBlock.data());
    for (int c = 0; c < 3; ++c) {
        cv::resize(glamMat(*channels[c]), up, up.size(), 0, 0, cv::INTER_LINEAR);
        EffectPixels::forRowBands(g.regionHeight, glamThreads(), [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                // Offset by the channel number, so stepping four bytes at a time touches that
                // channel alone; alpha is never written.
                uchar* row = bits + qsizetype(g.top + i) * stride + 4 * qsizetype(g.left) + c;
                const float* delta = up.ptr<float>(i);
                for (int x = 0; x < g.regionWidth; ++x) {
                    // Changes are in 0...1 units, so 0.2 adds 51 levels. The clamp is needed
                    // because an enlarged change can meet a pixel that has less room left than its
                    // neighbours.
                    const float v = std::clamp(float(row[4 * x]) + 255.0f * delta[x], 0.0f, 255.0f);
                    row[4 * x] = uchar(std::lround(v));
                }
            }
        });
    }
    return true;
}

// Gives nothing whenever no face was changed, so the caller can hand back the original instead of
// a needless copy.
std::optional<QImage> GlamProcessor::applyImage(const QImage& image, qint64 intensity, bool autoTone) {
    if (intensity < 1 || image.isNull()) return std::nullopt;
    QImage full = glamFullBuffer(image);
    if (full.isNull()) return std::nullopt;
    const int W = full.width();
    const int H = full.height();

    const double s = std::min(glamDetectionSide / std::max(W, H), 1.0);
    QImage small;
    QList<FaceDetector::Observation> faces;
    // Only photos longer than 960 pixels get a small copy: 4000 x 3000 becomes 960 x 720. If it
    // cannot be allocated, detection runs on the full buffer.
    if (glamDetectionSide / std::max(W, H) < 1.0) {
        const QSize smallSize(std::max(1, glamRounded(W * s)), std::max(1, glamRounded(H * s)));
        small = QImage(smallSize, QImage::Format_RGBA8888_Premultiplied);
        if (!small.isNull()) {
            cv::Mat to(small.height(), small.width(), CV_8UC4, small.bits(), size_t(small.bytesPerLine()));
            cv::resize(glamBytesOf(full), to, to.size(), 0, 0, cv::INTER_AREA);
        }
    }
    faces = FaceDetector::detectLandmarks(small.isNull() ? full : small);
    if (faces.isEmpty()) return std::nullopt;

    const float amount = float(std::min<qint64>(intensity, 100)) / 100.0f;
    bool retouched = false;
    // retouch() stands before the `||` so that it runs for each face; the other way round, the
    // first success would skip the rest.
    for (const FaceDetector::Observation& face : faces) retouched = retouch(face, small, full, amount, autoTone) || retouched;
    if (!retouched) return std::nullopt;
    return full;
}

QImage GlamProcessor::apply(const QImage& image, qint64 intensity, bool autoTone) {
    if (intensity <= 0) return image;
    const std::optional<QImage> result = applyImage(image, intensity, autoTone);
    // The working buffer was created from the pixel size alone, so the original is passed along
    // for its point size.
    return result ? EffectPixels::withPointSizeOf(*result, image) : image;
}

QImage GlamProcessor::blackAndWhite(const QImage& image) {
    return ColorFilterProcessor::applyBuiltin(QStringLiteral("mono"), image);
}

// Runs one detection on an empty picture in the thread pool and drops the result, so any first-use
// cost of the detector is paid there. The caller does not wait for it.
void GlamProcessor::prewarm() {
    QThreadPool::globalInstance()->start([] {
        QImage blank(96, 96, QImage::Format_RGBA8888_Premultiplied);
        blank.fill(Qt::transparent);
        FaceDetector::detectLandmarks(blank);
    });
}
