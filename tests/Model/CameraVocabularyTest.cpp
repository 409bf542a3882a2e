// The camera vendor's exposure codes and the digital host's clip choice.

#include "Model/CanonEOSValues.h"
#include "Model/RemoteVaClip.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

// Sizes catch added or lost entries, and samples from both ends and the middle catch a shifted
// code.
TEST(CanonEOSValues, TablesHoldEveryTextWithItsCode) {
    EXPECT_EQ(CanonEOSValues::iso().size(), 22);
    EXPECT_EQ(CanonEOSValues::shutterSpeed().size(), 53);
    EXPECT_EQ(CanonEOSValues::aperture().size(), 15);
    EXPECT_EQ(CanonEOSValues::whiteBalance().size(), 6);

    const struct {
        const QHash<QString, quint16>& table;
        const char* text;
        int code;
    } cases[] = {
        {CanonEOSValues::iso(), "100", 0x48},           {CanonEOSValues::iso(), "640", 0x5D},
        {CanonEOSValues::iso(), "12800", 0x80},         {CanonEOSValues::shutterSpeed(), "Bulb", 0x04},
        {CanonEOSValues::shutterSpeed(), "30", 0x10},   {CanonEOSValues::shutterSpeed(), "0.3", 0x44},
        {CanonEOSValues::shutterSpeed(), "1/4", 0x48},  {CanonEOSValues::shutterSpeed(), "1/200", 0x75},
        {CanonEOSValues::shutterSpeed(), "1/4000", 0x98}, {CanonEOSValues::aperture(), "4.5", 0x2C},
        {CanonEOSValues::aperture(), "8.0", 0x38},      {CanonEOSValues::aperture(), "22.0", 0x50},
    };
    for (const auto& c : cases) {
        // ASSERT ends the test here for a missing text. Without it, value() would return 0 and the
        // report would look like a wrong code.
        ASSERT_TRUE(c.table.contains(QString::fromLatin1(c.text))) << c.text;
        EXPECT_EQ(c.table.value(QString::fromLatin1(c.text)), c.code) << c.text;
    }
    // Exact texts only.
    EXPECT_FALSE(CanonEOSValues::aperture().contains(QStringLiteral("8")));
    // Aperture keys carry a decimal and no "f/" prefix: "8.0" is found, "8" and "f/8.0" are not.
    EXPECT_FALSE(CanonEOSValues::aperture().contains(QStringLiteral("f/8.0")));
    EXPECT_FALSE(CanonEOSValues::shutterSpeed().contains(QStringLiteral("1/8000")));
    EXPECT_FALSE(CanonEOSValues::shutterSpeed().contains(QStringLiteral("bulb")));
    EXPECT_FALSE(CanonEOSValues::iso().contains(QStringLiteral(" 100")));
    EXPECT_FALSE(CanonEOSValues::iso().contains(QStringLiteral("auto")));
    EXPECT_FALSE(CanonEOSValues::whiteBalance().contains(QStringLiteral("Auto")));
    // Compares the whole table, so an extra entry fails as well; the codes are not contiguous,
    // going from 4 to 8.
    EXPECT_EQ(CanonEOSValues::whiteBalance(),
              (QHash<QString, quint8>{{"auto", 0}, {"daylight", 1}, {"cloudy", 2}, {"tungsten", 3},
                                      {"whiteFluorescent", 4}, {"shade", 8}}));
    // Codes rise as the exposure shortens or the aperture closes.
    const QStringList speeds{"30", "1", "0.3", "1/4", "1/60", "1/4000"};
    // Each speed is compared with the one before it, for example 0x48 for "1/4" against 0x44 for
    // "0.3". A missing text reads as 0 and fails as well.
    for (qsizetype i = 1; i < speeds.size(); ++i)
        EXPECT_GT(CanonEOSValues::shutterSpeed().value(speeds[i]), CanonEOSValues::shutterSpeed().value(speeds[i - 1]));
}

TEST(SelectVaClip, PicksByTheListTheFlagAndTheExclusions) {
    const QList<RemoteVaClip> three{{"a", {}, {}}, {"b", {}, {}}, {"c", {}, {}}};
    // An empty list gives no clip. A lone clip is chosen although excluded, and with the flag off
    // the first clip wins although excluded.
    EXPECT_FALSE(selectVaClip({}, true, {}).has_value());
    EXPECT_EQ(selectVaClip({{"solo", {}, {}}}, true, {"solo"})->id, "solo");
    EXPECT_EQ(selectVaClip(three, false, {"a", "b"})->id, "a");

    // The fixed seed makes the draws, and so the counts below, the same on each run.
    QRandomGenerator seeded(17);
    QHash<QString, int> counts;
    for (int i = 0; i < 3000; ++i) ++counts[selectVaClip(three, true, {"b"}, &seeded)->id];
    EXPECT_EQ(counts.value("b"), 0);
    // Two clips remain, so about 1500 of the 3000 draws are expected for each; 1300 leaves room
    // for chance but not for a clear bias.
    EXPECT_GT(counts.value("a"), 1300);
    EXPECT_GT(counts.value("c"), 1300);

    // Everything excluded: any clip of the whole list.
    counts.clear();
    for (int i = 0; i < 3000; ++i) ++counts[selectVaClip(three, true, {"a", "b", "c"}, &seeded)->id];
    // Three keys mean that each clip was drawn at least once; about 1000 draws each are expected,
    // against the limit of 850.
    EXPECT_EQ(counts.size(), 3);
    for (const int count : counts) EXPECT_GT(count, 850);
}
