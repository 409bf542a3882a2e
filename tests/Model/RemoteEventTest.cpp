/*
 * Checks that an event document is decoded strictly and that a failure names the place it came
 * from. Most tests start from one complete fixture, change a member or two, and pass the result to
 * RemoteEvent::fromJson, either to read the fields or to collect the key path of the
 * DecodingError. A hand-kept set of optional keys serves as the expected answer for which members
 * may be absent. The last test wraps the same fixture in the list and poll responses, where nested
 * paths must gain the outer position.
 */
#include "Model/RemoteEvent.h"
#include "Model/RemoteEventsResponse.h"

#include "Core/Json.h"
#include "JsonEdit.h"
#include "TestEnvironment.h"
#include "Fixtures.h"

#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

#include <limits>

namespace {

// The key path of the failure, or "<decoded>".
QString failurePath(const QJsonObject& document) {
    // Just DecodingError is turned into a path; anything else escapes and fails the test. The
    // marker returned on success contains angle brackets, so it cannot be confused with one of the
    // document's keys.
    try {
        RemoteEvent::fromJson(document);
    } catch (const DecodingError& e) {
        return e.keyPath();
    }
    return QStringLiteral("<decoded>");
}

// The document's keys that may be missing or null.
const QSet<QString>& optionalKeys() {
    // EveryKeyIsStrict treats a key that is not listed here as required. When a member of the
    // event becomes optional or required, this set has to change with it. It is built once and
    // handed out by reference, as the loops ask for it on each key.
    static const QSet<QString> keys{
        "eventDate", "needsBoothType", "coverImageUrl", "notes", "externalId", "gallerySlug",
        "eventAutoStartBackgroundUrl", "glamFilterEnabled", "stickerSet", "passcode", "superPasscode",
        "maxPrintsPerEvent", "attractScreen", "startScreenImageUrl", "standbyScreenMessage",
        "standbyScreenMediaUrl", "disclaimerBody", "virtualStartButtonImageUrl",
        "virtualHeaderLogoUrl", "virtualHeroBackgroundHex", "virtualHeroTitleColorHex",
        "virtualHeroSubtitleColorHex", "virtualHeroFontFamily", "virtualHeroTitleSize",
        "virtualHeroSubtitleFontFamily", "virtualFullScreenEnabled", "virtualFullScreenUrl",
        "slowMoIntroVideoUrl", "slowMoOutroVideoUrl", "slowMoImageOverlayUrl",
        "slowMoAnimatedOverlayUrl", "slowMoSoundtrackUrl", "gifOverlayUrl", "boomerangOverlayUrl",
        "videoOverlayUrl", "gifOverlayTemplateId", "boomerangOverlayTemplateId",
        "videoOverlayTemplateId", "maxRetakesPerSession", "addLocationMetadata",
        "disableTemplatePreview", "disableLooksGoodScreen", "videoPreRecordingText", "videoIntroUrl",
        "videoOutroUrl", "galleryLogoUrl", "endedAt", "clientName", "clientEmail", "assignedWindow",
        "supportPhone", "galleryPasswordHint", "galleryEmptyStateText", "galleryEmptyStateImageUrl",
        "galleryExpiresAt", "galleryDeletedAt", "sharingStationName", "sharingStationLogoUrl",
        "sharingStationBackgroundUrl", "sharingStationCaptureMode", "sharingStationHeaderMode",
        "sharingStationLogoSize", "sharingStationNameSize", "sharingStationNameFont",
        "sharingStationNameColor", "sharingStationDimPercent", "sharingStationMediaTypes",
        "emailSenderName", "emailSubject", "emailReplyTo", "emailMessagingHeadline",
        "emailMessagingBody", "textMessageBody", "vaStartScreenUrl",
    };
    return keys;
}

// A value of another JSON kind than `value`.
QJsonValue otherKind(const QJsonValue& value) {
    // The replacements look convertible on purpose: a number becomes the text "7" and a boolean
    // the text "true", so a reader that quietly converts would be caught. Arrays and objects swap
    // places, which keeps them containers but of the wrong shape. The default branch covers null.
    switch (value.type()) {
    case QJsonValue::String: return 7;
    case QJsonValue::Double: return QStringLiteral("7");
    case QJsonValue::Bool: return QStringLiteral("true");
    case QJsonValue::Array: return QJsonObject();
    case QJsonValue::Object: return QJsonArray();
    default: return QJsonValue(true);
    }
}

}  // namespace

