/*
 * Turns SVG path text into a QPainterPath in two passes. The first splits the text into command
 * letters and numbers; the second walks these tokens with a single cursor, each command taking the
 * numbers it needs. The current point, the subpath's start and the last control point carry over
 * from step to step, because relative coordinates, Z and the smooth curves S and T depend on them.
 * The shape then maps a drawing on a 24 by 24 grid onto a rectangle.
 */
#include "SVGPathParser.h"

#include "UI/PathGeometry.h"

#include <QTransform>

#include <optional>
#include <vector>

namespace {

// `letter` has a meaning only for a command and `value` only for a number.
struct SvgPathToken {
    enum Kind { command, number } kind;
    QChar letter;
    double value = 0;
};

bool isSvgCommandLetter(QChar c) {
    // The range test must come first: narrowing to char would otherwise turn U+014D into 0x4D, the
    // letter M.
    return c.unicode() < 128 && QByteArrayView("MmLlHhVvCcSsQqTtZzAa").contains(char(c.unicode()));
}

std::vector<SvgPathToken> svgPathTokens(QStringView text) {
    std::vector<SvgPathToken> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto isSign = [&](qsizetype at) {
        return at < n && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-'));
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('\n') || c == QLatin1Char('\t')) {
            ++i;
            continue;
        }
        if (isSvgCommandLetter(c)) {
            tokens.push_back({SvgPathToken::command, c});
            ++i;
            continue;
        }
        // A number ends where a second point or a sign appears, so "1.5.5-2" reads as 1.5, .5 and
        // -2 without separators.
        qsizetype end = i;
        int digits = 0;
        if (isSign(end)) ++end;
        while (end < n && text[end].isNumber()) ++end, ++digits;
        if (end < n && text[end] == QLatin1Char('.')) {
            ++end;
            while (end < n && text[end].isNumber()) ++end, ++digits;
        }
        if (end < n && (text[end] == QLatin1Char('e') || text[end] == QLatin1Char('E'))) {
            // The exponent belongs to the number only if a digit follows. In "2em" the number is
            // 2, the "e" is then dropped and "m" is read as a command.
            qsizetype exponent = end + 1;
            if (isSign(exponent)) ++exponent;
            if (exponent < n && text[exponent].isNumber()) {
                while (exponent < n && text[exponent].isNumber()) ++exponent;
                end = exponent;
            }
        }
        // Digits on both sides of the point count, so "5." and ".5" are numbers. The cursor moves
        // past the whole number even when its conversion fails, so its tail is not read as another
        // one.
        if (digits > 0) {
            if (const auto value = PathGeometry::convertNumber(text.sliced(i, end - i)))
                tokens.push_back({SvgPathToken::number, QChar(), *value});
            i = end;
        } else {
            // Nothing readable starts here: drop this character (a stray
            // letter, or a sign or point without digits) and go on.
            i = i + 1;
        }
    }
    return tokens;
}

class SvgPathBuilder {
public:
    explicit SvgPathBuilder(std::vector<SvgPathToken> tokens) : m_tokens(std::move(tokens)) {}

    QPainterPath build() {
        while (m_pos < m_tokens.size()) {
            const SvgPathToken token = m_tokens[m_pos++];
            // Only numbers before the first command or after a Z get here; the other commands
            // repeat until no number is left.
            if (token.kind == SvgPathToken::number) continue;
            run(token.letter);
        }
        return m_path;
    }

private:
    enum class Drew { other, cubic, quadratic };

    bool nextIsNumber() const { return m_pos < m_tokens.size() && m_tokens[m_pos].kind == SvgPathToken::number; }

    // A command letter is never consumed here: in "L 5 H 3" the L takes 5 and 0, and H still runs
    // next.
    double take() { return nextIsNumber() ? m_tokens[m_pos++].value : 0.0; }

    QPointF takePoint(bool relative, QPointF origin) {
        // Taken in two statements because C++ leaves the evaluation order of function arguments
        // open, which could swap x and y.
        const double x = take();
        const double y = take();
        return relative ? origin + QPointF(x, y) : QPointF(x, y);
    }

    void run(QChar letter) {
        const bool relative = letter.isLower();
        const char kind = char(letter.toUpper().unicode());
        if (kind == 'Z') {
            m_path.closeSubpath();
            // A relative command after Z is measured from the start of the closed subpath, not
            // from its last drawn point.
            m_current = m_start;
            m_control.reset();
            m_drew = Drew::other;
            return;
        }
        if (kind == 'M') {
            // Later pairs become lines and stay relative for "m": "m 1 1 2 2" from the origin
            // moves to (1,1) and draws to (3,3). An unusable point leaves both the current point
            // and the subpath's start as they were.
            const QPointF p = takePoint(relative, m_current);
            if (PathGeometry::isUsable(p)) {
                m_path.moveTo(p);
                m_current = m_start = p;
            }
            m_control.reset();
            m_drew = Drew::other;
            while (nextIsNumber()) lineTo(takePoint(relative, m_current));
            return;
        }
        // The step runs once even without numbers, so a bare "L" draws to (0,0). Each step takes
        // at least one number when there is one, which ends the loop.
        do {
            stepOf(kind, relative);
        } while (nextIsNumber());
    }

