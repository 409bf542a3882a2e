// Number conversion shared by the path readers, against the C library's
// own correctly rounded conversion.

#include "UI/PathGeometry.h"

#include <QString>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

TEST(PathGeometry, NumbersConvertExactlyAsTheCLibraryDoes) {
    // These must all convert. 1e-320 is below the smallest normal double but can still be held as
    // a subnormal, so it isn't refused as out of range.
    const char* const texts[] = {
        "0",      "-0",        "+0",        "1",       "1.",         ".5",        "-.5",           "+2",
        "0.1",    "0.3",       "1.1",       "-12.75",  "3.14159265", "0.0000001", "123456789012345",
        "99999999999999.9",    "0.123456789012345",    "1234567890123456",        "0.1234567890123456",
        "000000000000000001.5", "2.675",    "1e3",     "-2.5E-3",    "+2e-3",     "4.35",          "1e-320"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::optional<double> value = PathGeometry::convertNumber(QString::fromLatin1(text));
        ASSERT_TRUE(value.has_value());
        const double expected = std::strtod(text, nullptr);
        // Bit for bit, the sign of zero included.
        EXPECT_EQ(std::memcmp(&*value, &expected, sizeof expected), 0) << *value << " vs " << expected;
    }
    // The whole text has to be one decimal number. strtod would stop early and return 5 for "5e",
    // and would read "0x10" as hexadecimal, so it can't serve as the reference here. 1e999
    // overflows a double. The last entry is a digit outside ASCII, which is why this loop decodes
    // UTF-8 and not Latin-1.
    for (const char* text : {"", "-", "+", ".", "-.", "5e", "1.2.3", "1e999", "--1", "1 ", "0x10", "١"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(PathGeometry::convertNumber(QString::fromUtf8(text)).has_value());
    }
}
