/*
 * Feeds cube texts to CubeLUTParser::parse and checks whether it returns a table and how the
 * entries are stored. A result holds the size and a byte array of floats, four to an entry, in the
 * order of the text; a text that is no valid table gives no value. Apart from a table of accepted
 * and rejected texts, the tests change the process locale and map a very large text, and both must
 * be undone before the test ends.
 */
#include "Media/CubeLUTParser.h"

#include <QList>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Eight value lines: the identity table of size 2.
QByteArray identityTwoValues() {
    // Red changes fastest, so the second line is full red. Every line is six bytes long with its
    // line break, which the tests rely on: mid(6) drops the first entry, mid(12) the first two,
    // and cutting six bytes off the end drops the last.
    return "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
}

struct CubeParseCase {
    const char* name;
    QByteArray text;
    std::optional<int> size;   // nothing: rejected
};

}  // namespace

TEST(CubeLUTParser, ParsesOrRejectsEachCase) {
    const QByteArray values = identityTwoValues();
    // Numbers are counted after other words are dropped, so "0 zero 0 0" still makes a triple
    // while "0 0 0 0" does not. Only spaces separate them; tabs are merely trimmed at the ends. A
    // size of 2097152 is 2²¹, whose cube is 2⁶³ and already too big for a signed 64-bit number.
    // Some literals are split in two, as in "\x0b" "0 1 0", because a hexadecimal escape would
    // otherwise swallow the digits after it.
    const QList<CubeParseCase> cases = {
        {"keywords, comments and blank lines",
         "TITLE \"Test\"\n# a comment\n\nLUT_3D_SIZE 2\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\n\n" + values, 2},
        {"size line in lower case", "lut_3d_size 2\n" + values, 2},
        {"size line in mixed case with extra spaces", "  Lut_3d_Size    2  \n" + values, 2},
        {"CR LF, CR, VT, FF and Unicode line breaks",
         "LUT_3D_SIZE 2\r\n0 0 0\r1 0 0\x0b" "0 1 0\x0c" "1 1 0\xc2\x85" "0 0 1\xe2\x80\xa8" "1 0 1\xe2\x80\xa9" "0 1 1\n1 1 1",
         2},
        {"leading tabs and no-break spaces are trimmed", "\tLUT_3D_SIZE 2\n\xc2\xa0" "0 0 0\t\n" + values.mid(6), 2},
        {"a word among three numbers", "LUT_3D_SIZE 2\n0 zero 0 0\n" + values.mid(6), 2},
        {"signs, exponents and hexadecimal", "LUT_3D_SIZE 2\n+0 -0 0e0\n0x1p0 0 .0\n" + values.mid(12), 2},
        {"the last size line counts", "LUT_3D_SIZE 3\nLUT_3D_SIZE 2\n" + values, 2},
        {"a size line of one piece changes nothing", "LUT_3D_SIZE 2\nLUT_3D_SIZE\n" + values, 2},
        {"a size line that is no integer clears the size", "LUT_3D_SIZE 2\nLUT_3D_SIZE two\n" + values, std::nullopt},
        {"one line of four numbers", "LUT_3D_SIZE 2\n0 0 0 0\n" + values.mid(6), std::nullopt},
        {"values separated by tabs", "LUT_3D_SIZE 2\n" + QByteArray(values).replace(' ', '\t'), std::nullopt},
        {"size 1 with one triple", "LUT_3D_SIZE 1\n0.5 0.5 0.5\n", std::nullopt},
        {"no size line", values, std::nullopt},
        {"one triple short", "LUT_3D_SIZE 2\n" + values.left(values.size() - 6), std::nullopt},
        {"one triple too many", "LUT_3D_SIZE 2\n" + values + "1 1 1\n", std::nullopt},
        {"not UTF-8", "LUT_3D_SIZE 2\n" + values + "# caf\xe9\n", std::nullopt},
        {"a UTF-8 sequence cut short", "LUT_3D_SIZE 2\n" + values + "\xe2\x80", std::nullopt},
        {"size 100000", "LUT_3D_SIZE 100000\n" + values, std::nullopt},
        {"size above the largest table", "LUT_3D_SIZE 129\n" + values, std::nullopt},
        {"size whose 3·N³ overflows", "LUT_3D_SIZE 2097152\n" + values, std::nullopt},
        {"size beyond 64 bits", "LUT_3D_SIZE 99999999999999999999\n" + values, std::nullopt},
        {"negative size", "LUT_3D_SIZE -2\n" + values, std::nullopt},
        {"empty text", "", std::nullopt},
    };
    for (const CubeParseCase& test : cases) {
        const std::optional<CubeLUTParser::Cube> cube = CubeLUTParser::parse(test.text);
        // Stops the test on a mismatch, so past the next line both the table and the expected size
        // are known to exist.
        ASSERT_EQ(cube.has_value(), test.size.has_value()) << test.name;
        if (!cube) continue;
        EXPECT_EQ(cube->size, *test.size) << test.name;
        // Sixteen bytes are four floats of four bytes, so a table of size 2 takes 8·16 = 128
        // bytes.
        EXPECT_EQ(cube->data.size(), 16 * *test.size * *test.size * *test.size) << test.name;
    }
}

