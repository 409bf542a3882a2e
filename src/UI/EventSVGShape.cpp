/*
 * Turns the path text of one icon into a QPainterPath. A new reader passes over the text once:
 * read repeats step, and each step takes one command with its numbers and adds it to the path,
 * until the text ends or a read fails. Between steps the reader carries the current point, the
 * subpath's start, the last curve's control point and the letter to repeat. path then scales the
 * grid result into the target rectangle.
 */
#include "EventSVGShape.h"

#include "UI/PathGeometry.h"

#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// One pass over the text; see EventSVGShape.h for the rules.
class EventIconPathReader {
public:
    // Keeps only a view, so the text must outlive the reader.
    explicit EventIconPathReader(QStringView text) : m_text(text) {}

    QPainterPath read() {
        while (step()) {
        }
        return m_path;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }

    void skipSeparators() {
        while (!atEnd() && (m_text[m_pos] == QLatin1Char(' ') || m_text[m_pos] == QLatin1Char(','))) ++m_pos;
    }

    // Readers give their value through an out parameter and say whether it
    // was read: an optional returned in registers stalls on its reload.
    bool number(double& out) {
        // The index is the count of digits after the point, which is at most the 15 digits the
        // short way accepts, so it stays inside the table.
        static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        skipSeparators();
        // Taken before the sign, so that the full conversion receives the sign as well.
        const qsizetype start = m_pos;
        bool negative = false;
        if (!atEnd() && (m_text[m_pos] == QLatin1Char('+') || m_text[m_pos] == QLatin1Char('-')))
            negative = m_text[m_pos++] == QLatin1Char('-');
        bool point = false;
        bool exponent = false;
        // The common case, converted while scanning: at most 15 ASCII digits and
        // no exponent, whose digits as a whole number and the power of ten below
        // them are exact in a double, so their one rounded quotient is the
        // correctly rounded value (the same double PathGeometry::convertNumber
        // gives). Anything else goes to that full conversion.
        std::int64_t digits = 0;
        int count = 0;
        int fraction = 0;
        bool plain = true;
        while (!atEnd()) {
            const QChar c = m_text[m_pos];
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                // Counting goes on past 15 but adding stops, so the integer cannot overflow and
                // the count still sends long numbers to the full conversion. Leading zeros count
                // as digits too.
                if (++count <= 15) digits = digits * 10 + (c.unicode() - u'0');
                if (point) ++fraction;
                ++m_pos;
            } else if (c.unicode() >= 128 && c.isNumber()) {
                plain = false;
                ++m_pos;
            } else if (c == QLatin1Char('.') && !point && !exponent) {
                // A second point ends the number, so "1.5.5" reads as 1.5 and then .5.
                point = true;
                ++m_pos;
            } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && !exponent && m_pos > start) {
                exponent = true;
                plain = false;
                ++m_pos;
                // A sign belongs to the number only at its start or here, right after the exponent
                // letter. Elsewhere it begins the next number: "5-7" reads as 5 and -7.
                if (!atEnd() && (m_text[m_pos] == QLatin1Char('+') || m_text[m_pos] == QLatin1Char('-'))) ++m_pos;
            } else {
                break;
            }
        }
        if (plain && count > 0 && count <= 15) {
            // For "-.893" digits is 893 and fraction is 3, giving 893 / 1000, then negated.
            const double value = fraction == 0 ? double(digits) : double(digits) / powersOfTen[fraction];
            out = negative ? -value : value;
            return true;
        }
        const std::optional<double> converted = PathGeometry::convertNumber(m_text.sliced(start, m_pos - start));
        if (!converted) return false;
        out = *converted;
        return true;
    }

    // Takes exactly one character. number() would swallow "013" whole, where the text means flags
    // 0 and 1 followed by 3.
    bool flag(bool& out) {
        skipSeparators();
        if (atEnd()) return false;
        const QChar c = m_text[m_pos];
        if (c != QLatin1Char('0') && c != QLatin1Char('1')) return false;
        ++m_pos;
        out = c == QLatin1Char('1');
        return true;
    }

    // A coordinate pair, made absolute when `relative`; false when a number
    // fails or the point is not one a path can hold.
    bool point(bool relative, QPointF& out) {
        double x = 0;
        double y = 0;
        if (!number(x) || !number(y)) return false;
        // m_current is not moved here, so all the pairs of one relative curve are measured from
        // the point where the command began.
        const QPointF p = relative ? m_current + QPointF(x, y) : QPointF(x, y);
        if (!PathGeometry::isUsable(p)) return false;
        out = p;
        return true;
    }

    // Reads and draws one command; false ends the reading.
    bool step() {
        skipSeparators();
        if (atEnd()) return false;
        // Without a letter the previous command is repeated; m_previous starts as M, so text that
        // opens with numbers begins with a move.
        QChar command = m_previous;
        const QChar c = m_text[m_pos];
        if (c.isLetter()) {
            ++m_pos;
            if (c == QLatin1Char('z') || c == QLatin1Char('Z')) {
                m_path.closeSubpath();
                m_current = m_start;
                m_control.reset();
                // Numbers directly after a close repeat this letter, which has no case in the
                // switch, so reading ends there.
                m_previous = QLatin1Char('z');
                return true;
            }
            command = c;
        }
        const bool relative = command.isLower();
        // Letters other than a-z, A-Z fall to `default` either way.
        const char16_t kind = command.unicode() < 128 ? char16_t(command.unicode() & ~0x20) : char16_t(0);
        switch (kind) {
        case 'M': {
            QPointF p;
            if (!point(relative, p)) return false;
            m_path.moveTo(p);
            m_current = m_start = p;
            m_control.reset();
            // Leaves with return, because the assignment after the switch would store the move
            // again and turn further pairs into moves instead of lines.
            m_previous = relative ? QLatin1Char('l') : QLatin1Char('L');
            return true;
        }
        case 'L': {
            QPointF p;
            if (!point(relative, p)) return false;
            lineTo(p);
            break;
        }
        case 'H': {
            double x = 0;
            if (!number(x)) return false;
            const QPointF p(relative ? m_current.x() + x : x, m_current.y());
            if (!PathGeometry::isUsable(p)) return false;
            lineTo(p);
            break;
        }
        case 'V': {
            double y = 0;
            if (!number(y)) return false;
            const QPointF p(m_current.x(), relative ? m_current.y() + y : y);
            if (!PathGeometry::isUsable(p)) return false;
            lineTo(p);
            break;
        }
        case 'C': {
            QPointF c1;
            QPointF c2;
            QPointF end;
            if (!point(relative, c1) || !point(relative, c2) || !point(relative, end)) return false;
            curveTo(c1, c2, end);
            break;
        }
        case 'S': {
            // Mirrors the last control point about the current point: at 12, 18 with control 15.6,
            // 18 it gives 8.4, 18. When the previous command was not a curve, the current point
            // itself is used.
            const QPointF c1 = m_control ? 2 * m_current - *m_control : m_current;
            if (!PathGeometry::isUsable(c1)) return false;
            QPointF c2;
            QPointF end;
            if (!point(relative, c2) || !point(relative, end)) return false;
            curveTo(c1, c2, end);
            break;
        }
        case 'A': {
            double rx = 0;
            double ry = 0;
            double rotation = 0;
            bool largeArc = false;
            bool sweep = false;
            QPointF end;
            // Everything is read before anything is drawn, so an incomplete arc adds nothing to
            // the path.
            if (!number(rx) || !number(ry) || !number(rotation) || !flag(largeArc) || !flag(sweep) ||
                !point(relative, end))
                return false;
            if (!PathGeometry::appendArc(m_path, m_current, end, rx, ry, rotation, largeArc, sweep,
                                         PathGeometry::ArcAngles::atan2))
                return false;
            m_current = end;
            m_control.reset();
            break;
        }
        default: return false;
        }
        // Keeps the letter's case, so repeated numbers stay relative or absolute as before.
        m_previous = command;
        return true;
    }

    void lineTo(QPointF p) {
        m_path.lineTo(p);
        m_current = p;
        m_control.reset();
    }

    void curveTo(QPointF c1, QPointF c2, QPointF end) {
        m_path.cubicTo(c1, c2, end);
        m_current = end;
        // Kept for a following S; the other commands clear it, so a mirrored control point comes
        // only from the curve just before.
        m_control = c2;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    QPainterPath m_path;
    QPointF m_current;
    QPointF m_start;
    QChar m_previous = QLatin1Char('M');
    std::optional<QPointF> m_control;
};

}  // namespace

QPainterPath EventSVGShape::gridPath() const { return EventIconPathReader(d).read(); }

QPainterPath EventSVGShape::path(const QRectF& rect) const {
    // A rectangle of 48 x 30 gives 30 / 24 = 1.25, so grid point 12, 12 lands 15 right of and 15
    // below its top-left corner.
    const double scale = std::min(rect.width(), rect.height()) / 24.0;
    QTransform transform;
    // QTransform applies the later call to the points first: they are scaled, then moved. In the
    // other order the rectangle's offset would be scaled too.
    transform.translate(rect.left(), rect.top());
    transform.scale(scale, scale);
    return PathGeometry::transformedUsable(gridPath(), transform);
}
