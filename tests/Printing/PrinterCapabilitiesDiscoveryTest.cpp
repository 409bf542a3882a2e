/*
 * Pins down how a printer's paper sizes and quality choices are read from its PPD, from the media
 * names it reports over IPP, or from a built-in list. The parsing tests call the text functions
 * directly and fix their rules for labels, units and malformed input. The discovery tests run the
 * whole lookup against a scripted HTTP peer and check which source wins. Each of those lookups
 * gets a peer of its own, so no state passes from one case to the next.
 */
#include "Printing/PrinterCapabilitiesDiscovery.h"

#include "AwaitTask.h"
#include "IPPReplyBuilder.h"
#include "ScriptedHttpPeer.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <cmath>

using namespace PrinterCapabilitiesDiscovery;

namespace {

// Reduces the options to pairs, so a whole list can be compared at once, order and repeats
// included. The sizes in points are checked separately.
QList<std::pair<QString, QString>> keywordsAndLabels(const QList<PrinterMediaOption>& options) {
    QList<std::pair<QString, QString>> out;
    for (const PrinterMediaOption& option : options) out.append({option.keyword, option.label});
    return out;
}

// A CUPS-like peer: the PPD at "<queue>.ppd" (or 404), and IPP replies
// listing `mediaSupported` (or a 500).
struct CapabilitiesPeer {
    // Unset makes the peer answer each GET with 404.
    std::optional<QByteArray> ppd;
    // Unset makes IPP requests fail with 500, while an empty list would still give a valid reply
    // without media.
    std::optional<QList<QByteArray>> mediaSupported;
    // Tells the two questions apart by method: a GET is for the PPD, anything else is taken as
    // IPP. The handler keeps a pointer to this struct, so a peer must stay where it was created.
    // It is declared last, so the two answers exist before it starts and outlive it.
    ScriptedHttpPeer peer{[this](const ScriptedHttpPeer::Request& request) {
        if (request.method == "GET") {
            return ppd ? ScriptedHttpPeer::reply(200, *ppd, "text/plain") : ScriptedHttpPeer::reply(404, "", "");
        }
        if (!mediaSupported) return ScriptedHttpPeer::reply(500, "", "");
        IPPReplyBuilder reply;
        // 0x04 opens the printer attributes group, where media-supported belongs.
        reply.operationGroup().tag(0x04);
        bool first = true;
        for (const QByteArray& value : *mediaSupported) {
            // IPP sends further values of one attribute under an empty name, so only the first
            // carries "media-supported". 0x44 is the keyword type.
            reply.attribute(0x44, first ? "media-supported" : "", value);
            first = false;
        }
        return ScriptedHttpPeer::reply(200, reply.end(), "application/ipp");
    }};
    QUrl url() const { return QUrl(peer.origin() + QStringLiteral("/printers/Booth")); }
};

}  // namespace

