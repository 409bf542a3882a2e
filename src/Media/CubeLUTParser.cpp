#include "CubeLUTParser.h"

#include <QChar>
#include <QString>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

namespace {

using CubeBytes = const std::uint8_t*;

// One decoded UTF-8 code point at `at` (before `end`): its value and byte
// length, or length 0 when the bytes there are not valid UTF-8.
struct CubeCodePoint {
    char32_t value = 0;
    int length = 0;
};

CubeCodePoint decodeCubeCodePoint(CubeBytes at, CubeBytes end) {
    const std::uint8_t lead = at[0];
    if (lead < 0x80) return {lead, 1};
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return {};
    }
    if (end - at < length) return {};
    for (int i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80) return {};
        value = (value << 6) | (at[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
    return {value, length};
}

bool isCubeLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Spaces and tabs: the tab and Unicode's space separators.
bool isCubeBlank(char32_t c) {
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The start of the code point that ends just before `end` (the text is
// already known to be valid UTF-8).
CubeBytes previousCubeCodePoint(CubeBytes begin, CubeBytes end) {
    CubeBytes at = end - 1;
    while (at > begin && (*at & 0xC0) == 0x80) --at;
    return at;
}

// Swift's Int(text): an optional sign and one or more ASCII digits, no
// overflow.
std::optional<std::int64_t> cubeDecimalInteger(CubeBytes begin, CubeBytes end) {
    bool negative = false;
    if (begin < end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end) return std::nullopt;
    std::int64_t value = 0;
    for (; begin < end; ++begin) {
        if (*begin < '0' || *begin > '9') return std::nullopt;
        const int digit = *begin - '0';
        if (__builtin_mul_overflow(value, 10, &value)) return std::nullopt;
        if (negative ? __builtin_sub_overflow(value, digit, &value) : __builtin_add_overflow(value, digit, &value))
            return std::nullopt;
    }
    return value;
}

// The C locale, for reading numbers whatever the process's locale says.
locale_t cubeCLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// Swift's Float(text): the whole piece must be one number (decimal,
// hexadecimal with "0x", "inf", "infinity" or "nan", optionally signed);
// values beyond the float range read as infinity or zero.
std::optional<float> cubeFloat(CubeBytes begin, CubeBytes end) {
    if (begin == end) return std::nullopt;
    const char* first = reinterpret_cast<const char*>(begin);
    const char* last = reinterpret_cast<const char*>(end);
    bool negative = false;
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    if (first == last || *first == '+' || *first == '-') return std::nullopt;
    std::chars_format format = std::chars_format::general;
    const char* digits = first;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        format = std::chars_format::hex;
        digits = first + 2;
        if (*digits == '+' || *digits == '-') return std::nullopt;
    }
    float value = 0;
    const std::from_chars_result result = std::from_chars(digits, last, value, format);
    if (result.ptr != last) return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a float: let the C library round it.
        const std::string copy(first, last);
        value = strtof_l(copy.c_str(), nullptr, cubeCLocale());
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

bool isCubeSizeLine(CubeBytes begin, CubeBytes end) {
    if (*begin != 'L' && *begin != 'l') return false;
    // Upper-casing never shortens a code point, so the first eleven code
    // points decide whether the upper-cased line starts with the keyword.
    CubeBytes at = begin;
    for (int count = 0; count < 11 && at < end; ++count) at += decodeCubeCodePoint(at, end).length;
    const QString prefix = QString::fromUtf8(reinterpret_cast<const char*>(begin), at - begin).toUpper();
    return prefix.startsWith(QLatin1String("LUT_3D_SIZE"));
}

}  // namespace

// The value buffer a thread keeps between tables: room for a 65³ table
// after the vector's doubling (8 MiB); larger ones are given back.
constexpr std::size_t cubeKeptValues = std::size_t(1) << 21;

std::optional<CubeLUTParser::Cube> CubeLUTParser::parse(const QByteArray& text) {
    constexpr std::size_t mostValues = std::size_t(3) * maximumSize * maximumSize * maximumSize;
    const auto* cursor = reinterpret_cast<CubeBytes>(text.constData());
    const CubeBytes textEnd = cursor + text.size();

    std::optional<std::int64_t> size;
    // The values read so far; the buffer stays with the thread between calls
    // (fresh memory is slow to touch), up to cubeKeptValues.
    thread_local std::vector<float> values;
    struct ValuesRelease {
        std::vector<float>& kept;
        ~ValuesRelease() {
            kept.clear();
            if (kept.capacity() > cubeKeptValues) kept.shrink_to_fit();
        }
    } release{values};
    values.clear();
    values.reserve(1024);

    while (cursor < textEnd) {
        // One line: up to the next line break, checking the UTF-8 on the way.
        const CubeBytes lineStart = cursor;
        CubeBytes lineEnd = textEnd;
        while (cursor < textEnd) {
            if (*cursor < 0x80) {   // ASCII: most of every table
                if (*cursor >= 0x0A && *cursor <= 0x0D) {
                    lineEnd = cursor++;
                    break;
                }
                ++cursor;
                continue;
            }
            const CubeCodePoint point = decodeCubeCodePoint(cursor, textEnd);
            if (point.length == 0) return std::nullopt;
            if (isCubeLineBreak(point.value)) {
                lineEnd = cursor;
                cursor += point.length;
                break;
            }
            cursor += point.length;
        }

        CubeBytes begin = lineStart;
        CubeBytes end = lineEnd;
        while (begin < end) {
            if (*begin == ' ' || *begin == '\t') {
                ++begin;
                continue;
            }
            if (*begin < 0x80) break;
            const CubeCodePoint point = decodeCubeCodePoint(begin, end);
            if (!isCubeBlank(point.value)) break;
            begin += point.length;
        }
        while (end > begin) {
            if (end[-1] == ' ' || end[-1] == '\t') {
                --end;
                continue;
            }
            if (end[-1] < 0x80) break;
            const CubeBytes last = previousCubeCodePoint(begin, end);
            if (!isCubeBlank(decodeCubeCodePoint(last, end).value)) break;
            end = last;
        }
        if (begin == end || *begin == '#') continue;

        if (isCubeSizeLine(begin, end)) {
            CubeBytes piece = begin;
            while (piece < end && *piece != ' ') ++piece;
            while (piece < end && *piece == ' ') ++piece;
            if (piece == end) continue;   // one piece: no change
            CubeBytes pieceEnd = piece;
            while (pieceEnd < end && *pieceEnd != ' ') ++pieceEnd;
            size = cubeDecimalInteger(piece, pieceEnd);
            continue;
        }

        if (*begin < 0x80) {
            if ((*begin | 0x20) >= 'a' && (*begin | 0x20) <= 'z') continue;
        } else {
            const char32_t first = decodeCubeCodePoint(begin, end).value;
            if (QChar::isLetter(first) || QChar::category(first) == QChar::Number_Letter) continue;
        }

        float numbers[3];
        int count = 0;
        for (CubeBytes at = begin; at < end;) {
            while (at < end && *at == ' ') ++at;
            if (at == end) break;
            CubeBytes pieceEnd = at;
            while (pieceEnd < end && *pieceEnd != ' ') ++pieceEnd;
            if (const std::optional<float> number = cubeFloat(at, pieceEnd)) {
                if (count < 3) numbers[count] = *number;
                ++count;
            }
            at = pieceEnd;
        }
        if (count != 3) continue;
        // No accepted table holds more values than this: stop reading.
        if (values.size() + 3 > mostValues) return std::nullopt;
        values.insert(values.end(), numbers, numbers + 3);
    }

    if (!size || *size <= 1 || *size > maximumSize) return std::nullopt;
    const std::int64_t edge = *size;
    if (std::int64_t(values.size()) != 3 * edge * edge * edge) return std::nullopt;

    Cube cube;
    cube.size = int(edge);
    const std::size_t entries = values.size() / 3;
    cube.data.resize(qsizetype(entries * 4 * sizeof(float)));
    float* out = reinterpret_cast<float*>(cube.data.data());
    for (std::size_t i = 0; i < entries; ++i) {
        out[4 * i] = values[3 * i];
        out[4 * i + 1] = values[3 * i + 1];
        out[4 * i + 2] = values[3 * i + 2];
        out[4 * i + 3] = 1.0f;
    }
    return cube;
}
