/*
 * Turns the gap between two times into one ICU phrase: it opens a short-style formatter for the
 * locale, picks a unit from the table and formats the whole count of it. Invalid times and ICU
 * failures give an empty string.
 */
#include "RelativeTimeText.h"

#include <unicode/ureldatefmt.h>

#include <array>
#include <memory>

namespace {

struct UnitSpan {
    URelativeDateTimeUnit unit;
    qint64 seconds;
};

// Largest first; a month and a year in their average lengths.
constexpr std::array<UnitSpan, 7> spans{{
    {UDAT_REL_UNIT_YEAR, 31'556'952},
    {UDAT_REL_UNIT_MONTH, 2'629'746},
    {UDAT_REL_UNIT_WEEK, 604'800},
    {UDAT_REL_UNIT_DAY, 86'400},
    {UDAT_REL_UNIT_HOUR, 3'600},
    {UDAT_REL_UNIT_MINUTE, 60},
    {UDAT_REL_UNIT_SECOND, 1},
}};

struct FormatterClose {
    void operator()(URelativeDateTimeFormatter* formatter) const { ureldatefmt_close(formatter); }
};

}  // namespace

QString shortRelativeTimeText(const QDateTime& then, const QDateTime& now, const QString& localeName) {
    if (!then.isValid() || !now.isValid()) return {};
    const QByteArray locale = localeName.toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<URelativeDateTimeFormatter, FormatterClose> formatter(ureldatefmt_open(
        locale.constData(), nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, &status));
    if (U_FAILURE(status) || !formatter) return {};

    // Whole seconds, so a time less than one second back counts as 0 and reads as now.
    const qint64 elapsed = then.secsTo(now);
    std::array<UChar, 128> buffer{};
    int32_t length = 0;
    status = U_ZERO_ERROR;
    if (elapsed <= 0) {
        // "now": the formatter's word for a zero offset, not "in 0 sec.".
        length = ureldatefmt_format(formatter.get(), 0.0, UDAT_REL_UNIT_SECOND, buffer.data(),
                                    int32_t(buffer.size()), &status);
    } else {
        UnitSpan chosen = spans.back();
        for (const UnitSpan& span : spans) {
            // The first match is the largest unit that fits, which is why the table's order
            // matters. 400,000 s is under a week but over a day: 400,000 / 86,400 gives 4, passed
            // on as -4 days; the minus sign means the past.
            if (elapsed >= span.seconds) {
                chosen = span;
                break;
            }
        }
        // Numeric: "1 day ago", never "yesterday".
        length = ureldatefmt_formatNumeric(formatter.get(), -double(elapsed / chosen.seconds), chosen.unit,
                                           buffer.data(), int32_t(buffer.size()), &status);
    }
    // A text of exactly 128 units fills the buffer without a terminator and is still good, since
    // the length is passed on.
    if (U_FAILURE(status) || length <= 0 || length > int32_t(buffer.size())) return {};
    return QString(reinterpret_cast<const QChar*>(buffer.data()), length);
}
