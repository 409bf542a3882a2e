#include "Model/BrandFont.h"
#include "Model/CaptureMode.h"
#include "Model/PhotoLayoutID.h"
#include "Model/PrintMethod.h"
#include "Model/SharingOption.h"

#include <gtest/gtest.h>

namespace {

template <typename E>
QStringList rawValues() {
    QStringList out;
    for (E value : allCases<E>()) out.append(rawValue(value));
    return out;
}

}  // namespace

TEST(Vocabulary, CasesAndTextsInDeclarationOrder) {
    EXPECT_EQ(rawValues<CaptureMode>(),
              (QStringList{"photo", "gif", "slowmo", "boomerang", "testimonial", "aiCards"}));
    EXPECT_EQ(rawValues<SharingOption>(),
              (QStringList{"email", "sms", "qrCode", "airDrop", "print"}));
    EXPECT_EQ(rawValues<PrintMethod>(), (QStringList{"airPrint"}));
    EXPECT_EQ(rawValues<BrandFont>(), (QStringList{"rounded", "system", "serif", "monospaced"}));
    EXPECT_EQ(rawValues<PhotoLayoutID>(), (QStringList{"single", "grid2x2", "strip2x6"}));

    QStringList titles, images;
    for (CaptureMode mode : allCases<CaptureMode>()) {
        titles.append(title(mode));
        images.append(systemImage(mode));
    }
    EXPECT_EQ(titles, (QStringList{"Photo", "GIF", "360", "Boomerang", "Video", "AI Cards"}));
    EXPECT_EQ(images, (QStringList{"camera.fill", "square.stack.fill",
                                   "arrow.triangle.2.circlepath.camera.fill",
                                   "arrow.left.arrow.right", "video.fill", "sparkles"}));
    titles.clear();
    images.clear();
    for (SharingOption option : allCases<SharingOption>()) {
        titles.append(title(option));
        images.append(systemImage(option));
    }
    EXPECT_EQ(titles, (QStringList{"Email", "SMS", "QR Code", "AirDrop", "Print"}));
    EXPECT_EQ(images, (QStringList{"envelope.fill", "message.fill", "qrcode", "airplane",
                                   "printer.fill"}));
    EXPECT_EQ(title(PrintMethod::airPrint), QStringLiteral("AirPrint"));
    EXPECT_EQ(title(BrandFont::monospaced), QStringLiteral("Monospaced"));
    EXPECT_EQ(design(BrandFont::system), FontDesign::standard);
    EXPECT_EQ(design(BrandFont::rounded), FontDesign::rounded);
    EXPECT_EQ(title(PhotoLayoutID::grid2x2), QStringLiteral("4-Cut Grid"));
    EXPECT_EQ(title(PhotoLayoutID::strip2x6), QStringLiteral("2x6 Strip"));
}

TEST(Vocabulary, RawTextMatchesExactly) {
    EXPECT_EQ(fromRaw<CaptureMode>(u"testimonial"), CaptureMode::video);
    EXPECT_EQ(fromRaw<CaptureMode>(u"slowmo"), CaptureMode::slowMo360);
    EXPECT_EQ(fromRaw<SharingOption>(u"qrCode"), SharingOption::qrCode);
    EXPECT_EQ(fromRaw<PhotoLayoutID>(u"strip2x6"), PhotoLayoutID::strip2x6);
    // Labels, case names, symbol names, other letter case and blanks match nothing.
    for (const char* text : {"video", "Video", "slowMo360", "360", "Photo", " photo", "photo ", ""})
        EXPECT_FALSE(fromRaw<CaptureMode>(QString::fromUtf8(text))) << text;
    for (const char* text : {"qrcode", "QR Code", "Email", "airdrop"})
        EXPECT_FALSE(fromRaw<SharingOption>(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(fromRaw<BrandFont>(u"Rounded"));
    EXPECT_FALSE(fromRaw<PrintMethod>(u"AirPrint"));
}

TEST(Vocabulary, StoredSetsFailOnUnknownNamesServiceListsSkipThem) {
    const QJsonObject stored{{"modes", QJsonArray{"photo", "testimonial", "photo"}}};
    EXPECT_EQ(VocabularyJson::readSet<CaptureMode>(Json::Reader(stored), "modes"),
              (QSet<CaptureMode>{CaptureMode::photo, CaptureMode::video}));

    const QJsonObject unknown{{"modes", QJsonArray{"photo", "video"}}};
    try {
        VocabularyJson::readSet<CaptureMode>(Json::Reader(unknown), "modes");
        FAIL() << "an unknown mode decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.keyPath(), QStringLiteral("modes[1]"));
    }
    const QJsonObject notText{{"modes", QJsonArray{1}}};
    EXPECT_THROW(VocabularyJson::readSet<CaptureMode>(Json::Reader(notText), "modes"), DecodingError);

    EXPECT_EQ(setFromServiceNames<CaptureMode>({"photo", "video", "Photo", "slowmo", "slowmo"}),
              (QSet<CaptureMode>{CaptureMode::photo, CaptureMode::slowMo360}));

    EXPECT_EQ(VocabularyJson::writeSet(QSet<SharingOption>{}), QJsonArray());
}