// Mixes good lines with lines that must be dropped, and LF with CRLF endings. Letter goes because
// its keyword holds no size. The lines without a colon or a keyword go too, and so do "wXh5" and
// "w5hinf", whose numbers are not usable.
TEST(PrinterCapabilitiesParsing, PageSizesKeepLabelsNameKnownPhotoSizesAndSkipNamedSizes) {
    const QString ppd = QStringLiteral(
        "*PPD-Adobe: \"4.3\"\r\n"
        "*OpenUI *PageSize/Media Size: PickOne\r\n"
        "*DefaultPageSize: w288h432\r\n"
        "*PageSize w288h432/4x6: \"<</PageSize[288 432]>>setpagedevice\"\r\n"
        "*PageSize w288h432: \"\"\n"
        "*PageSize w100h100: \"\"\n"
        "*PageSize Letter/US Letter: \"\"\n"
        "*PageSize w288h432-div2/4x6 (two strips): \"\"\n"
        "*PageSize 100x150mm: \"\"\n"
        "*PageSize 89x127mm.Fullbleed/L: \"\"\n"
        "*PageSize w0h0: \"\"\n"
        "*PageSize w432h648 no colon\n"
        "*PageSize /No keyword: \"\"\n"
        "*PageSize w360h504/ : \"\"\n"
        "*PageSize wXh5: \"\"\n"
        "*PageSize w5hinf: \"\"\n"
        "*PageSize \n"
        "*PageSizeX w288h432: \"\"\n"
        "*CloseUI: *PageSize\n");
    const QList<PrinterMediaOption> sizes = parsePageSizes(ppd);
    // A repeated keyword stays as two entries. A label in the file is kept; a missing or blank one
    // becomes the nearest photo size, or else the keyword itself. For example 100x150mm is about
    // 283 x 425 points, close enough to 288 x 432 for "4×6", while w100h100 is near none.
    EXPECT_EQ(keywordsAndLabels(sizes), (QList<std::pair<QString, QString>>{
                                            {"w288h432", "4x6"},
                                            {"w288h432", "4×6"},
                                            {"w100h100", "w100h100"},
                                            {"w288h432-div2", "4x6 (two strips)"},
                                            {"100x150mm", "4×6"},
                                            {"89x127mm.Fullbleed", "L"},
                                            {"w0h0", "w0h0"},
                                            {"w360h504", "5×7"},
                                        }));
    // A millimetre is 72 / 25.4 points, the long factor used throughout these tests.
    EXPECT_DOUBLE_EQ(sizes[4].widthPoints, 100 * 2.834645669291339);
    // The "-div2" ending does not change the size: the height is still 432.
    EXPECT_DOUBLE_EQ(sizes[3].heightPoints, 432);
    // A size of zero by zero must give a ratio of 1 and not a division by zero.
    EXPECT_DOUBLE_EQ(sizes[6].aspectRatio(), 1.0);
}

