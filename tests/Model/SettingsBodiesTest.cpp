// The settings bodies: which keys each sends (whole body, optionals left
// out, display-only fields never), what they take from the event document,
// and how a form row writes one field by name.

#include "Model/BrandingSettingsUpdate.h"
#include "Model/CameraSettingsUpdate.h"
#include "Model/EffectsSettingsUpdate.h"
#include "Model/InterfaceSettingsUpdate.h"
#include "Model/LiveGallerySettingsUpdate.h"
#include "Model/ModesSettingsUpdate.h"
#include "Model/PrintingSettingsUpdate.h"
#include "Model/RemoteEvent.h"
#include "Model/SharingSettingsUpdate.h"
#include "Model/SharingStationSettingsUpdate.h"

#include "Fixtures.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Expected and actual keys go through the same sort, so the tables below may list keys in any
// convenient order. Sorting keeps duplicates, so a key listed twice in a table still shows up as a
// difference.
QStringList sortedKeys(const QJsonObject& object) {
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// Takes a copy, because the lists come from a shared constant table that must stay as it is.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// One row per settings body. The std::function members hide the concrete body type, so bodies
// without a common base fit in one list, and each call builds a fresh body. The names in
// optionalKeys must also stand in keys, because the test subtracts one from the other to get the
// keys of a default body.
struct BodyCase {
    const char* name;
    std::function<QJsonObject()> defaults;             // the default body's JSON
    std::function<QJsonObject()> filled;               // every optional set
    std::function<QJsonObject(const RemoteEvent&)> fromDocument;
    QStringList keys;                                  // every key the body sends
    QStringList optionalKeys;                          // left out while unset
};

// Gives the row its document reader. A type used here needs a static fromRemote that takes a
// RemoteEvent, and a toJson on the result.
template <typename Body>
std::function<QJsonObject(const RemoteEvent&)> fromDocument() {
    return [](const RemoteEvent& remote) { return Body::fromRemote(remote).toJson(); };
}

// The list is built on the first call and then shared by reference, so callers must not expect a
// copy. InterfaceSettingsUpdate has no row here; its key count and field names are checked in
// tests further down.
const QList<BodyCase>& bodyCases() {
    static const QList<BodyCase> cases = {
        {"camera", [] { return CameraSettingsUpdate().toJson(); }, [] { return CameraSettingsUpdate().toJson(); },
         fromDocument<CameraSettingsUpdate>(),
         {"cameraFacing", "autostartEnabled", "slowMoAutoStartSensitivity", "aspectRatioPreset", "mirroringEnabled",
          "autoExposureEnabled", "exposureCompensation", "autoWhiteBalanceEnabled", "photoIsoMode", "photoIsoValue",
          "photoShutterSpeed", "photoAperture", "photoWhiteBalance", "videoIsoMode", "videoIsoValue",
          "videoShutterSpeed", "videoAperture", "videoWhiteBalance"},
         {}},
        {"effects", [] { return EffectsSettingsUpdate().toJson(); },
         [] {
             // The three selected records are display-only: they are filled here but missing from
             // the row's keys, so a body that sent them would show an extra key. Filling
             // selectedFilters does not fill filterIds, which is still sent as an empty array.
             EffectsSettingsUpdate b;
             b.stickerSetId = QStringLiteral("ss");
             b.selectedFilters = {RemoteFilter{}};
             b.selectedStickerSet = RemoteStickerSetData{};
             b.selectedTemplates = {RemoteTemplate{}};
             return b.toJson();
         },
         fromDocument<EffectsSettingsUpdate>(), {"filterIds", "stickerSetId", "glamFilterEnabled"}, {"stickerSetId"}},
        {"branding", [] { return BrandingSettingsUpdate().toJson(); },
         [] {
             BrandingSettingsUpdate b;
             b.galleryLogoUrl = QStringLiteral("https://x/logo.png");
             return b.toJson();
         },
         fromDocument<BrandingSettingsUpdate>(), {"galleryLogoUrl", "galleryHeaderColorHex", "galleryBackgroundColorHex"},
         {"galleryLogoUrl"}},
        {"live gallery", [] { return LiveGallerySettingsUpdate().toJson(); },
         [] {
             // The chained assignments give one text to several optionals. The two dates and
             // mediaCount are display-only and are set to prove that they stay out of the JSON
             // even when they hold a value.
             LiveGallerySettingsUpdate b;
             b.passcode = b.galleryPasswordHint = b.galleryEmptyStateText = b.galleryEmptyStateImageUrl = QStringLiteral("x");
             b.galleryExpiresAt = b.galleryDeletedAt = QStringLiteral("2026-01-01T00:00:00Z");
             b.mediaCount = 3;
             return b.toJson();
         },
         fromDocument<LiveGallerySettingsUpdate>(),
         {"sharedGalleryEnabled", "galleryCaptureDisplayMode", "galleryDownloadAllEnabled", "galleryUseBrandingSettings",
          "passcode", "galleryPasswordHint", "gallerySharePasswordWithGuests", "galleryEmptyStateText",
          "galleryEmptyStateImageUrl", "galleryAutoSendOnEnd", "clientName", "clientEmail"},
         {"passcode", "galleryPasswordHint", "galleryEmptyStateText", "galleryEmptyStateImageUrl"}},
        {"sharing", [] { return SharingSettingsUpdate().toJson(); },
         [] {
             // All six texts are optional, which leaves sharingOptions and emailMessagingEnabled
             // as the two keys of a default body.
             SharingSettingsUpdate b;
             b.emailSenderName = b.emailSubject = b.emailReplyTo = b.emailMessagingHeadline = b.emailMessagingBody =
                 b.textMessageBody = QStringLiteral("x");
             return b.toJson();
         },
         fromDocument<SharingSettingsUpdate>(),
         {"sharingOptions", "emailSenderName", "emailSubject", "emailReplyTo", "emailMessagingEnabled",
          "emailMessagingHeadline", "emailMessagingBody", "textMessageBody"},
         {"emailSenderName", "emailSubject", "emailReplyTo", "emailMessagingHeadline", "emailMessagingBody",
          "textMessageBody"}},
        {"printing", [] { return PrintingSettingsUpdate().toJson(); },
         [] {
             PrintingSettingsUpdate b;
             b.maxPrintsPerEvent = 10;
             // The print count is display-only. It gets a value here so that sending it by mistake
             // would break the key comparison.
             b.printCount = 99;
             return b.toJson();
         },
         fromDocument<PrintingSettingsUpdate>(),
         {"printingEnabled", "maxPrintsPerSession", "maxPrintsPerEvent", "printAutomatically", "autoPrintTriggerOn",
          "printScale", "printHorizontalOffset", "printVerticalOffset"},
         {"maxPrintsPerEvent"}},
        {"modes", [] { return ModesSettingsUpdate().toJson(); },
         [] {
             // Sets the 14 optionals together with fields that this body holds but does not send:
             // the selected records and the three sharing station texts. The latter go out with
             // the sharing station body instead, so they appear in the keys of that row and not in
             // this one.
             ModesSettingsUpdate b;
             b.gifOverlayUrl = b.boomerangOverlayUrl = b.videoOverlayUrl = QStringLiteral("https://x/o.png");
             b.gifOverlayTemplateId = b.boomerangOverlayTemplateId = b.videoOverlayTemplateId = QStringLiteral("t");
             b.videoPreRecordingText = b.videoIntroUrl = b.videoOutroUrl = QStringLiteral("x");
             b.slowMoIntroVideoUrl = b.slowMoOutroVideoUrl = b.slowMoImageOverlayUrl = QStringLiteral("x");
             b.slowMoAnimatedOverlayUrl = b.slowMoSoundtrackUrl = QStringLiteral("https://x/song.m4a");
             b.selectedTemplates = {RemoteTemplate{}};
             b.selectedAiPrompts = {RemoteAiPrompt{}};
             b.sharingStationName = b.sharingStationLogoUrl = b.sharingStationBackgroundUrl = QStringLiteral("x");
             return b.toJson();
         },
         fromDocument<ModesSettingsUpdate>(),
         {"templateIds", "aiPromptIds", "captureModes", "countdownSeconds", "countdownSecondsOtherPhotos",
          "displayEachPhotoSeconds", "makeGifFromPhotos", "gifOverlayUrl", "boomerangOverlayUrl", "videoOverlayUrl",
          "gifOverlayTemplateId", "boomerangOverlayTemplateId", "videoOverlayTemplateId", "roamingPhotographerMode",
          "appSoundsEnabled", "recordingToneEnabled", "liveviewMode", "tapToContinueBetweenPhotos",
          "cropOriginalPhotos", "gifFrameCount", "gifBoomerangPlaybackSpeed", "gifApplyBoomerangEffect",
          "gifCountdownSeconds", "gifFrameDelayMs", "gifCountdownFirstPhotoSeconds", "gifPhotoReviewSeconds",
          "gifOutputSize", "gifFlipCapture", "boomerangRecordingSeconds", "videoRecordAudio", "videoLengthSeconds",
          "videoCountdownSeconds", "videoQualityMbps", "videoSaveOriginal", "videoPreRecordingText", "videoIntroUrl",
          "videoOutroUrl", "videoOutputSize", "videoFlipCapture", "slowMoIntroVideoUrl", "slowMoOutroVideoUrl",
          "slowMoTimelineClips", "slowMoRecordingSeconds", "slowMoImageOverlayUrl", "slowMoAnimatedOverlayUrl",
          "slowMoSoundtrackUrl", "slowMoCountdownSeconds", "slowMoOutputWidth", "slowMoOutputHeight",
          "slowMoQualityMbps", "slowMoReverseBoomerang", "slowMoStabilization", "showcaseGalleryEnabled"},
         {"gifOverlayUrl", "boomerangOverlayUrl", "videoOverlayUrl", "gifOverlayTemplateId",
          "boomerangOverlayTemplateId", "videoOverlayTemplateId", "videoPreRecordingText", "videoIntroUrl",
          "videoOutroUrl", "slowMoIntroVideoUrl", "slowMoOutroVideoUrl", "slowMoImageOverlayUrl",
          "slowMoAnimatedOverlayUrl", "slowMoSoundtrackUrl"}},
        {"sharing station", [] { return SharingStationSettingsUpdate().toJson(); },
         [] {
             SharingStationSettingsUpdate b;
             // The same three names that the modes body keeps to itself are sent from here, and
             // left out while unset.
             b.sharingStationName = b.sharingStationLogoUrl = b.sharingStationBackgroundUrl = QStringLiteral("x");
             return b.toJson();
         },
         fromDocument<SharingStationSettingsUpdate>(),
         {"sharingStationEnabled", "sharingStationName", "sharingStationLogoUrl", "sharingStationBackgroundUrl",
          "sharingStationCaptureMode", "sharingStationHeaderMode", "sharingStationLogoSize", "sharingStationNameSize",
          "sharingStationNameFont", "sharingStationNameColor", "sharingStationDimPercent", "sharingStationMediaTypes"},
         {"sharingStationName", "sharingStationLogoUrl", "sharingStationBackgroundUrl"}},
    };
    return cases;
}

TEST(SettingsBodies, EachBodySendsItsKeysWithOptionalsLeftOutAndNoDisplayOnlyField) {
    for (const BodyCase& c : bodyCases()) {
        SCOPED_TRACE(c.name);
        const QJsonObject filled = c.filled();
        // A filled body must send exactly the listed keys. This catches a missing optional and a
        // leaked display-only field in one comparison.
        EXPECT_EQ(sortedKeys(filled), sorted(c.keys));
        QStringList required = c.keys;
        // What remains after removing the optionals is what a default body must send. For
        // printing, 8 keys less maxPrintsPerEvent leaves 7.
        for (const QString& key : c.optionalKeys) required.removeAll(key);
        EXPECT_EQ(sortedKeys(c.defaults()), sorted(required));
        // Nothing is ever null.
        for (const QJsonValue& value : filled) EXPECT_FALSE(value.isNull());
    }
}

TEST(SettingsBodies, TheDefaultsAreTheEditorsStartValues) {
    const QJsonObject camera = CameraSettingsUpdate().toJson();
    // Comparing through value() also proves that the key is there, since a missing key gives an
    // undefined value that equals none of these texts or numbers.
    EXPECT_EQ(camera.value("cameraFacing"), "front");
    EXPECT_EQ(camera.value("slowMoAutoStartSensitivity"), 50);
    EXPECT_EQ(camera.value("aspectRatioPreset"), "portrait-3-4");
    EXPECT_EQ(camera.value("autoExposureEnabled"), true);
    EXPECT_EQ(camera.value("photoShutterSpeed"), "1/200");
    EXPECT_EQ(camera.value("videoAperture"), "8.0");
    // Comparing whole objects shows the difference between empty and unset: the empty filter set
    // goes out as an empty array, while the unset sticker set id has no key at all.
    EXPECT_EQ(EffectsSettingsUpdate().toJson(), QJsonObject({{"filterIds", QJsonArray()}, {"glamFilterEnabled", true}}));
    EXPECT_EQ(BrandingSettingsUpdate().toJson(),
              QJsonObject({{"galleryHeaderColorHex", "#FFFFFF"}, {"galleryBackgroundColorHex", "#F5F5F5"}}));
    const QJsonObject live = LiveGallerySettingsUpdate().toJson();
    EXPECT_EQ(live.value("sharedGalleryEnabled"), true);
    EXPECT_EQ(live.value("galleryCaptureDisplayMode"), "all");
    EXPECT_EQ(live.value("galleryUseBrandingSettings"), true);
    EXPECT_EQ(live.value("clientName"), "");
    EXPECT_EQ(SharingSettingsUpdate().toJson(),
              QJsonObject({{"sharingOptions", QJsonArray{"email"}}, {"emailMessagingEnabled", false}}));
    const QJsonObject printing = PrintingSettingsUpdate().toJson();
    EXPECT_EQ(printing.value("printingEnabled"), true);
    EXPECT_EQ(printing.value("autoPrintTriggerOn"), "capture");
    EXPECT_EQ(printing.value("printScale"), 1.0);
    const QJsonObject modes = ModesSettingsUpdate().toJson();
    // The filled modes body has 53 keys and 14 of them are optional, which leaves 39. A new field
    // in that body changes this number as well as the key lists in the table above.
    EXPECT_EQ(modes.size(), 39);
    EXPECT_EQ(modes.value("captureModes"), QJsonArray{"photo"});
    // A value of zero is still sent; only unset optionals are left out.
    EXPECT_EQ(modes.value("gifCountdownSeconds"), 0);
    EXPECT_EQ(modes.value("gifFrameDelayMs"), 300);
    EXPECT_EQ(modes.value("slowMoOutputWidth"), 1080);
    EXPECT_EQ(modes.value("slowMoOutputHeight"), 1920);
    EXPECT_EQ(modes.value("slowMoTimelineClips"), QJsonArray());
    EXPECT_EQ(modes.value("boomerangRecordingSeconds"), 2.5);
    EXPECT_EQ(modes.value("liveviewMode"), "on");
    EXPECT_EQ(modes.value("templateIds"), QJsonArray());
}

// Every key a body sends from the full document holds the document's own
// value of that key (sets as sorted arrays).
TEST(SettingsBodies, FromTheDocumentTheySendTheDocumentsOwnValues) {
    const QJsonObject document = Fixtures::eventDocument();
    const RemoteEvent remote = RemoteEvent::fromJson(document);
    for (const BodyCase& c : bodyCases()) {
        SCOPED_TRACE(c.name);
        const QJsonObject body = c.fromDocument(remote);
        for (auto it = body.begin(); it != body.end(); ++it) {
            // Skips keys that the document does not hold under the same name, since there is
            // nothing to compare them with. The ids of the effects body are therefore also checked
            // on their own after the loop.
            if (!document.contains(it.key())) continue;
            QJsonValue expected = document.value(it.key());
            // Only a non-empty array that starts with a text is treated as a set. Empty arrays and
            // arrays of objects are compared as they stand, where order counts.
            if (expected.isArray() && it.value().isArray() && !expected.toArray().isEmpty() && expected.toArray().first().isString()) {
                QStringList texts;
                for (const QJsonValue& v : expected.toArray()) texts << v.toString();
                // Brings the document's list into the form in which a set is sent. For example,
                // sms, email, sms becomes email, sms, so a document in another order or with
                // repeats still matches.
                texts.sort();
                texts.removeDuplicates();
                expected = QJsonArray::fromStringList(texts);
            }
            EXPECT_EQ(it.value(), expected) << it.key().toStdString();
        }
    }
    const EffectsSettingsUpdate effects = EffectsSettingsUpdate::fromRemote(remote);
    // The left side is a set and the right side a list, so the sizes agree only while the
    // fixture's filter ids are all different. A filter repeated in the fixture would break this
    // line.
    EXPECT_EQ(effects.filterIds.size(), remote.filters.size());
    // The fixture must contain a sticker set, because the pointer is followed without a check.
    EXPECT_EQ(effects.stickerSetId, remote.stickerSet->id);
    EXPECT_EQ(effects.selectedFilters, remote.filters);
    // Display-only values are not part of the JSON, so the loop above cannot see them. They are
    // read straight from the structs to show that fromRemote still carries them over.
    const LiveGallerySettingsUpdate live = LiveGallerySettingsUpdate::fromRemote(remote);
    EXPECT_EQ(live.mediaBytes, remote.mediaBytes);
    EXPECT_EQ(live.galleryRetentionDays, 365);
    EXPECT_EQ(PrintingSettingsUpdate::fromRemote(remote).printCount, 128);
    // A document without a glam filter value keeps the filter on.
    RemoteEvent noGlam = remote;
    noGlam.glamFilterEnabled.reset();
    EXPECT_TRUE(EffectsSettingsUpdate::fromRemote(noGlam).glamFilterEnabled);
}

TEST(SettingsBodies, NumbersThatAreNotFiniteAreLeftOutNeverNull) {
    // Qt's JSON writer prints a NaN or an infinity as null, so a body must drop such a number
    // before it reaches the writer. The cases use NaN and both infinities, because a test for NaN
    // alone would let the infinities through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CameraSettingsUpdate camera;
    camera.exposureCompensation = nan;
    EXPECT_FALSE(camera.toJson().contains("exposureCompensation"));
    PrintingSettingsUpdate printing;
    printing.printScale = -inf;
    EXPECT_FALSE(printing.toJson().contains("printScale"));
    ModesSettingsUpdate modes;
    modes.boomerangRecordingSeconds = inf;
    EXPECT_FALSE(modes.toJson().contains("boomerangRecordingSeconds"));
    InterfaceSettingsUpdate interface;
    // A position is dropped as a whole when either coordinate is not finite: gif has a bad x and
    // video a bad y. Only photo remains, and the map itself is still sent.
    interface.startScreenButtonPositions = {{"photo", {0.5, 0.5}}, {"gif", {nan, 0.1}}, {"video", {0.1, -inf}}};
    const QJsonObject body = interface.toJson();
    EXPECT_EQ(body.value("startScreenButtonPositions").toObject().keys(), QStringList{"photo"});
    EXPECT_EQ(body.size(), 52);
    // This searches the compact text for the letters, so a text value containing "null" would also
    // trip it. The bodies used here must not hold one.
    for (const QJsonObject& object : {camera.toJson(), printing.toJson(), modes.toJson(), body})
        EXPECT_FALSE(QJsonDocument(object).toJson(QJsonDocument::Compact).contains("null"));
}

TEST(SettingsBodies, WholeBodiesCompareEqualOnlyWhenEveryFieldIs) {
    // Besides the obvious, this shows that no default holds a NaN, which would make two default
    // bodies unequal.
    EXPECT_EQ(InterfaceSettingsUpdate(), InterfaceSettingsUpdate());
    InterfaceSettingsUpdate moved;
    moved.startScreenButtonPositions.insert("photo", {0.1, 0.2});
    EXPECT_NE(moved, InterfaceSettingsUpdate());
    LiveGallerySettingsUpdate display;
    display.mediaCount = 4;  // a display-only field counts too
    EXPECT_NE(display, LiveGallerySettingsUpdate());
    EffectsSettingsUpdate a, b;
    // The same ids in another order must give equal bodies, so reordering a selection of filters
    // does not count as a change.
    a.filterIds = {"f1", "f2"};
    b.filterIds = {"f2", "f1"};
    EXPECT_EQ(a, b) << "sets compare without order";
}

// One write of one field by name, as a form row makes it.
struct FieldWrite {
    const char* field;
    QVariant value;
    bool taken;
    QVariant after;  // read back (when taken)
};

TEST(SettingsBodies, AFieldIsWrittenByNameOnlyWithAValueOfItsKind) {
    // Values are not converted between kinds: the text "true" and the number 1 are both refused
    // for a boolean, and the text "70" for an integer. Numbers are taken when nothing is lost, so
    // 70.0 fits an integer field and 70.5 does not, while the integer 2 fits a decimal field and
    // reads back as 2.0. A number that is not finite is refused, and so is an unknown field name,
    // without an exception.
    const QList<FieldWrite> writes = {
        {"cameraFacing", QStringLiteral("back"), true, QStringLiteral("back")},
        {"cameraFacing", 3, false, {}},
        {"mirroringEnabled", true, true, true},
        {"mirroringEnabled", QStringLiteral("true"), false, {}},
        {"mirroringEnabled", 1, false, {}},
        {"slowMoAutoStartSensitivity", 70, true, qint64(70)},
        {"slowMoAutoStartSensitivity", 70.0, true, qint64(70)},  // QML's numbers are doubles
        {"slowMoAutoStartSensitivity", 70.5, false, {}},
        {"slowMoAutoStartSensitivity", QStringLiteral("70"), false, {}},
        {"exposureCompensation", -1.5, true, -1.5},
        {"exposureCompensation", 2, true, 2.0},
        {"exposureCompensation", std::numeric_limits<double>::quiet_NaN(), false, {}},
        {"exposureCompensation", std::numeric_limits<double>::infinity(), false, {}},
        {"noSuchField", true, false, {}},
    };
    for (const FieldWrite& w : writes) {
        // Several rows share a field name, so the value is added to tell them apart in a failure
        // message.
        SCOPED_TRACE(std::string(w.field) + " " + w.value.toString().toStdString());
        CameraSettingsUpdate body;
        // Kept to prove that a refused write leaves the whole body untouched, not just the named
        // field.
        const CameraSettingsUpdate before = body;
        const auto result = CameraSettingsUpdate::fields().write(body, QString::fromLatin1(w.field), w.value);
        // Both results count as taken. A row may write the value that the default body already
        // holds, which is accepted but changes nothing, so the table records only acceptance.
        const bool taken = result == SettingsBodyFields<CameraSettingsUpdate>::Write::changed ||
                           result == SettingsBodyFields<CameraSettingsUpdate>::Write::unchanged;
        EXPECT_EQ(taken, w.taken);
        if (!w.taken) {
            EXPECT_EQ(body, before);
            continue;
        }
        // Reads back through the same field table, so the name lookup is tested in both
        // directions.
        EXPECT_EQ(CameraSettingsUpdate::fields().read(body, QString::fromLatin1(w.field)), w.after);
    }

    // Optionals: absent reads as an invalid value; an invalid or null value clears.
    PrintingSettingsUpdate printing;
    EXPECT_FALSE(PrintingSettingsUpdate::fields().read(printing, "maxPrintsPerEvent").isValid());
    PrintingSettingsUpdate::fields().write(printing, "maxPrintsPerEvent", 25);
    EXPECT_EQ(printing.maxPrintsPerEvent, 25);
    // A variant holding nullptr is valid but null, so it differs from a default-made QVariant. It
    // must clear the optional and not be refused as a value of the wrong kind.
    PrintingSettingsUpdate::fields().write(printing, "maxPrintsPerEvent", QVariant::fromValue(nullptr));
    EXPECT_FALSE(printing.maxPrintsPerEvent.has_value());

    // Sets read as sorted lists and are written from any list of texts.
    SharingSettingsUpdate sharing;
    // The repeated sms collapses, because the field is a set.
    SharingSettingsUpdate::fields().write(sharing, "sharingOptions", QVariantList{"sms", "email", "sms"});
    EXPECT_EQ(sharing.sharingOptions, (QSet<QString>{"email", "sms"}));
    EXPECT_EQ(SharingSettingsUpdate::fields().read(sharing, "sharingOptions").toStringList(), (QStringList{"email", "sms"}));
    // One item that is not a text refuses the whole list. Skipping the 4 and keeping sms would
    // store a selection that nobody made.
    EXPECT_EQ(SharingSettingsUpdate::fields().write(sharing, "sharingOptions", QVariantList{"sms", 4}),
              SettingsBodyFields<SharingSettingsUpdate>::Write::refused);

    // Button positions (the preview's drag) as a map of {x, y}; positions
    // that are not finite are dropped, a malformed one refuses the write.
    InterfaceSettingsUpdate interface;
    // The gif entry has the right shape but a NaN in it, so the entry is dropped and the rest of
    // the map is still taken.
    const QVariantMap positions{{"photo", QVariantMap{{"x", 0.2}, {"y", 0.8}}},
                                {"gif", QVariantMap{{"x", std::numeric_limits<double>::quiet_NaN()}, {"y", 0.1}}}};
    InterfaceSettingsUpdate::fields().write(interface, "startScreenButtonPositions", positions);
    EXPECT_EQ(interface.startScreenButtonPositions.keys(), QStringList{"photo"});
    // Here x is a text, so the entry is malformed and not merely out of range. The write is
    // refused as a whole, unlike the NaN case above.
    EXPECT_EQ(InterfaceSettingsUpdate::fields().write(interface, "startScreenButtonPositions",
                                                      QVariantMap{{"gif", QVariantMap{{"x", "left"}, {"y", 0.1}}}}),
              SettingsBodyFields<InterfaceSettingsUpdate>::Write::refused);
    // The table names 63 fields, more than the 52 keys of the body sent in the test on finite
    // numbers. The loop that follows therefore checks one direction: each key sent must be a known
    // field, but a field need not be sent.
    EXPECT_EQ(InterfaceSettingsUpdate::fields().names().size(), 63);
    for (const QString& key : InterfaceSettingsUpdate().toJson().keys())
        EXPECT_TRUE(InterfaceSettingsUpdate::fields().contains(key)) << key.toStdString();
}

}  // namespace