TEST(CubeLUTParser, EntriesKeepFileOrderWithAlphaOne) {
    const std::optional<CubeLUTParser::Cube> cube =
        CubeLUTParser::parse("LUT_3D_SIZE 2\n0.1 0.2 0.3\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n-0.5 2.5 1e-3\n");
    ASSERT_TRUE(cube.has_value());
    const float* entries = reinterpret_cast<const float*>(cube->data.constData());
    EXPECT_FLOAT_EQ(entries[0], 0.1f);
    EXPECT_FLOAT_EQ(entries[1], 0.2f);
    EXPECT_FLOAT_EQ(entries[2], 0.3f);
    EXPECT_FLOAT_EQ(entries[3], 1.0f);
    // Entry 7, the last, starts at float 4·7 = 28. Its −0.5 and 2.5 must survive unclamped, since
    // interpolation needs the values outside 0…1.
    EXPECT_FLOAT_EQ(entries[28], -0.5f);
    EXPECT_FLOAT_EQ(entries[29], 2.5f);
    EXPECT_FLOAT_EQ(entries[30], 0.001f);
    EXPECT_FLOAT_EQ(entries[31], 1.0f);
}

TEST(CubeLUTParser, ReadsNumbersTheSameWhateverTheProcessLocale) {
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    // A locale with a decimal comma, when the machine has one.
    const bool switched = setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::optional<CubeLUTParser::Cube> cube =
        CubeLUTParser::parse("LUT_3D_SIZE 2\n0.25 0.5 1e50\n" + identityTwoValues().mid(6));
    // Put back before the first ASSERT, which leaves the function on failure and would otherwise
    // hand the changed locale to the tests that follow.
    setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(cube.has_value()) << (switched ? "with a decimal comma locale" : "");
    const float* entries = reinterpret_cast<const float*>(cube->data.constData());
    EXPECT_FLOAT_EQ(entries[0], 0.25f);
    EXPECT_TRUE(std::isinf(entries[2]));   // beyond the float range reads as infinity
}

// A text of one gibibyte of value lines, made of one mebibyte block mapped
// over and over, so the test needs no gibibyte of memory itself.
TEST(CubeLUTParser, StopsReadingAGibibyteOfValuesOnceNoTableCanHoldThem) {
    constexpr std::size_t block = std::size_t(1) << 20;
    constexpr std::size_t total = std::size_t(1) << 30;
    const int file = memfd_create("cube-block", 0);
    ASSERT_GE(file, 0);
    QByteArray lines;
    // Fourteen bytes, so 74898 lines take 1048572 bytes of the block; three '#' and a line break
    // fill it up. The padding keeps every block ending at a line end, so lines do not run together
    // where two blocks meet.
    const QByteArray line = "0.25 0.5 0.75\n";
    while (lines.size() + line.size() <= qsizetype(block) - 2) lines += line;
    lines += QByteArray(block - lines.size() - 1, '#') + '\n';
    ASSERT_EQ(lines.size(), qsizetype(block));
    ASSERT_EQ(write(file, lines.constData(), block), ssize_t(block));
    // Reserves one unbroken range of addresses without access. The loop then lays the block over
    // it 1024 times; MAP_FIXED replaces whatever is mapped there, so the range must already belong
    // to the test.
    char* text = static_cast<char*>(mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(text, MAP_FAILED);
    for (std::size_t offset = 0; offset < total; offset += block)
        ASSERT_NE(mmap(text + offset, block, PROT_READ, MAP_SHARED | MAP_FIXED, file, 0), MAP_FAILED);

    const std::optional<CubeLUTParser::Cube> cube =
        CubeLUTParser::parse(QByteArray::fromRawData(text, qsizetype(total)));
    // An EXPECT and not an ASSERT, so the mapping and the file are released even on failure.
    // fromRawData copies nothing, which is why the mapping may go only after parse has returned.
    EXPECT_FALSE(cube.has_value());
    munmap(text, total);
    close(file);
}