    void stepOf(char kind, bool relative) {
        // Fixed for the whole step: all relative points of one curve are offsets from where it
        // begins, not from each other.
        const QPointF origin = m_current;
        switch (kind) {
        case 'L': lineTo(takePoint(relative, origin)); break;
        case 'H': {
            const double x = take();
            lineTo(QPointF(relative ? origin.x() + x : x, origin.y()));
            break;
        }
        case 'V': {
            const double y = take();
            lineTo(QPointF(origin.x(), relative ? origin.y() + y : y));
            break;
        }
        case 'C': {
            const QPointF c1 = takePoint(relative, origin);
            const QPointF c2 = takePoint(relative, origin);
            cubicTo(c1, c2, takePoint(relative, origin));
            break;
        }
        case 'S': {
            // Mirrors the previous cubic's second control point about the current point: at (10,0)
            // with control (8,3) this gives (12,-3). After anything but a cubic the current point
            // itself is used.
            const QPointF c1 = m_control && m_drew == Drew::cubic ? 2 * origin - *m_control : origin;
            const QPointF c2 = takePoint(relative, origin);
            cubicTo(c1, c2, takePoint(relative, origin));
            break;
        }
        case 'Q': {
            const QPointF c = takePoint(relative, origin);
            quadTo(c, takePoint(relative, origin));
            break;
        }
        case 'T': {
            // quadTo() stores this mirrored point as the new control, so a chain of T commands
            // keeps mirroring from one curve to the next.
            const QPointF c = m_control && m_drew == Drew::quadratic ? 2 * origin - *m_control : origin;
            quadTo(c, takePoint(relative, origin));
            break;
        }
        case 'A': {
            const double rx = take();
            const double ry = take();
            const double rotation = take();
            const bool largeArc = take() != 0;
            const bool sweep = take() != 0;
            const QPointF end = takePoint(relative, origin);
            // All seven numbers are taken before this call, so an arc that is not appended still
            // leaves the cursor at the next command or repeat.
            if (PathGeometry::appendArc(m_path, origin, end, rx, ry, rotation, largeArc, sweep,
                                        PathGeometry::ArcAngles::clampedArcCosine))
                m_current = end;
            m_control.reset();
            m_drew = Drew::other;
            break;
        }
        default: break;
        }
    }

    void lineTo(QPointF p) {
        if (PathGeometry::isUsable(p)) {
            m_path.lineTo(p);
            m_current = p;
        }
        // Forgotten even when the line was left out, so a following S or T starts from the current
        // point.
        m_control.reset();
        m_drew = Drew::other;
    }

    void cubicTo(QPointF c1, QPointF c2, QPointF end) {
        // All three points are tested before the path is touched, so a curve is added whole or not
        // at all.
        if (!PathGeometry::isUsable(c1) || !PathGeometry::isUsable(c2) || !PathGeometry::isUsable(end)) {
            m_control.reset();
            m_drew = Drew::other;
            return;
        }
        m_path.cubicTo(c1, c2, end);
        m_current = end;
        m_control = c2;
        m_drew = Drew::cubic;
    }

    void quadTo(QPointF c, QPointF end) {
        if (!PathGeometry::isUsable(c) || !PathGeometry::isUsable(end)) {
            m_control.reset();
            m_drew = Drew::other;
            return;
        }
        m_path.quadTo(c, end);
        m_current = end;
        // The quadratic's own control point is kept, although QPainterPath stores the curve as a
        // cubic, because T has to mirror this one.
        m_control = c;
        m_drew = Drew::quadratic;
    }

    std::vector<SvgPathToken> m_tokens;
    size_t m_pos = 0;
    QPainterPath m_path;
    QPointF m_current;
    QPointF m_start;
    std::optional<QPointF> m_control;
    Drew m_drew = Drew::other;
};

}  // namespace

QPainterPath SVGPathParser::parse(const QString& d) { return SvgPathBuilder(svgPathTokens(d)).build(); }

QPainterPath SVGPathShape::path(const QRectF& rect) const {
    QTransform transform;
    // QTransform applies the later call first, so points are scaled and then moved. In a rectangle
    // at (10,20) of 48x24, the point (12,12) lands on (34,32).
    transform.translate(rect.left(), rect.top());
    transform.scale(rect.width() / 24.0, rect.height() / 24.0);
    return PathGeometry::transformedUsable(SVGPathParser::parse(d), transform);
}
