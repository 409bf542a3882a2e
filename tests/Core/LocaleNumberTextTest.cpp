// Numbers typed and shown in editing fields, in the separators of en_US and
// de_DE: grouping, three fraction digits at most, and what is refused.

#include "Core/LocaleNumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Both locales are spelled out, so the results don't depend on the machine's own settings. The
// pair swaps the roles of comma and dot, which lets one text test both readings.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

}  // namespace

TEST(LocaleNumberText, ShowsGroupsAtMostThreeFractionDigitsAndNoTrailingZeros) {
    struct Case {
        double value;
        const char* english;
        const char* german;
    };
    // Rounding comes before the sign: 0.0004 and -0.0004 both round to zero at three digits, and
    // zero is shown without a minus, as -0.0 is too. 0.1 + 0.2 is slightly above 0.3 as a double,
    // and the rounding hides that.
    const Case cases[] = {
        {1234.5678, "1,234.568", "1.234,568"},
        {20, "20", "20"},
        {4.5, "4.5", "4,5"},
        {-30, "-30", "-30"},
        {100.3333333, "100.333", "100,333"},
        {0.0004, "0", "0"},
        {-0.0004, "0", "0"},
        {-0.0, "0", "0"},
        {1e9, "1,000,000,000", "1.000.000.000"},
        {0.1 + 0.2, "0.3", "0,3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localeNumberText(c.value, english), QString::fromUtf8(c.english)) << c.value;
        EXPECT_EQ(localeNumberText(c.value, german), QString::fromUtf8(c.german)) << c.value;
    }
}

TEST(LocaleNumberText, ReadsTheLocalesSeparatorsAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<double> english;
        std::optional<double> german;
    };
    // A misplaced separator is refused, not skipped. In German the dot groups thousands, so "4.5"
    // has a group of one digit and gives nothing instead of 45. "1e999" is beyond the range of a
    // double, and it is refused like the spelled-out infinities and nan, so a caller gets no
    // infinite value from these.
    const Case cases[] = {
        {"500", 500, 500},
        {" 12 ", 12, 12},
        {"-30", -30, -30},
        {"1,234.5", 1234.5, std::nullopt},
        {"1.234,5", std::nullopt, 1234.5},
        {"4.5", 4.5, std::nullopt},
        {"4,5", std::nullopt, 4.5},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"-inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"١٢٣", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(localeNumberFromText(text, english), c.english) << c.text << " in en_US";
        EXPECT_EQ(localeNumberFromText(text, german), c.german) << c.text << " in de_DE";
    }
}

TEST(LocaleNumberText, ShownTextReadsBackAsTheValueShown) {
    for (const QLocale& locale : {english, german}) {
        for (double value : {1234.5678, -98765.4321, 0.125, 20000.0, 1e12}) {
            const std::optional<double> back = localeNumberFromText(localeNumberText(value, locale), locale);
            ASSERT_TRUE(back.has_value()) << value;
            // Three fraction digits put the shown value at most half a thousandth from the
            // original: 1234.5678 is shown as 1,234.568 in English and reads back 0.0002 higher.
            EXPECT_NEAR(*back, value, 0.0005) << value;
        }
    }
}

TEST(LocaleNumberText, WholeNumbersAreGroupedAndFractionsRefused) {
    EXPECT_EQ(localeWholeNumberText(20000, english), "20,000");
    EXPECT_EQ(localeWholeNumberText(20000, german), "20.000");
    EXPECT_EQ(localeWholeNumberText(-5, english), "-5");

    struct Case {
        const char* text;
        std::optional<qint64> english;
        std::optional<qint64> german;
    };
    // The same text can be whole in one locale and a fraction in the other: "1,080" is 1080 in
    // English, but in German the comma starts a fraction, so it is refused. The long row of nines
    // lies beyond the qint64 maximum of about 9.2e18 and gives nothing, not a clamped number.
    const Case cases[] = {
        {"1080", 1080, 1080},
        {"1,080", 1080, std::nullopt},
        {"1.080", std::nullopt, 1080},
        {"0", 0, 0},
        {"-5", -5, -5},
        {"12.5", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // An empty optional differs from one holding 0, so the "0" row also proves that zero isn't
        // taken for a refusal.
        EXPECT_EQ(localeWholeNumberFromText(text, english), c.english) << c.text << " in en_US";
        EXPECT_EQ(localeWholeNumberFromText(text, german), c.german) << c.text << " in de_DE";
    }
}