TEST(PrinterCapabilitiesParsing, KeywordLabelAndPointsRules) {
    // The space at the end belongs to the prefix; it keeps longer keywords such as "*PageSizeX"
    // from matching.
    const QString prefix = QStringLiteral("*PageSize ");
    // The text before the colon is split at its first slash, so "a/b/c" gives keyword "a" and
    // label "b/c". Both parts are trimmed, and an empty label falls back to the keyword. A missing
    // colon or keyword gives no result, as does a line shorter than the prefix.
    const struct {
        const char* line;
        std::optional<std::pair<QString, QString>> result;
    } lines[] = {
        {"*PageSize w288h432/4x6: \"\"", std::pair<QString, QString>{"w288h432", "4x6"}},
        {"*PageSize  A4 / A4 Paper : x", std::pair<QString, QString>{"A4", "A4 Paper"}},
        {"*PageSize A4/: x", std::pair<QString, QString>{"A4", "A4"}},
        {"*PageSize a/b/c: x", std::pair<QString, QString>{"a", "b/c"}},
        {"*PageSize : x", std::nullopt},
        {"*PageSize /label: x", std::nullopt},
        {"*PageSize no colon", std::nullopt},
        {"*PageSize ", std::nullopt},
        {"*Page", std::nullopt},
    };
    for (const auto& l : lines) {
        const auto parsed = parseKeywordLabel(QString::fromUtf8(l.line), prefix);
        // Has to be an ASSERT: the lines below read both optionals.
        ASSERT_EQ(parsed.has_value(), l.result.has_value()) << l.line;
        if (parsed) {
            EXPECT_EQ(parsed->keyword, l.result->first);
            EXPECT_EQ(parsed->label, l.result->second);
        }
    }

    // "w…h…" is in points and "…x…mm" in millimetres; an ending after a dash is ignored. "4x6" has
    // no unit and therefore no size, and "-w288h432" fails because the pattern must begin the
    // keyword. In "w1e999h5" the width is more than a double can hold.
    const struct {
        std::string keyword;
        std::optional<std::pair<double, double>> points;
    } keywords[] = {
        {"w288h432", std::pair{288.0, 432.0}},
        {"w288h432-div2", std::pair{288.0, 432.0}},
        {"w288.5h432", std::pair{288.5, 432.0}},
        {"100x150mm", std::pair{100 * 2.834645669291339, 150 * 2.834645669291339}},
        {"100x150mm-cut", std::pair{100 * 2.834645669291339, 150 * 2.834645669291339}},
        {"w288", std::nullopt},
        {"wAhB", std::nullopt},
        {"w1e999h5", std::nullopt},
        {"Letter", std::nullopt},
        {"4x6", std::nullopt},
        {"-w288h432", std::nullopt},
        // Too large to hold in points: no size rather than an infinite one.
        {"1" + std::string(310, '0') + "x1mm", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& k : keywords) {
        const std::optional<PointSize> size = parsePointsFromKeyword(QString::fromStdString(k.keyword));
        ASSERT_EQ(size.has_value(), k.points.has_value()) << k.keyword;
        if (size) {
            EXPECT_DOUBLE_EQ(size->width, k.points->first) << k.keyword;
            EXPECT_DOUBLE_EQ(size->height, k.points->second) << k.keyword;
        }
    }
}

// A quarter inch is 18 points and the limit itself is outside: 288 + 17.9 still counts as 4×6, 288
// + 18 does not. Both orientations match, and the label puts the short side first, so 648 x 432 is
// "6×9".
TEST(PrinterCapabilitiesParsing, FriendlyLabelsWithinAQuarterInchEitherWay) {
    EXPECT_EQ(friendlyPhotoSizeLabel(288, 432), "4×6");
    EXPECT_EQ(friendlyPhotoSizeLabel(432, 288), "4×6");
    EXPECT_EQ(friendlyPhotoSizeLabel(288 + 17.9, 432 - 17.9), "4×6");
    EXPECT_FALSE(friendlyPhotoSizeLabel(288 + 18, 432));
    EXPECT_EQ(friendlyPhotoSizeLabel(144, 432), "2×6");
    EXPECT_EQ(friendlyPhotoSizeLabel(252, 360), "3.5×5");
    EXPECT_EQ(friendlyPhotoSizeLabel(432, 612), "6×8.5");
    EXPECT_EQ(friendlyPhotoSizeLabel(648, 432), "6×9");
    EXPECT_FALSE(friendlyPhotoSizeLabel(0, 0));
    EXPECT_FALSE(friendlyPhotoSizeLabel(595.3, 841.9));
}

// Names have the form class_name_size. A known name gives its own label, such as "Postcard
// (Hagaki)"; otherwise the size may give a photo label, as 5x7in does for "my-paper"; otherwise
// the words are capitalised. Inches are shown with one decimal and millimetres rounded, so
// 88.9x127.5mm reads "89×128 mm".
TEST(PrinterCapabilitiesParsing, PwgMediaNamesGetLabelsAndSizes) {
    const struct {
        const char* keyword;
        const char* label;
        double width;
        double height;
    } cases[] = {
        {"na_index-4x6_4x6in", "4×6 photo — 4.0×6.0 in", 288, 432},
        {"iso_a4_210x297mm", "A4 — 210×297 mm", 210 * 2.834645669291339, 297 * 2.834645669291339},
        {"oe_my-paper_5x7in", "5×7 — 5.0×7.0 in", 360, 504},
        {"oe_custom-stock", "Custom Stock", 0, 0},
        {"oe_photo-l_3.5x5in", "Photo (L size) — 3.5×5.0 in", 252, 360},
        {"jpn_hagaki_100x148mm", "Postcard (Hagaki) — 100×148 mm", 100 * 2.834645669291339, 148 * 2.834645669291339},
        {"na_letter_8.5x11in", "Letter — 8.5×11.0 in", 612, 792},
        {"om_small-photo_88.9x127.5mm", "3.5×5 — 89×128 mm", 88.9 * 2.834645669291339, 127.5 * 2.834645669291339},
        {"custom_w100_100x100in", "W100 — 100.0×100.0 in", 7200, 7200},
        {"na_INDEX-4X6_4x6in", "4×6 photo — 4.0×6.0 in", 288, 432},
        {"iso_a4_210x297cm", "A4", 0, 0},
        {"plain", "plain", 0, 0},
        {"__", "__", 0, 0},
        {"", "", 0, 0},
    };
    for (const auto& c : cases) {
        const PrinterMediaOption option = parsePWGMedia(QString::fromUtf8(c.keyword));
        // The keyword comes back exactly as given, letter case included, even when the label was
        // matched without regard to case.
        EXPECT_EQ(option.keyword, QString::fromUtf8(c.keyword));
        EXPECT_EQ(option.label, QString::fromUtf8(c.label)) << c.keyword;
        // Zero stands for an unknown size: no size part, or a unit other than in or mm, as with
        // "210x297cm".
        EXPECT_NEAR(option.widthPoints, c.width, 1e-9) << c.keyword;
        EXPECT_NEAR(option.heightPoints, c.height, 1e-9) << c.keyword;
    }
    // The width is a 1 with 310 zeros, beyond the largest double of about 1.8e308. The size is
    // then dropped from the label too, leaving "Huge".
    const PrinterMediaOption huge = parsePWGMedia(QStringLiteral("oe_huge_1") + QString(310, '0') + QStringLiteral("x1mm"));
    EXPECT_EQ(huge.label, "Huge");
    EXPECT_EQ(huge.widthPoints, 0);
    // Checks the conversion against A4's size in points, independently of the factor used in the
    // table.
    EXPECT_NEAR(parsePWGMedia("iso_a4_210x297mm").widthPoints, 595.3, 0.05);
    EXPECT_NEAR(parsePWGMedia("iso_a4_210x297mm").heightPoints, 841.9, 0.05);
}

// Names starting with min_ or max_ in either letter case bound a range and are no paper to choose.
// Repeats are dropped only when they are identical, so the two spellings of A4 both stay.
TEST(PrinterCapabilitiesParsing, MediaSupportedSkipsRangesAndRepeats) {
    const QList<PrinterMediaOption> options = mediaOptionsFromSupported(
        {"MIN_custom_1x1in", "max_custom_20x20in", "iso_a4_210x297mm", "iso_a4_210x297mm", "ISO_A4_210x297mm"});
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[0].keyword, "iso_a4_210x297mm");
    EXPECT_EQ(options[1].keyword, "ISO_A4_210x297mm");
    // An empty list is what makes discovery go on to its next source, as the "ranges only" case
    // below shows.
    EXPECT_TRUE(mediaOptionsFromSupported({"min_custom_1x1in", "max_custom_2x2in"}).isEmpty());
}