TEST(SettingsBodies, PrintingBodiesCompareEveryFieldThoughTheCountIsNeverSent) {
    PrintingSettingsUpdate counted;
    counted.printCount = 7;
    EXPECT_NE(counted, PrintingSettingsUpdate());
    // Two bodies can be unequal and still send the same JSON. Comparing bodies therefore does not
    // tell whether the sent data would differ.
    EXPECT_EQ(counted.toJson(), PrintingSettingsUpdate().toJson());
    // Seven is the default key count, without the unset maxPrintsPerEvent; setting the limit below
    // brings it to eight.
    EXPECT_EQ(counted.toJson().size(), 7);

    // An event limit of 0 is sent (a number, never null); none leaves the key out.
    PrintingSettingsUpdate zero;
    zero.maxPrintsPerEvent = 0;
    EXPECT_EQ(zero.toJson().size(), 8);
    // Qt's JSON has one number type and calls it double, integers included, so this asks whether
    // the value is a number.
    EXPECT_TRUE(zero.toJson().value(QStringLiteral("maxPrintsPerEvent")).isDouble());
    EXPECT_EQ(zero.toJson().value(QStringLiteral("maxPrintsPerEvent")).toInteger(), 0);

    PrintingSettingsUpdate notANumber;
    notANumber.printScale = std::numeric_limits<double>::quiet_NaN();
    // NaN does not equal itself, so a body that holds one is unequal even to itself. Code that
    // looks for unsaved changes by comparing bodies would see a difference each time.
    EXPECT_NE(notANumber, notANumber);
}