TEST(RemoteEvent, FixtureHoldsEveryKeyAndDecodes) {
    const QJsonObject document = Fixtures::eventDocument();
    // The two counts tie the fixture and the optional set together. A key added to the fixture
    // changes the first number; an optional one changes the second as well. The strictness test
    // loops over the fixture's keys, so a member missing from the fixture would go untested there.
    ASSERT_EQ(document.size(), 219);
    EXPECT_EQ(optionalKeys().size(), 74);

    const RemoteEvent e = RemoteEvent::fromJson(document);
    EXPECT_EQ(e.id, "evt_01HZX4Q7M2K9R3T8");
    EXPECT_EQ(e.name, "Amelia & Eduardo's Wedding");
    EXPECT_EQ(e.eventDate, "2026-06-13T17:30:00.000Z");
    EXPECT_EQ(e.needsBoothType, false);
    EXPECT_EQ(e.captureModes, QStringList({"photo", "gif", "boomerang", "testimonial", "aiCards"}));
    EXPECT_EQ(e.surveyFields.size(), 6);
    EXPECT_EQ(e.surveyFields[1].type, "Section title");
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(e.startScreenButtonPositions.value("gallery"), (RemoteButtonPosition{0.92, 0.08}));
    EXPECT_EQ(e.captureButtonCustomizations.value("gallery"), RemoteCaptureButtonCustomization{});
    EXPECT_EQ(e.captureButtonCustomizations.value("gif").label, "Make a GIF");
    // Asserted first, because the indexing below would read out of range on a shorter list.
    ASSERT_EQ(e.templates.size(), 3);
    EXPECT_EQ(e.templates[0].elements.size(), 7);
    EXPECT_EQ(e.templates[0].elements[3].fontFamily, "Playfair Display");
    EXPECT_EQ(e.templates[0].backgrounds[1].id, "bg_orangery");
    // The optional layout has to be present before it is dereferenced. The boomerang layout of the
    // same template is absent, so both outcomes are covered by one template.
    ASSERT_TRUE(e.templates[0].gifPortraitLayout);
    EXPECT_EQ(e.templates[0].gifPortraitLayout->elements.size(), 2);
    EXPECT_FALSE(e.templates[0].boomerangPortraitLayout);
    EXPECT_EQ(e.templates[2].overlayType, "gif");
    ASSERT_TRUE(e.stickerSet);
    EXPECT_EQ(e.stickerSet->stickers[2].id, "st_just_married");
    EXPECT_DOUBLE_EQ(e.boomerangRecordingSeconds, 2.5);
    ASSERT_TRUE(e.attractScreen);
    EXPECT_EQ(e.attractScreen->elements.size(), 3);
    EXPECT_FALSE(e.attractScreen->elements[2].fontFamily);
    EXPECT_EQ(e.slowMoTimelineClips.size(), 3);
    EXPECT_DOUBLE_EQ(e.slowMoTimelineClips[1].durationSeconds, 3.0);
    EXPECT_DOUBLE_EQ(e.slowMoTimelineClips[2].speed, 2.0);
    EXPECT_DOUBLE_EQ(e.exposureCompensation, -0.5);
    EXPECT_EQ(e.mediaBytes, 1873526784);
    ASSERT_TRUE(e.assignedWindow);
    EXPECT_EQ(e.assignedWindow->accessEndAt, "2026-06-14T02:00:00.000Z");
    EXPECT_EQ(e.filters[2].cubeUrl, "https://media.vorquillane.example/filters/film400.cube");
    EXPECT_FALSE(e.aiPrompts[1].maxRerolls);
    // The clip's middle member is absent and must stay so, rather than turning into an empty text.
    EXPECT_EQ(e.vaAfterCaptureClips[1], (RemoteVaClip{"va_ac_2", std::nullopt,
                                                      "https://media.vorquillane.example/va/thanks.m4a"}));
    EXPECT_EQ(e.printCount, 128);
    EXPECT_FALSE(e.vaAfterCaptureRandomize);
}

// Every key of the fixture, removed, set to null, or given a value of another
// JSON kind: a required key fails with its own name as the path; an optional
// key decodes when missing or null and fails when of the wrong kind.
TEST(RemoteEvent, EveryKeyIsStrict) {
    const QJsonObject document = Fixtures::eventDocument();
    // Each of the three variants starts from a fresh copy of the document, so one change never
    // hides or causes the failure of another.
    for (auto it = document.begin(); it != document.end(); ++it) {
        const QString key = it.key();
        const bool optional = optionalKeys().contains(key);
        const QString whenMissing = optional ? QStringLiteral("<decoded>") : key;

        QJsonObject removed = document;
        removed.remove(key);
        EXPECT_EQ(failurePath(removed), whenMissing) << qPrintable(key);

        QJsonObject nulled = document;
        // Null is expected to act exactly like a missing key: accepted for an optional member,
        // refused for a required one.
        nulled.insert(key, QJsonValue::Null);
        EXPECT_EQ(failurePath(nulled), whenMissing) << qPrintable(key);

        QJsonObject wrong = document;
        wrong.insert(key, otherKind(it.value()));
        // Being optional does not excuse a wrong kind. For arrays and objects the path is the bare
        // key, without an index, because the container itself is refused before its elements are
        // read.
        EXPECT_EQ(failurePath(wrong), key) << qPrintable(key);
    }
}

