#include "PathGeometry.h"

#include <QTransform>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// [+-] digits [. digits] [(e|E) [+-] digits], with a digit before or after the point.
bool isDecimalNumberText(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isAsciiDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
        qsizetype exponentDigits = 0;
        while (i < n && isAsciiDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == n;
}

// [+-] digits [. digits] with at most 15 digits in all and no exponent, the
// common case: the digits as a whole number are exact in a double, and so is
// the power of ten below them, so their one rounded quotient is the correctly
// rounded value, the same double a full conversion gives. Anything else gives
// nothing, for the full conversion.
std::optional<double> pathGeometryPlainDecimal(QStringView text) {
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) negative = text[i++] == QLatin1Char('-');
    std::int64_t digits = 0;
    int count = 0;
    int fraction = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++count > 15) return std::nullopt;
            digits = digits * 10 + (c - u'0');
            if (point) ++fraction;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0) return std::nullopt;
    const double value = double(digits) / powersOfTen[fraction];
    return negative ? -value : value;
}

locale_t pathNumberLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

QPointF rotated(QPointF v, double cosPhi, double sinPhi) {
    return {cosPhi * v.x() - sinPhi * v.y(), sinPhi * v.x() + cosPhi * v.y()};
}

double clampedAngleBetween(QPointF a, QPointF b) {
    const double dot = a.x() * b.x() + a.y() * b.y();
    const double lengths = std::hypot(a.x(), a.y()) * std::hypot(b.x(), b.y());
    const double angle = std::acos(std::clamp(dot / std::max(lengths, 1e-9), -1.0, 1.0));
    return a.x() * b.y() - a.y() * b.x() < 0 ? -angle : angle;
}

}  // namespace

