/*
 * Checks decimalText against a table: whole numbers gain ".0", and the exponent form is used at
 * 0.000015 and below and at 1e16 and above.
 */
#include "Core/DecimalText.h"

#include <cmath>
#include <limits>
#include <gtest/gtest.h>

TEST(DecimalText, PrintsTheShortestTextThatReadsBackWithAPoint) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1.0"},       {0.0, "0.0"},          {-0.0, "-0.0"},         {6.5, "6.5"},
        {-1.0, "-1.0"},     {11.0, "11.0"},        {1080.0, "1080.0"},     {0.001, "0.001"},
        {0.1, "0.1"},       {1.0 / 3, "0.3333333333333333"},               {0.0001, "0.0001"},
        {0.00001, "1e-05"}, {0.000015, "1.5e-05"}, {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},    {1.25e20, "1.25e+20"}, {123456.789, "123456.789"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    // Comparing texts instead of doubles tells -0.0 from 0.0 and lets NaN be checked, which equals
    // no number, not even itself.
    for (const auto& c : cases) EXPECT_EQ(decimalText(c.value), QString::fromLatin1(c.text)) << c.text;
}
