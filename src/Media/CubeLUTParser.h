#pragma once

#include <QByteArray>

#include <optional>

// Reads the common ".cube" text format of 3D colour lookup tables.
//
// The text must be UTF-8. Lines break at LF, CR, CR LF, VT, FF, U+0085,
// U+2028 and U+2029; empty lines are dropped and each line is trimmed of
// spaces and tabs. Lines starting with "#" are comments. A line that begins,
// upper-cased, with "LUT_3D_SIZE" sets the size from its second
// space-separated piece (a decimal integer; anything else clears the size; a
// line with one piece changes nothing); the last such line counts. Other lines
// starting with a letter (TITLE, DOMAIN_MIN, …) are skipped, domains are not
// applied. Every other line is split at spaces (not tabs) and its pieces read
// as floats, dropping those that do not read; exactly three numbers make a
// value triple, any other count drops the line.
//
// The table is accepted when a size from 2 to 128 is known and exactly
// size³ triples were read. Larger sizes are refused before anything of their
// size is allocated, and reading stops as soon as the text holds more values
// than the largest accepted table, so a huge text costs no more memory than
// that table.
class CubeLUTParser {
public:
    CubeLUTParser() = delete;

    static constexpr int maximumSize = 128;

    struct Cube {
        int size = 0;
        // size³ entries of four native floats (red, green, blue as read, and
        // alpha 1), red index varying fastest, then green, then blue:
        // 16·size³ bytes.
        QByteArray data;
    };

    static std::optional<Cube> parse(const QByteArray& text);
};