TEST(PrinterCapabilitiesParsing, QualityChoicesAndTheirLabels) {
    const QString ppd = QStringLiteral(
        "*OpenUI *StpPrintSpeed/Print Speed: PickOne\n"
        "*DefaultStpPrintSpeed: Fine\n"
        "*StpPrintSpeed Fine/Fine: \"\"\n"
        "*StpPrintSpeed SuperFine/Super Fine: \"\"\n"
        "*StpPrintSpeed Fine/Again: \"\"\n"
        "*StpPrintSpeedX Other: \"\"\n"
        "*StpPrintSpeed UltraFine: \"\"\n");
    // The second Fine line is dropped although its label differs, because choices are told apart
    // by keyword. The OpenUI and Default lines are no choices, and neither is the longer keyword
    // StpPrintSpeedX.
    EXPECT_EQ(parseKeywordChoices(ppd, "StpPrintSpeed"), (QStringList{"Fine", "SuperFine", "UltraFine"}));
    EXPECT_TRUE(parseKeywordChoices(ppd, "cupsPrintQuality").isEmpty());

    EXPECT_EQ(humanizeQualityKeyword("SuperFine"), "Super Fine");
    EXPECT_EQ(humanizeQualityKeyword("Fine"), "Fine");
    // Every capital after the first letter gets a space before it, so a run of capitals is pulled
    // apart.
    EXPECT_EQ(humanizeQualityKeyword("UltraFineHQ"), "Ultra Fine H Q");
    EXPECT_EQ(humanizeQualityKeyword("draft"), "draft");
    EXPECT_EQ(humanizeQualityKeyword(""), "");
    // Letters outside ASCII have to survive the splitting.
    EXPECT_EQ(humanizeQualityKeyword("ÉtéFin"), "Été Fin");
}

