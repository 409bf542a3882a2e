#include "EventSVGShape.h"

#include "UI/PathGeometry.h"

#include <QTransform>

#include <algorithm>
#include <optional>

namespace {

// One pass over the text; see EventSVGShape.h for the rules.
class EventIconPathReader {
public:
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

    std::optional<double> number() {
        skipSeparators();
        const qsizetype start = m_pos;
        if (!atEnd() && (m_text[m_pos] == QLatin1Char('+') || m_text[m_pos] == QLatin1Char('-'))) ++m_pos;
        bool point = false;
        bool exponent = false;
        while (!atEnd()) {
            const QChar c = m_text[m_pos];
            if (c.isNumber()) {
                ++m_pos;
            } else if (c == QLatin1Char('.') && !point && !exponent) {
                point = true;
                ++m_pos;
            } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && !exponent && m_pos > start) {
                exponent = true;
                ++m_pos;
                if (!atEnd() && (m_text[m_pos] == QLatin1Char('+') || m_text[m_pos] == QLatin1Char('-'))) ++m_pos;
            } else {
                break;
            }
        }
        return PathGeometry::convertNumber(m_text.sliced(start, m_pos - start));
    }

    std::optional<bool> flag() {
        skipSeparators();
        if (atEnd()) return std::nullopt;
        const QChar c = m_text[m_pos];
        if (c != QLatin1Char('0') && c != QLatin1Char('1')) return std::nullopt;
        ++m_pos;
        return c == QLatin1Char('1');
    }

    // A coordinate pair, made absolute when `relative`; nothing when a number
    // fails or the point is not one a path can hold.
    std::optional<QPointF> point(bool relative) {
        const auto x = number();
        if (!x) return std::nullopt;
        const auto y = number();
        if (!y) return std::nullopt;
        const QPointF p = relative ? m_current + QPointF(*x, *y) : QPointF(*x, *y);
        if (!PathGeometry::isUsable(p)) return std::nullopt;
        return p;
    }

    // Reads and draws one command; false ends the reading.
    bool step() {
        skipSeparators();
        if (atEnd()) return false;
        QChar command = m_previous;
        const QChar c = m_text[m_pos];
        if (c.isLetter()) {
            ++m_pos;
            if (c == QLatin1Char('z') || c == QLatin1Char('Z')) {
                m_path.closeSubpath();
                m_current = m_start;
                m_control.reset();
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
            const auto p = point(relative);
            if (!p) return false;
            m_path.moveTo(*p);
            m_current = m_start = *p;
            m_control.reset();
            m_previous = relative ? QLatin1Char('l') : QLatin1Char('L');
            return true;
        }
        case 'L': {
            const auto p = point(relative);
            if (!p) return false;
            lineTo(*p);
            break;
        }
        case 'H': {
            const auto x = number();
            if (!x) return false;
            const QPointF p(relative ? m_current.x() + *x : *x, m_current.y());
            if (!PathGeometry::isUsable(p)) return false;
            lineTo(p);
            break;
        }
        case 'V': {
            const auto y = number();
            if (!y) return false;
            const QPointF p(m_current.x(), relative ? m_current.y() + *y : *y);
            if (!PathGeometry::isUsable(p)) return false;
            lineTo(p);
            break;
        }
        case 'C': {
            const auto c1 = point(relative);
            const auto c2 = c1 ? point(relative) : std::nullopt;
            const auto end = c2 ? point(relative) : std::nullopt;
            if (!end) return false;
            curveTo(*c1, *c2, *end);
            break;
        }
        case 'S': {
            const QPointF c1 = m_control ? 2 * m_current - *m_control : m_current;
            if (!PathGeometry::isUsable(c1)) return false;
            const auto c2 = point(relative);
            const auto end = c2 ? point(relative) : std::nullopt;
            if (!end) return false;
            curveTo(c1, *c2, *end);
            break;
        }
        case 'A': {
            const auto rx = number();
            const auto ry = rx ? number() : std::nullopt;
            const auto rotation = ry ? number() : std::nullopt;
            const auto largeArc = rotation ? flag() : std::nullopt;
            const auto sweep = largeArc ? flag() : std::nullopt;
            const auto end = sweep ? point(relative) : std::nullopt;
            if (!end) return false;
            if (!PathGeometry::appendArc(m_path, m_current, *end, *rx, *ry, *rotation, *largeArc, *sweep,
                                         PathGeometry::ArcAngles::atan2))
                return false;
            m_current = *end;
            m_control.reset();
            break;
        }
        default: return false;
        }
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
    const double scale = std::min(rect.width(), rect.height()) / 24.0;
    QTransform transform;
    transform.translate(rect.left(), rect.top());
    transform.scale(scale, scale);
    return PathGeometry::transformedUsable(gridPath(), transform);
}