TEST(RemoteEvent, MissingOptionalsAreAbsent) {
    QJsonObject document = Fixtures::eventDocument();
    // Removing all optional keys at once shows that they do not depend on each other, which
    // removing them one at a time cannot.
    for (const QString& key : optionalKeys()) document.remove(key);
    const RemoteEvent e = RemoteEvent::fromJson(document);
    EXPECT_FALSE(e.eventDate);
    EXPECT_FALSE(e.stickerSet);
    EXPECT_FALSE(e.attractScreen);
    EXPECT_FALSE(e.assignedWindow);
    EXPECT_FALSE(e.glamFilterEnabled);
    EXPECT_FALSE(e.maxRetakesPerSession);
    EXPECT_FALSE(e.virtualHeroTitleSize);
    EXPECT_FALSE(e.sharingStationLogoSize);
    EXPECT_FALSE(e.vaStartScreenUrl);
    // A required field is still read normally beside the absent ones.
    EXPECT_EQ(e.name, "Amelia & Eduardo's Wedding");
}

// One broken member deep inside the document fails all of it, naming where.
TEST(RemoteEvent, BrokenNestedRecordFailsTheDocumentWithItsPath) {
    // The edit path uses dots throughout, while the reported path puts array positions in
    // brackets: templates.0.elements.3.kind is reported as templates[0].elements[3].kind. Names
    // inside an object keep their dot, as in startScreenButtonPositions.gif.y. An optional parent
    // such as attractScreen may be left out, but once present it has to be complete, and an
    // optional member such as maxRerolls is still refused when it holds 2.5.
    const struct {
        const char* path;
        QJsonValue value;  // Undefined removes the member
        const char* failure;
    } cases[] = {
        {"templates.1.id", QJsonValue::Undefined, "templates[1].id"},
        {"templates.0.width", QStringLiteral("1200"), "templates[0].width"},
        {"templates.0.elements.3.kind", QJsonValue::Undefined, "templates[0].elements[3].kind"},
        {"templates.0.elements.0.x", QStringLiteral("10"), "templates[0].elements[0].x"},
        {"templates.0.gifPortraitLayout.elements", QJsonValue::Undefined,
         "templates[0].gifPortraitLayout.elements"},
        {"templates.0.backgrounds.1.imageUrl", QJsonValue::Undefined, "templates[0].backgrounds[1].imageUrl"},
        {"templates.2", QStringLiteral("tpl"), "templates[2]"},
        {"surveyFields.2.order", QJsonValue::Undefined, "surveyFields[2].order"},
        {"surveyFields.0.required", QStringLiteral("yes"), "surveyFields[0].required"},
        {"startScreenButtonPositions.gif.y", QJsonValue::Undefined, "startScreenButtonPositions.gif.y"},
        {"captureButtonCustomizations.photo.label", 5, "captureButtonCustomizations.photo.label"},
        {"slowMoTimelineClips.1.speed", QJsonValue::Undefined, "slowMoTimelineClips[1].speed"},
        {"assignedWindow.accessEndAt", QJsonValue::Undefined, "assignedWindow.accessEndAt"},
        {"stickerSet.stickers.0.url", QJsonValue::Undefined, "stickerSet.stickers[0].url"},
        {"attractScreen.width", 1080.5, "attractScreen.width"},
        {"attractScreen.elements.1.kind", QJsonValue::Undefined, "attractScreen.elements[1].kind"},
        {"filters.0.name", QJsonValue::Undefined, "filters[0].name"},
        {"aiPrompts.1.modelKey", QJsonValue::Undefined, "aiPrompts[1].modelKey"},
        {"aiPrompts.0.maxRerolls", 2.5, "aiPrompts[0].maxRerolls"},
        {"vaProcessingClips.0.id", QJsonValue::Undefined, "vaProcessingClips[0].id"},
        {"vaBeforeCountdownClips.1.videoUrl", false, "vaBeforeCountdownClips[1].videoUrl"},
        {"captureModes.2", 3, "captureModes[2]"},
    };
    for (const auto& c : cases) {
        const QJsonObject broken = JsonEdit::set(Fixtures::eventDocument(), QString::fromLatin1(c.path), c.value);
        EXPECT_EQ(failurePath(broken), QString::fromLatin1(c.failure)) << c.path;
    }
}