// This list knows its quality choices but names no job attribute to send them with.
TEST(PrinterCapabilitiesParsing, BuiltInD70List) {
    const PrinterCapabilities d70 = builtInFallback();
    EXPECT_EQ(d70.source, PrinterCapabilitiesSource::builtInFallback);
    EXPECT_FALSE(d70.qualityJobAttribute);
    EXPECT_EQ(d70.qualityOptions, (QStringList{"Fine", "SuperFine", "UltraFine"}));
    ASSERT_TRUE(d70.discoveredAt);
    // The time is made anew for each call, so it is only checked to lie within a minute of now.
    EXPECT_LE(std::abs(d70.discoveredAt->secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_EQ(keywordsAndLabels(d70.mediaOptions), (QList<std::pair<QString, QString>>{
                                                       {"w288h432", "4×6"},
                                                       {"w288h432-div2", "4×6 (cut as two 2×6 strips)"},
                                                       {"w360h504", "5×7"},
                                                       {"w432h432", "6×6"},
                                                       {"w432h576", "6×8"},
                                                       {"w432h612", "6×8.5"},
                                                       {"w432h648", "6×9"},
                                                   }));
    // Index 5 is the 6×8.5 entry: 8.5 inches at 72 points each are 612.
    EXPECT_DOUBLE_EQ(d70.mediaOptions[5].heightPoints, 612);
}

// Each case sets what the peer can answer and which printer name is passed. A source without
// usable sizes counts as no answer, and the next one is tried.
TEST(PrinterCapabilitiesDiscovery, FirstAnswerWinsPpdThenMediaSupportedThenTheD70List) {
    // Offers both quality keywords, to show that StpPrintSpeed is preferred over cupsPrintQuality.
    const QByteArray stpPPD = "*PageSize w288h432/4x6: \"\"\n*StpPrintSpeed Fine/Fine: \"\"\n"
                              "*cupsPrintQuality High/High: \"\"\n";
    // Has no quality choices, yet cupsPrintQuality is still named as the attribute.
    const QByteArray plainPPD = "*PageSize w288h432/4x6: \"\"\n";
    // Sizes known by name alone are skipped, so this PPD yields nothing and media-supported
    // decides.
    const QByteArray namedOnlyPPD = "*PageSize Letter/US Letter: \"\"\n*PageSize A4/A4: \"\"\n";
    // A lone 0xE9 byte is not valid UTF-8; in Latin-1 it is "é".
    const QByteArray latinPPD = "*PageSize w288h432/Carte post\xe9: \"\"\r\n*cupsPrintQuality Normal: \"\"\r\n";
    // The printer name matters only after both lookups have come up empty: "d70" or "mitsubishi"
    // in it, in either letter case, then gives the built-in list of seven sizes. The "no PPD" case
    // carries such a name and still gets its answer from media-supported.
    const struct {
        const char* name;
        std::optional<QByteArray> ppd;
        std::optional<QList<QByteArray>> media;
        std::optional<QString> printerName;
        PrinterCapabilitiesSource source;
        qsizetype mediaCount;
        QStringList quality;
        std::optional<QString> qualityAttribute;
    } cases[] = {
        {"Stp PPD", stpPPD, QList<QByteArray>{"iso_a4_210x297mm"}, std::nullopt, PrinterCapabilitiesSource::cupsPPD, 1,
         {"Fine"}, QStringLiteral("StpPrintSpeed")},
        {"plain PPD", plainPPD, std::nullopt, std::nullopt, PrinterCapabilitiesSource::cupsPPD, 1, {},
         QStringLiteral("cupsPrintQuality")},
        {"Latin-1 CRLF PPD", latinPPD, std::nullopt, std::nullopt, PrinterCapabilitiesSource::cupsPPD, 1, {"Normal"},
         QStringLiteral("cupsPrintQuality")},
        {"named sizes only", namedOnlyPPD, QList<QByteArray>{"min_custom_1x1in", "iso_a4_210x297mm", "na_letter_8.5x11in"},
         std::nullopt, PrinterCapabilitiesSource::mediaSupportedOnly, 2, {}, std::nullopt},
        {"no PPD", std::nullopt, QList<QByteArray>{"na_index-4x6_4x6in"}, QStringLiteral("Mitsubishi CP-D70DW"),
         PrinterCapabilitiesSource::mediaSupportedOnly, 1, {}, std::nullopt},
        {"ranges only", std::nullopt, QList<QByteArray>{"min_custom_1x1in", "max_custom_9x9in"}, QStringLiteral("Front Desk"),
         PrinterCapabilitiesSource::unsupported, 0, {}, std::nullopt},
        {"nothing, D70 name", std::nullopt, std::nullopt, QStringLiteral("Booth d70 left"),
         PrinterCapabilitiesSource::builtInFallback, 7, {"Fine", "SuperFine", "UltraFine"}, std::nullopt},
        {"nothing, MITSUBISHI", std::nullopt, std::nullopt, QStringLiteral("MITSUBISHI"),
         PrinterCapabilitiesSource::builtInFallback, 7, {"Fine", "SuperFine", "UltraFine"}, std::nullopt},
        {"nothing, no name", std::nullopt, std::nullopt, std::nullopt, PrinterCapabilitiesSource::unsupported, 0, {},
         std::nullopt},
    };
    for (const auto& c : cases) {
        CapabilitiesPeer peer{c.ppd, c.media};
        const PrinterCapabilities found = awaitTask(discover(peer.url(), c.printerName));
        EXPECT_EQ(found.source, c.source) << c.name;
        EXPECT_EQ(found.mediaOptions.size(), c.mediaCount) << c.name;
        EXPECT_EQ(found.qualityOptions, c.quality) << c.name;
        EXPECT_EQ(found.qualityJobAttribute, c.qualityAttribute) << c.name;
        // The time is set even when nothing was found and the source is unsupported.
        EXPECT_TRUE(found.discoveredAt) << c.name;
    }
    // The table checks only counts, so the decoded label is checked here with a peer of its own.
    CapabilitiesPeer latin{latinPPD, std::nullopt};
    EXPECT_EQ(awaitTask(discover(latin.url(), std::nullopt)).mediaOptions.first().label, QString::fromUtf8("Carte posté"));
}

// Puts about 10 MB of comment lines between two sizes, so a reader that stops early would miss the
// second.
TEST(PrinterCapabilitiesDiscovery, AHugePpdIsReadLineByLine) {
    QByteArray ppd = "*PageSize w288h432/4x6: \"\"\n";
    const QByteArray filler = "*% a comment line that says nothing at all, repeated to make a big file\n";
    while (ppd.size() < 10 * 1000 * 1000) ppd += filler;
    // Comes after the filler and has no label, so it must be found and then named "5×7" from its
    // 360 x 504 points.
    ppd += "*PageSize w360h504: \"\"\n";
    CapabilitiesPeer peer{ppd, std::nullopt};
    const PrinterCapabilities found = awaitTask(discover(peer.url(), std::nullopt));
    EXPECT_EQ(found.source, PrinterCapabilitiesSource::cupsPPD);
    EXPECT_EQ(keywordsAndLabels(found.mediaOptions),
              (QList<std::pair<QString, QString>>{{"w288h432", "4x6"}, {"w360h504", "5×7"}}));
}