TEST(SettingsBodies, EffectsBodiesCompareTheirRecordsByIdOnly) {
    EffectsSettingsUpdate base;
    // The base gives each compared part a value, so every row can alter one part and leave the
    // others equal.
    base.filterIds = {"f1"};
    base.selectedFilters = {RemoteFilter{.id = "f1", .name = "Noir"}};
    base.selectedStickerSet = RemoteStickerSetData{.id = "s1", .name = "Party"};
    RemoteTemplate photo, second;
    photo.id = "t1";
    second.id = "t2";
    base.selectedTemplates = {photo, second};

    struct Case {
        const char* name;
        std::function<void(EffectsSettingsUpdate&)> change;
        bool equal;
    };
    // Records nested in the body are compared by id, so changing a name or a template's background
    // removal goes unnoticed. Their order does count: swapping t1 and t2 makes the bodies unequal.
    // The last row sets stickerSetId to s1, the id of the selected set, and the bodies still
    // differ, because the two fields are compared separately.
    const QList<Case> cases = {
        {"a template's background removal", [](auto& b) { b.selectedTemplates[0].backgroundRemovalEnabled = true; }, true},
        {"a filter's name", [](auto& b) { b.selectedFilters[0].name = "Other"; }, true},
        {"the set's name", [](auto& b) { b.selectedStickerSet->name = "Other"; }, true},
        {"templates in another order", [](auto& b) { std::swap(b.selectedTemplates[0], b.selectedTemplates[1]); }, false},
        {"another set", [](auto& b) { b.selectedStickerSet->id = "s2"; }, false},
        {"no set", [](auto& b) { b.selectedStickerSet.reset(); }, false},
        {"another filter id", [](auto& b) { b.filterIds = {"f2"}; }, false},
        {"glam off", [](auto& b) { b.glamFilterEnabled = false; }, false},
        {"a sticker set id", [](auto& b) { b.stickerSetId = "s1"; }, false},
    };
    for (const Case& c : cases) {
        // Each change works on a fresh copy, so the rows do not build on one another.
        EffectsSettingsUpdate changed = base;
        c.change(changed);
        EXPECT_EQ(changed == base, c.equal) << c.name;
    }
}

