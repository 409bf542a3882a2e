// Normalising a typed, pasted or scanned station code.

#include "Model/StationSession.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct NormalizeCase {
    const char* name;
    QString input;
    std::optional<QString> code;
};

}  // namespace

TEST(StationSession, NormalizeFollowsItsCaseTable) {
    const std::optional<QString> none;
    const QString k7 = QStringLiteral("K7M2Q9XA");
    const NormalizeCase cases[] = {
        {"typed as shown", QStringLiteral("K7M2-Q9XA"), k7},
        {"lower case with a hyphen", QStringLiteral("k7m2-q9xa"), k7},
        {"already clean", k7, k7},
        {"spaces between pairs and around", QStringLiteral("  k7 m2 q9 xa  "), k7},
        {"punctuation and symbols dropped", QStringLiteral("k7.m2/q9_xa!€"), k7},
        {"nine letters and digits", QStringLiteral("K7M2-Q9XAB"), none},
        {"six letters and digits", QStringLiteral("K7M2Q9"), none},
        {"empty", QString(), none},
        {"only separators", QStringLiteral("----  ----"), none},
        {"a link's code item", QStringLiteral("https://vorquillane.example/station?code=k7m2-q9xa"), k7},
        {"the item among others, any host and path",
         QStringLiteral("http://10.0.0.2:9/a/b?event=x&code=k7m2-q9xa&lang=en"), k7},
        {"the first code item wins", QStringLiteral("https://h/s?code=k7m2q9xa&code=AAAABBBB"), k7},
        {"a percent-encoded value", QStringLiteral("https://h/s?code=k7m2%2Dq9xa"), k7},
        {"a query alone", QStringLiteral("?code=k7m2-q9xa"), k7},
        // "Code" is another item: the link is cleaned whole, far too long.
        {"an item named Code", QStringLiteral("https://vorquillane.example/station?Code=k7m2-q9xa"), none},
        // Cleaned whole: C O D E K 7 M 2 — exactly eight.
        {"a Code item whose whole text has eight", QStringLiteral("?Code=k7m2"), QStringLiteral("CODEK7M2")},
        {"a link without a query", QStringLiteral("https://vorquillane.example/station"), none},
        // No value: the whole text, "code" and the four after it, is cleaned.
        {"a code item without a value", QStringLiteral("?code&k7m2"), QStringLiteral("CODEK7M2")},
        {"an empty code value", QStringLiteral("?code=&k7m2q9xa"), none},
        {"the text Code=", QStringLiteral("Code="), none},
        {"Code= and four more", QStringLiteral("Code=K7M2"), QStringLiteral("CODEK7M2")},
        // Emoji are neither letters nor numbers; a flag is one character of two code points.
        {"emoji dropped", QStringLiteral("K7M2😀Q9XA🇫🇷"), k7},
        // A letter with a combining accent is one character and stays whole.
        {"combining marks stay with their letter", QStringLiteral("k7m2q9xe\u0301"),
         QStringLiteral("K7M2Q9XE\u0301")},
        {"a lone combining mark is no character of the code", QStringLiteral("\u0301K7M2Q9XA"), k7},
        // Digits of other scripts and letters of other alphabets count.
        {"Arabic-Indic digits", QStringLiteral("K7M2Q9\u0661\u0662"), QStringLiteral("K7M2Q9\u0661\u0662")},
        {"Greek letters upper-cased", QStringLiteral("αβγδ1234"), QStringLiteral("ΑΒΓΔ1234")},
        {"a letter beyond the BMP", QStringLiteral("K7M2Q9X𝐀"), QStringLiteral("K7M2Q9X𝐀")},
        // Upper case may lengthen the text: ß becomes SS.
        {"sharp s", QStringLiteral("k7m2q9ß"), QStringLiteral("K7M2Q9SS")},
    };
    for (const NormalizeCase& c : cases) {
        const std::optional<QString> got = StationSession::normalize(c.input);
        EXPECT_EQ(got, c.code) << c.name << ": got " << got.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(StationSession, VeryLongTextGivesNoCode) {
    EXPECT_EQ(StationSession::normalize(QString(10000, QLatin1Char('a'))), std::nullopt);
    // Ten thousand separators around a code leave the code.
    const QString padded = QString(5000, QLatin1Char('-')) + QStringLiteral("k7m2q9xa") + QString(5000, QLatin1Char(' '));
    EXPECT_EQ(StationSession::normalize(padded), std::optional<QString>(QStringLiteral("K7M2Q9XA")));
    // A link whose code item holds a long value.
    EXPECT_EQ(StationSession::normalize(QStringLiteral("https://h/s?code=") + QString(10000, QLatin1Char('b'))),
              std::nullopt);
}