// Numbers are read by their JSON form: integers take whole numbers only,
// reals take any number; nothing is converted from another kind.
TEST(RemoteEvent, NumberKinds) {
    // 3.0 passes as an integer because its value is whole, while 3.5 is refused instead of
    // rounded. 1e300 is whole as well, but lies far outside the 64-bit range. In the other
    // direction a real field accepts 3 or 1 without a decimal point. A boolean field accepts
    // neither 1 nor the text "true".
    const struct {
        const char* key;
        QJsonValue value;
        bool decodes;
    } cases[] = {
        {"countdownSeconds", 3, true},
        {"countdownSeconds", 3.5, false},
        {"countdownSeconds", QStringLiteral("3"), false},
        {"slowMoCountdownSeconds", 3.0, true},
        {"virtualHeroTitleSize", 36.5, false},
        {"printHorizontalOffset", 1.5, false},
        {"gifFrameDelayMs", QStringLiteral("120"), false},
        {"boomerangRecordingSeconds", 3, true},
        {"printScale", 1, true},
        {"exposureCompensation", 1, true},
        {"printAutomatically", 1, false},
        {"printAutomatically", QStringLiteral("true"), false},
        {"mediaBytes", 1e300, false},
    };
    for (const auto& c : cases) {
        const QJsonObject document = JsonEdit::set(Fixtures::eventDocument(), QString::fromLatin1(c.key), c.value);
        // Both sides are booleans, so a row states whether the document decodes and leaves the
        // failing path to other tests.
        EXPECT_EQ(failurePath(document) == "<decoded>", c.decodes) << c.key;
    }
    const RemoteEvent e = RemoteEvent::fromJson(JsonEdit::set(Fixtures::eventDocument(), "printScale", 1));
    EXPECT_DOUBLE_EQ(e.printScale, 1.0);
    EXPECT_EQ(RemoteEvent::fromJson(JsonEdit::set(Fixtures::eventDocument(), "slowMoCountdownSeconds", 3.0)).slowMoCountdownSeconds, 3);
}

// Counts and sizes above 2^53 arrive as written, over the whole 64-bit range;
// one past it fails the document at its key.
TEST(RemoteEvent, LargeIntegersFromTheWireAreExact) {
    // The numbers are spliced into the fixture's text so that they pass through the parser as
    // digits. Going through a double first would spoil the test: 9007199254740993 is 2^53 + 1, and
    // a double would round it to 9007199254740992.
    const QByteArray fixture = TestEnvironment::readFixture(QStringLiteral("event-document.json"));
    const auto withNumbers = [&](const char* mediaCount, const char* mediaBytes) {
        QByteArray text = fixture;
        // The search text must match the fixture to the letter, space and comma included.
        // replace() leaves the text unchanged when it finds nothing, so after a change to the
        // fixture's counts these patterns must follow.
        text.replace("\"mediaCount\": 412,", QByteArray("\"mediaCount\": ") + mediaCount + ",");
        text.replace("\"mediaBytes\": 1873526784,", QByteArray("\"mediaBytes\": ") + mediaBytes + ",");
        return Json::parseObject(text);
    };
    const RemoteEvent e = RemoteEvent::fromJson(withNumbers("9007199254740993", "9223372036854775807"));
    EXPECT_EQ(e.mediaCount, Q_INT64_C(9007199254740993));
    EXPECT_EQ(e.mediaBytes, std::numeric_limits<qint64>::max());
    // This is 2^63, one above the largest signed 64-bit value.
    EXPECT_EQ(failurePath(withNumbers("412", "9223372036854775808")), "mediaBytes");
    // This value is 1025 below the minimum. Doubles of this size are 2048 apart, so it lies just
    // past the halfway point and does not round back to -2^63, even if it is read as a double. The
    // minimum itself, in the next check, must still decode.
    EXPECT_EQ(failurePath(withNumbers("-9223372036854776833", "0")), "mediaCount");
    EXPECT_EQ(RemoteEvent::fromJson(withNumbers("-9223372036854775808", "0")).mediaCount,
              std::numeric_limits<qint64>::min());
}