namespace PathGeometry {

std::optional<double> convertNumber(QStringView text) {
    if (const std::optional<double> plain = pathGeometryPlainDecimal(text)) return plain;
    if (!isDecimalNumberText(text)) return std::nullopt;
    // Short numbers (all of them, in practice) convert from a buffer on the stack.
    char small[64];
    std::string large;
    char* ascii = small;
    if (text.size() >= qsizetype(sizeof small)) {
        large.resize(size_t(text.size()));
        ascii = large.data();
    }
    for (qsizetype i = 0; i < text.size(); ++i) ascii[i] = char(text[i].unicode());
    ascii[text.size()] = '\0';
    const char* first = ascii[0] == '+' ? ascii + 1 : ascii;
    double value = 0;
    const auto [end, error] = std::from_chars(first, ascii + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Overflow or underflow: strtod tells them apart (infinity or ~0).
        char* strtodEnd = nullptr;
        value = strtod_l(ascii, &strtodEnd, pathNumberLocale());
        if (strtodEnd != ascii + text.size()) return std::nullopt;
    } else if (error != std::errc() || end != ascii + text.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

bool appendArc(QPainterPath& path, QPointF from, QPointF to, double rx, double ry, double rotationDegrees,
               bool largeArc, bool sweep, ArcAngles angles) {
    if (!isUsable(to)) return false;
    if (rx == 0 || ry == 0 || from == to) {
        path.lineTo(to);
        return true;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    const double phi = rotationDegrees * M_PI / 180.0;
    // No rotation (nearly every arc): cos and sin of ±0 are exactly 1 and ±0.
    const double cosPhi = phi == 0 ? 1.0 : std::cos(phi);
    const double sinPhi = phi == 0 ? phi : std::sin(phi);
    const QPointF d = (from - to) / 2.0;
    const double x1 = cosPhi * d.x() + sinPhi * d.y();
    const double y1 = -sinPhi * d.x() + cosPhi * d.y();

    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
    double k = den == 0 ? 0 : std::sqrt(std::max(0.0, (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / den));
    if (largeArc == sweep) k = -k;
    const double cxp = k * rx * y1 / ry;
    const double cyp = -k * ry * x1 / rx;
    const QPointF centre = rotated({cxp, cyp}, cosPhi, sinPhi) + (from + to) / 2.0;

    const QPointF u((x1 - cxp) / rx, (y1 - cyp) / ry);
    const QPointF v((-x1 - cxp) / rx, (-y1 - cyp) / ry);
    double delta = 0;
    if (angles == ArcAngles::atan2)
        delta = std::atan2(u.x() * v.y() - u.y() * v.x(), u.x() * v.x() + u.y() * v.y());
    else
        delta = clampedAngleBetween(u, v);
    if (sweep && delta < 0) delta += 2 * M_PI;
    if (!sweep && delta > 0) delta -= 2 * M_PI;
    // The start angle is only needed as its cosine and sine: the direction of
    // u, a unit vector but for rounding.
    const double uLength = std::hypot(u.x(), u.y());
    double cosA = 1;
    double sinA = 0;
    if (uLength > 0) {
        cosA = u.x() / uLength;
        sinA = u.y() / uLength;
    } else if (angles == ArcAngles::clampedArcCosine) {
        cosA = 0;
        sinA = 1;
    }
    if (!std::isfinite(cosA) || !std::isfinite(sinA) || !std::isfinite(delta)) return false;

    const int segments = std::max(1, int(std::ceil(std::fabs(delta) / (M_PI / 2))));
    // One cosine and sine, of half a segment's angle, give the control
    // points' reach (4/3 tan of a quarter of the angle) and the turn from one
    // segment's end to the next.
    const double halfStep = delta / segments / 2;
    const double cosHalf = std::cos(halfStep);
    const double sinHalf = std::sin(halfStep);
    const double t = 4.0 / 3.0 * sinHalf / (1 + cosHalf);
    const double cosStep = cosHalf * cosHalf - sinHalf * sinHalf;
    const double sinStep = 2 * sinHalf * cosHalf;
    // The point and tangent at angle a, from its cosine and sine.
    auto pointAt = [&](double cosAngle, double sinAngle) {
        return centre + rotated({rx * cosAngle, ry * sinAngle}, cosPhi, sinPhi);
    };
    auto tangentAt = [&](double cosAngle, double sinAngle) {
        return rotated({-rx * sinAngle, ry * cosAngle}, cosPhi, sinPhi);
    };

    // At most four quarter turns (a full turn plus rounding: five).
    std::array<std::array<QPointF, 3>, 5> curves;
    if (segments > int(curves.size())) return false;
    for (int i = 0; i < segments; ++i) {
        const double cosB = cosA * cosStep - sinA * sinStep;
        const double sinB = sinA * cosStep + cosA * sinStep;
        const QPointF end = pointAt(cosB, sinB);
        curves[i] = {pointAt(cosA, sinA) + t * tangentAt(cosA, sinA), end - t * tangentAt(cosB, sinB), end};
        cosA = cosB;
        sinA = sinB;
        for (const QPointF& p : curves[i])
            if (!isUsable(p)) return false;
    }
    for (int i = 0; i < segments; ++i) path.cubicTo(curves[i][0], curves[i][1], curves[i][2]);
    return true;
}

QPainterPath transformedUsable(const QPainterPath& path, const QTransform& transform) {
    QPainterPath result;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = transform.map(QPointF(e.x, e.y));
        if (e.type == QPainterPath::CurveToElement) {
            if (i + 2 >= path.elementCount()) break;
            const QPointF c2 = transform.map(QPointF(path.elementAt(i + 1)));
            const QPointF end = transform.map(QPointF(path.elementAt(i + 2)));
            if (!isUsable(p) || !isUsable(c2) || !isUsable(end)) break;
            result.cubicTo(p, c2, end);
            i += 2;
            continue;
        }
        if (!isUsable(p)) break;
        if (e.type == QPainterPath::MoveToElement)
            result.moveTo(p);
        else
            result.lineTo(p);
    }
    return result;
}

QString svgText(const QPainterPath& path) {
    QString text;
    auto number = [](double v) { return QString::number(v, 'g', 9); };
    auto point = [&](QPointF p) { return number(p.x()) + QLatin1Char(' ') + number(p.y()); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!text.isEmpty()) text += QLatin1Char(' ');
        switch (e.type) {
        case QPainterPath::MoveToElement: text += QLatin1Char('M') + point(e); break;
        case QPainterPath::LineToElement: text += QLatin1Char('L') + point(e); break;
        case QPainterPath::CurveToElement:
            if (i + 2 >= path.elementCount()) return text.trimmed();
            text += QLatin1Char('C') + point(e) + QLatin1Char(' ') + point(path.elementAt(i + 1)) +
                    QLatin1Char(' ') + point(path.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
    return text;
}

}  // namespace PathGeometry
