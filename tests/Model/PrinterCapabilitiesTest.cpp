/*
 * Tests the JSON form of a printer's capabilities and of the chosen print options. Values are
 * built in memory, written with toJson, checked key by key and read back with fromJson, so a
 * renamed key or a lost field shows up as a mismatch. Malformed input goes through one helper that
 * turns a DecodingError into false. The tests share no state and can run in any order.
 */
#include "Model/PrinterCapabilities.h"

#include "Core/Json.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

namespace {

// Only DecodingError counts as a refusal; another exception type escapes the helper and fails the
// calling test.
bool decodesCapabilities(const char* text) {
    try {
        PrinterCapabilities::fromJson(Fixtures::parseJson(text));
        return true;
    } catch (const DecodingError&) {
        return false;
    }
}

}  // namespace

TEST(PrinterCapabilities, RoundTripsThroughJsonUnderTheFieldNames) {
    PrinterCapabilities capabilities;
    capabilities.mediaOptions = {{"w288h432", "4×6", 288, 432}, {"w360h504", "5×7", 360, 504}};
    capabilities.qualityOptions = {"Fine", "SuperFine"};
    capabilities.qualityJobAttribute = QStringLiteral("StpPrintSpeed");
    // The JSON number is relative to the reference date, so an epoch time of offset + 1000 must
    // come out as 1000.
    capabilities.discoveredAt = QDateTime::fromSecsSinceEpoch(Json::referenceDateOffsetSeconds + 1000, Qt::UTC);
    capabilities.source = PrinterCapabilitiesSource::cupsPPD;

    const QJsonObject json = capabilities.toJson();
    EXPECT_EQ(json.value("source").toString(), "cupsPPD");
    EXPECT_DOUBLE_EQ(json.value("discoveredAt").toDouble(), 1000.0);   // seconds since 2001
    EXPECT_EQ(json.value("mediaOptions").toArray().at(0).toObject().value("keyword").toString(), "w288h432");
    EXPECT_EQ(PrinterCapabilities::fromJson(json), capabilities);

    // Unset optional fields are left out of the object, not written as null, while the two lists
    // are written even when empty.
    const QJsonObject none = PrinterCapabilities::none().toJson();
    EXPECT_EQ(Fixtures::keysOf(none), (QSet<QString>{"mediaOptions", "qualityOptions"}));
    EXPECT_TRUE(PrinterCapabilities::none().isEmpty());
}

TEST(PrinterCapabilities, OptionalKeysMayBeMissingButAnUnknownSourceFails) {
    EXPECT_TRUE(decodesCapabilities(R"({"mediaOptions":[],"qualityOptions":[]})"));
    EXPECT_TRUE(decodesCapabilities(R"({"mediaOptions":[],"qualityOptions":[],"source":"manualEntry"})"));
    EXPECT_FALSE(decodesCapabilities(R"({"mediaOptions":[],"qualityOptions":[],"source":"guessed"})"));
    // Source names match by exact case, so this spelling of cupsPPD is refused.
    EXPECT_FALSE(decodesCapabilities(R"({"mediaOptions":[],"qualityOptions":[],"source":"CUPSPPD"})"));
    EXPECT_FALSE(decodesCapabilities(R"({"qualityOptions":[]})"));
    EXPECT_FALSE(decodesCapabilities(R"({"mediaOptions":[{"keyword":"a","label":"A","widthPoints":1}],"qualityOptions":[]})"));
    for (PrinterCapabilitiesSource source : allCases<PrinterCapabilitiesSource>()) {
        PrinterCapabilities capabilities;
        capabilities.source = source;
        EXPECT_EQ(PrinterCapabilities::fromJson(capabilities.toJson()).source, source);
    }
}

TEST(PrinterCapabilities, MediaOptionsAndPrintOptions) {
    EXPECT_DOUBLE_EQ((PrinterMediaOption{"k", "K", 288, 432}).aspectRatio(), 288.0 / 432.0);
    // A height of zero or less gives no usable ratio, so the result falls back to 1.0.
    EXPECT_DOUBLE_EQ((PrinterMediaOption{"k", "K", 288, 0}).aspectRatio(), 1.0);
    EXPECT_DOUBLE_EQ((PrinterMediaOption{"k", "K", 288, -5}).aspectRatio(), 1.0);
    EXPECT_EQ((PrinterMediaOption{"w288h432", "4×6", 288, 432}).id(), "w288h432");

    EXPECT_TRUE(PrinterPrintOptions::none().toJson().isEmpty());
    const PrinterPrintOptions chosen{QStringLiteral("w288h432"), std::nullopt};
    EXPECT_EQ(Fixtures::keysOf(chosen.toJson()), (QSet<QString>{"mediaKeyword"}));
    EXPECT_EQ(PrinterPrintOptions::fromJson(chosen.toJson()), chosen);
}