TEST(RemoteEvent, HoldsValuesAsSent) {
    QJsonObject document = Fixtures::eventDocument();
    // An unfamiliar mode and a repeated one are both kept, in the order sent; decoding neither
    // filters nor removes duplicates.
    document["captureModes"] = QJsonArray{"photo", "selfie", "photo"};
    document["sharingOptions"] = QJsonArray{};
    document["videoPreRecordingText"] = "";
    // The date is held as text and is not parsed, so even this one decodes.
    document["eventDate"] = "next Tuesday";
    document["unknownMember"] = QJsonObject{{"anything", 1}};
    // Differs from the real key in its first letter alone. It must neither replace startTitle nor
    // cause an error, just like the unknown member above.
    document["StartTitle"] = "Other";
    const RemoteEvent e = RemoteEvent::fromJson(document);
    EXPECT_EQ(e.captureModes, QStringList({"photo", "selfie", "photo"}));
    EXPECT_TRUE(e.sharingOptions.isEmpty());
    // An empty text equals a null QString in Qt, but an absent optional would not, so this shows
    // that the member was kept as present.
    EXPECT_EQ(e.videoPreRecordingText, QString());
    EXPECT_EQ(e.eventDate, "next Tuesday");
    EXPECT_EQ(e.startTitle, "Amelia & Eduardo");

    // A member differing only in case never stands in for a required key.
    document.remove("startTitle");
    // StartTitle is still in the document at this point, which is what makes the missing
    // lower-case key a real check.
    EXPECT_EQ(failurePath(document), "startTitle");
}

TEST(RemoteEvent, EmptyCollectionsDecode) {
    QJsonObject document = Fixtures::eventDocument();
    // Required lists have to be there but may hold nothing; emptiness is not treated as a missing
    // key.
    for (const char* key : {"templates", "surveyFields", "slowMoTimelineClips", "filters", "aiPrompts",
                            "vaBeforeCountdownClips", "vaProcessingClips", "vaAfterCaptureClips"})
        document[QString::fromLatin1(key)] = QJsonArray{};
    // These two are keyed by button name, so their empty form is an object; an empty array would
    // be refused as the wrong kind.
    document["startScreenButtonPositions"] = QJsonObject{};
    document["captureButtonCustomizations"] = QJsonObject{};
    const RemoteEvent e = RemoteEvent::fromJson(document);
    EXPECT_TRUE(e.templates.isEmpty());
    EXPECT_TRUE(e.startScreenButtonPositions.isEmpty());
    EXPECT_TRUE(e.vaBeforeCountdownClips.isEmpty());
}

TEST(RemoteEventAnswers, EventListAndPoll) {
    const QJsonObject event = Fixtures::eventDocument();
    // The same document appears twice and both copies are kept, so events are not merged by id.
    const auto list = RemoteEventsResponse::fromJson(QJsonObject{{"events", QJsonArray{event, event}}});
    EXPECT_EQ(list.events.size(), 2);
    EXPECT_TRUE(RemoteEventsResponse::fromJson(QJsonObject{{"events", QJsonArray{}}}).events.isEmpty());
    // An empty list is a valid answer, but a response without the events key is not.
    EXPECT_THROW(RemoteEventsResponse::fromJson(QJsonObject{}), DecodingError);

    // One bad document fails the whole list, naming which.
    try {
        RemoteEventsResponse::fromJson(
            QJsonObject{{"events", QJsonArray{event, JsonEdit::remove(event, "boothType")}}});
        // Reached only if the broken list decodes. Without it the test would pass silently when no
        // exception is thrown.
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.keyPath(), "events[1].boothType");
    }

    // Both members of the poll answer are optional, so an empty object decodes and leaves both
    // unset. An absent unchanged stays absent and does not become false.
    const auto empty = DeviceEventPollResponse::fromJson(QJsonObject{});
    EXPECT_FALSE(empty.event);
    EXPECT_FALSE(empty.unchanged);
    // The two members do not exclude each other; when both arrive, both are kept, and choosing
    // between them is left to the caller.
    const auto both = DeviceEventPollResponse::fromJson(QJsonObject{{"event", event}, {"unchanged", true}});
    ASSERT_TRUE(both.event);
    EXPECT_EQ(both.event->id, "evt_01HZX4Q7M2K9R3T8");
    EXPECT_EQ(both.unchanged, true);
    // A present event that is broken throws; it is not treated as absent, so a caller cannot
    // mistake it for an answer without an event.
    EXPECT_THROW(DeviceEventPollResponse::fromJson(QJsonObject{{"event", JsonEdit::remove(event, "name")}}),
                 DecodingError);
}