TEST(SettingsBodies, EffectsAndBrandingBodiesLeaveOutAbsentIdsNeverNull) {
    EffectsSettingsUpdate effects;
    // Given as b, a and sent as a, b. The selected filter set on the next line must leave no trace
    // in the text.
    effects.filterIds = {"b", "a"};
    effects.selectedFilters = {RemoteFilter{.id = "a"}};
    // A literal text can be compared because QJsonObject keeps its keys sorted, which puts
    // filterIds before glamFilterEnabled whatever order the body inserts them in.
    EXPECT_EQ(QJsonDocument(effects.toJson()).toJson(QJsonDocument::Compact),
              R"({"filterIds":["a","b"],"glamFilterEnabled":true})");
    effects.stickerSetId = "s/1";
    EXPECT_EQ(effects.toJson().value("stickerSetId"), "s/1");
    BrandingSettingsUpdate branding;
    EXPECT_EQ(QJsonDocument(branding.toJson()).toJson(QJsonDocument::Compact),
              R"({"galleryBackgroundColorHex":"#F5F5F5","galleryHeaderColorHex":"#FFFFFF"})");
}

// The bodies written from their field table send the compact text of their
// object: defaults, the event document's values, and values the rules
// change (a number that is not finite left out, a set sent sorted, texts Qt
// escapes).
TEST(SettingsBodies, TheSentTextOfATableWrittenBodyIsQtsTextOfItsObject) {
    const RemoteEvent remote = RemoteEvent::fromJson(Fixtures::eventDocument());
    // Compares the two ways of producing a body: the bytes it writes itself and Qt's compact text
    // of its object. A rule applied in only one of them, such as leaving out a number, shows up as
    // a difference. The generic parameter accepts each body type that has both methods.
    const auto same = [](const auto& body) {
        EXPECT_EQ(body.toJsonBytes(), QJsonDocument(body.toJson()).toJson(QJsonDocument::Compact));
    };
    // Gathers characters that need care in a JSON writer: a letter outside ASCII, a quote, a
    // backslash, a character stored as a surrogate pair, half of such a pair on its own, and a
    // control character. The lone half is appended as a QChar because C++ does not allow a
    // surrogate to be written as an escape in a literal.
    const QString awkward = QStringLiteral("\u00e9 \"q\" \\ \U0001F600 ") + QChar(0xD800) + QChar(0x02);

    same(CameraSettingsUpdate());
    same(CameraSettingsUpdate::fromRemote(remote));
    CameraSettingsUpdate camera;
    camera.exposureCompensation = std::numeric_limits<double>::quiet_NaN();
    camera.cameraFacing = awkward;
    same(camera);
    EXPECT_FALSE(camera.toJson().contains("exposureCompensation"));
    // In doubles this sum is 0.30000000000000004, not 0.3. The written bytes must carry the same
    // digits as Qt's, so a writer that rounds to fewer places is caught.
    camera.exposureCompensation = 0.1 + 0.2;
    same(camera);

    same(BrandingSettingsUpdate());
    same(BrandingSettingsUpdate::fromRemote(remote));

    same(SharingSettingsUpdate());
    same(SharingSettingsUpdate::fromRemote(remote));
    SharingSettingsUpdate sharing;
    // Given out of order on purpose. In sorted order airdrop, email and sms come first and the
    // awkward text last, since its first letter lies beyond ASCII.
    sharing.sharingOptions = {QStringLiteral("sms"), QStringLiteral("email"), QStringLiteral("airdrop"), awkward};
    sharing.emailMessagingBody = awkward;
    same(sharing);

    same(SharingStationSettingsUpdate());
    same(SharingStationSettingsUpdate::fromRemote(remote));
    SharingStationSettingsUpdate station;
    station.sharingStationName = awkward;
    // The smallest qint64 has no positive counterpart in its type, so a writer that negates the
    // number before printing its digits would overflow. It also has to come out as whole digits,
    // just as Qt writes it.
    station.sharingStationDimPercent = std::numeric_limits<qint64>::min();
    same(station);
}
