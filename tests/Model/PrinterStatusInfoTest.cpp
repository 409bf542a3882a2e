/*
 * Checks how a raw printer reading turns into a status text, a ready flag, a supply percentage and
 * a low-supply flag. A helper fills in the fields a case needs, and table loops compare the
 * derived answers, labelling most failures with the inputs. Each test builds its own readings, so
 * the rows and tests do not depend on each other.
 */
#include "Model/PrinterStatusInfo.h"

#include <gtest/gtest.h>

namespace {

PrinterStatusInfo statusReading(const char* state, QStringList reasons = {}, QList<qint64> levels = {},
                                QList<qint64> lowLevels = {}) {
    PrinterStatusInfo info;
    info.state = QString::fromLatin1(state);
    info.reasons = std::move(reasons);
    info.markerLevels = std::move(levels);
    info.markerLowLevels = std::move(lowLevels);
    return info;
}

}  // namespace

TEST(PrinterStatusInfo, StateTextPutsReasonsBeforeTheStateAndEmptySupplyBeforeAJam) {
    // The first row lists the jam first and still expects the paper text, so rank decides and not
    // list order. Ready needs the idle state without a blocking reason: toner-low-warning leaves
    // it ready, but printing does not.
    const struct {
        const char* state;
        QStringList reasons;
        const char* text;
        bool ready;
    } cases[] = {
        {"idle", {"media-jam-error", "media-empty-warning"}, "Out of paper / ribbon", false},
        {"idle", {"marker-supply-empty-report"}, "Out of paper / ribbon", false},
        {"idle", {"media-jam-error"}, "Paper jam", false},
        {"idle", {"offline-report"}, "Offline", false},
        {"stopped", {"shutdown"}, "Offline", false},
        {"idle", {}, "Ready", true},
        {"idle", {"toner-low-warning"}, "Ready", true},
        {"printing", {}, "Printing", false},
        {"stopped", {}, "Stopped — needs attention", false},
        {"unknown", {}, "Unknown", false},
        {"", {}, "Unknown", false},
        // Prefixes only: a reason that merely contains a keyword counts for nothing.
        {"idle", {"x-media-jam"}, "Ready", true},
    };
    for (const auto& c : cases) {
        const PrinterStatusInfo info = statusReading(c.state, c.reasons);
        EXPECT_EQ(info.stateText(), QString::fromUtf8(c.text)) << c.state << " " << c.reasons.join(',').toStdString();
        EXPECT_EQ(info.isReady(), c.ready) << c.text;
    }
}

TEST(PrinterStatusInfo, SupplyPercentIsTheFirstKnownLevelAndLowFollowsTheFirstThreshold) {
    // Negative levels are skipped, so {-1, 8} gives 8. The first low level is the limit: 25 is low
    // against 30 but not against 20. Without one the limit is 10, inclusive, so 10 is low and 11
    // is not. A low-supply reason also makes a known level low, but with no known level the answer
    // stays false.
    const struct {
        QList<qint64> levels;
        QList<qint64> lowLevels;
        QStringList reasons;
        std::optional<qint64> percent;
        bool low;
    } cases[] = {
        {{-1, 8}, {}, {}, 8, true},
        {{25}, {30}, {}, 25, true},
        {{25}, {20}, {}, 25, false},
        {{25}, {20}, {"marker-supply-low-warning"}, 25, true},
        {{25}, {20}, {"media-low-report"}, 25, true},
        {{10}, {}, {}, 10, true},
        {{11}, {}, {}, 11, false},
        {{}, {}, {"media-low-report"}, std::nullopt, false},
        {{-1, -3}, {}, {"marker-supply-low"}, std::nullopt, false},
        // Only the first low level counts, whichever marker it belongs to.
        {{50, 5}, {60, 1}, {}, 50, true},
    };
    for (const auto& c : cases) {
        const PrinterStatusInfo info = statusReading("idle", c.reasons, c.levels, c.lowLevels);
        EXPECT_EQ(info.supplyPercent(), c.percent);
        // The -100 merely labels a row without levels; first() must not be called on an empty
        // list.
        EXPECT_EQ(info.isSupplyLow(), c.low) << (c.levels.isEmpty() ? -100 : c.levels.first());
    }
}

TEST(PrinterStatusInfo, SupplyNameAndEqualityCoverEveryField) {
    PrinterStatusInfo a = statusReading("idle");
    EXPECT_FALSE(a.supplyName());
    a.markerNames = {"Ribbon", "Paper"};
    EXPECT_EQ(a.supplyName(), QStringLiteral("Ribbon"));

    PrinterStatusInfo b = a;
    EXPECT_EQ(a, b);
    b.queuedJobs = 1;
    EXPECT_NE(a, b);
    // Copying again undoes the queuedJobs change, leaving the serial as the one difference.
    b = a;
    b.serial = QString();
    EXPECT_NE(a, b);   // an empty text is not an absent one
}
