// The capture modes body: made from the event document (set of modes, new
// timeline segment ids, the sharing-station capture mode's "all"), its wire
// form and its equality over all fields, the unsent ones included.

#include "Model/ModesSettingsUpdate.h"
#include "Model/ModesSubSection.h"
#include "Model/RemoteEvent.h"

#include "Fixtures.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace modes_body_test {

// Applies the edit to a copy of the fixture's event before decoding it, so each test states just
// the keys it cares about and the rest of the event stays valid.
RemoteEvent documentWith(const std::function<void(QJsonObject&)>& edit) {
    QJsonObject document = Fixtures::eventDocument();
    edit(document);
    return RemoteEvent::fromJson(document);
}

}  // namespace modes_body_test

using modes_body_test::documentWith;

TEST(ModesSettingsUpdate, TheDocumentsCaptureModesBecomeASetThatKeepsUnknownKeys) {
    const RemoteEvent remote = documentWith([](QJsonObject& d) {
        d.insert("captureModes", QJsonArray{"gif", "photo", "gif", "hologram"});
    });
    const ModesSettingsUpdate body = ModesSettingsUpdate::fromRemote(remote);
    // The repeated "gif" collapses, and "hologram" stays although it is no known mode, so saving
    // does not drop a mode that this program does not know.
    EXPECT_EQ(body.captureModes, (QSet<QString>{"gif", "photo", "hologram"}));
    // The wire form is sorted. A QSet has no fixed order, so without sorting equal bodies could
    // give different JSON.
    EXPECT_EQ(body.toJson().value("captureModes"), (QJsonArray{"gif", "hologram", "photo"}));
}

TEST(ModesSettingsUpdate, TheSharingStationCaptureModeIsAllWhenTheEventHasNone) {
    // A missing key and a null both become "all", but an empty text is a value and stays empty.
    // The default therefore depends on absence, not on emptiness.
    const struct {
        QJsonValue value;
        QString expected;
    } cases[] = {{QJsonValue::Undefined, "all"}, {QJsonValue::Null, "all"}, {"photos", "photos"}, {"", ""}};
    for (const auto& c : cases) {
        const RemoteEvent remote = documentWith([&](QJsonObject& d) {
            if (c.value.isUndefined())
                d.remove("sharingStationCaptureMode");
            else
                d.insert("sharingStationCaptureMode", c.value);
        });
        EXPECT_EQ(ModesSettingsUpdate::fromRemote(remote).sharingStationCaptureMode, c.expected);
    }
}

TEST(ModesSettingsUpdate, TemplatesAndPromptsGiveTheirIdsInOrderAndTheRecordsForDisplay) {
    const RemoteEvent remote = RemoteEvent::fromJson(Fixtures::eventDocument());
    // With empty lists the comparisons below would hold without proving anything, so the fixture
    // must contain at least one template and one prompt.
    ASSERT_FALSE(remote.templates.isEmpty());
    ASSERT_FALSE(remote.aiPrompts.isEmpty());
    const ModesSettingsUpdate body = ModesSettingsUpdate::fromRemote(remote);
    QStringList templateIds, promptIds;
    for (const RemoteTemplate& t : remote.templates) templateIds << t.id;
    for (const RemoteAiPrompt& p : remote.aiPrompts) promptIds << p.id;
    EXPECT_EQ(body.templateIds, templateIds);
    EXPECT_EQ(body.aiPromptIds, promptIds);
    EXPECT_EQ(body.selectedTemplates, remote.templates);
    EXPECT_EQ(body.selectedAiPrompts, remote.aiPrompts);
    // The ids are what is sent for templates. The full records in selectedTemplates are held
    // beside them for display.
    EXPECT_EQ(body.toJson().value("templateIds"), QJsonArray::fromStringList(templateIds));
}

// A segment's id is made when it is loaded and takes part in equality, but is not sent. Two bodies
// from the same event are therefore unequal while their JSON is the same, so asking whether a
// reload brought a change needs the JSON or the same loaded body.
TEST(ModesSettingsUpdate, EachLoadGivesTimelineSegmentsNewIdsSoTwoLoadsDiffer) {
    const RemoteEvent remote = documentWith([](QJsonObject& d) {
        d.insert("slowMoTimelineClips", QJsonArray{QJsonObject{{"durationSeconds", 1.5}, {"speed", 0.25}},
                                                   QJsonObject{{"durationSeconds", 2.0}, {"speed", 1.0}}});
    });
    const ModesSettingsUpdate first = ModesSettingsUpdate::fromRemote(remote);
    const ModesSettingsUpdate second = ModesSettingsUpdate::fromRemote(remote);
    ASSERT_EQ(first.slowMoTimelineClips.size(), 2);
    // The ids must differ within one load too, so that two segments with equal values can be told
    // apart.
    EXPECT_NE(first.slowMoTimelineClips[0].id, first.slowMoTimelineClips[1].id);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.toJson(), second.toJson());
    EXPECT_EQ(first.toJson().value("slowMoTimelineClips"),
              (QJsonArray{QJsonObject{{"durationSeconds", 1.5}, {"speed", 0.25}},
                          QJsonObject{{"durationSeconds", 2.0}, {"speed", 1.0}}}));
    // Without segments two loads are equal.
    const RemoteEvent none = documentWith([](QJsonObject& d) { d.insert("slowMoTimelineClips", QJsonArray()); });
    // With no segments there are no new ids, which shows that they are the reason for the
    // difference above.
    EXPECT_EQ(ModesSettingsUpdate::fromRemote(none), ModesSettingsUpdate::fromRemote(none));
}

TEST(ModesSettingsUpdate, ASegmentReadBackKeepsItsValuesAndTakesANewId) {
    const SlowMoTimelineClipEdit clip(2.5, 0.5);
    const QJsonObject json = clip.toJson();
    // Comparing the whole object also shows that the id is not written, which is why reading it
    // back has to make a new one.
    EXPECT_EQ(json, (QJsonObject{{"durationSeconds", 2.5}, {"speed", 0.5}}));
    const SlowMoTimelineClipEdit back = SlowMoTimelineClipEdit::fromJson(json);
    EXPECT_EQ(back.durationSeconds, 2.5);
    EXPECT_EQ(back.speed, 0.5);
    EXPECT_NE(back.id, clip.id);
    EXPECT_NE(back, clip);
    // Both objects carry a speed, so the failure comes from the duration: absent here, a text in
    // the next line.
    EXPECT_THROW(SlowMoTimelineClipEdit::fromJson(QJsonObject{{"speed", 1}}), DecodingError);
    EXPECT_THROW(SlowMoTimelineClipEdit::fromJson(QJsonObject{{"durationSeconds", "2"}, {"speed", 1}}), DecodingError);
}

TEST(ModesSettingsUpdate, AnEmptyOverlayAddressIsSentAndAnAbsentOneLeftOut) {
    ModesSettingsUpdate body;
    // A null QString put into the optional still counts as set, so it is sent as "", just like the
    // empty text in the next line. Leaving the optional unset is what keeps a key out.
    body.gifOverlayUrl = QString();
    body.videoOverlayTemplateId = QStringLiteral("");
    const QJsonObject json = body.toJson();
    EXPECT_EQ(json.value("gifOverlayUrl"), "");
    EXPECT_EQ(json.value("videoOverlayTemplateId"), "");
    EXPECT_FALSE(json.contains("boomerangOverlayUrl"));
    // Counts the keys of a default body with the two addresses set here. A field added to or taken
    // from the wire form changes this number.
    EXPECT_EQ(json.size(), 41);
}

TEST(ModesSettingsUpdate, UnsentFieldsStillMakeBodiesUnequal) {
    // Each edit touches one field that toJson leaves out. The last two change only the display
    // records and not the id lists, so the JSON stays the same there as well.
    const std::function<void(ModesSettingsUpdate&)> edits[] = {
        [](ModesSettingsUpdate& b) { b.sharingStationName = QStringLiteral("Lobby"); },
        [](ModesSettingsUpdate& b) { b.sharingStationEnabled = true; },
        [](ModesSettingsUpdate& b) { b.sharingStationCaptureMode = QStringLiteral("photos"); },
        [](ModesSettingsUpdate& b) {
            RemoteTemplate t;
            t.id = QStringLiteral("t1");
            b.selectedTemplates = {t};
        },
        [](ModesSettingsUpdate& b) {
            RemoteAiPrompt p;
            p.id = QStringLiteral("p1");
            b.selectedAiPrompts = {p};
        },
    };
    for (const auto& edit : edits) {
        ModesSettingsUpdate changed;
        edit(changed);
        // Equality has to notice what the JSON cannot show; if it compared only the sent fields,
        // an edit to one of these would look like no change.
        EXPECT_NE(changed, ModesSettingsUpdate());
        EXPECT_EQ(changed.toJson(), ModesSettingsUpdate().toJson());
    }
    // Sent fields too, and lists by their order.
    ModesSettingsUpdate ab, ba;
    // The order of templates is part of the value, so the same ids the other way round make
    // another body. The capture modes below are a set, where order does not count.
    ab.templateIds = {"a", "b"};
    ba.templateIds = {"b", "a"};
    EXPECT_NE(ab, ba);
    ModesSettingsUpdate sets1, sets2;
    sets1.captureModes = {"gif", "photo"};
    sets2.captureModes = {"photo", "gif"};
    EXPECT_EQ(sets1, sets2);
}

TEST(ModesSettingsUpdate, EveryFieldIsReachableByNameAndDisplayCopiesTravelAsRecords) {
    // This counts the fields that can be reached by name, including ones that are not sent, so it
    // is larger than the number of keys in the JSON. A new field has to be registered and counted
    // here.
    EXPECT_EQ(ModesSettingsUpdate::fields().names().size(), 60);
    ModesSettingsUpdate body;
    using W = SettingsBodyFields<ModesSettingsUpdate>::Write;
    EXPECT_EQ(ModesSettingsUpdate::fields().write(body, "countdownSeconds", 7), W::changed);
    EXPECT_EQ(body.countdownSeconds, 7);
    // A whole-number field refuses 7.5 rather than rounding it, and tells the caller so by its
    // result instead of by an exception.
    EXPECT_EQ(ModesSettingsUpdate::fields().write(body, "countdownSeconds", 7.5), W::refused);
    // Segments arrive as a list of maps without ids and are turned into typed records on the way
    // in.
    EXPECT_EQ(ModesSettingsUpdate::fields().write(body, "slowMoTimelineClips",
                                                  QVariantList{QVariantMap{{"durationSeconds", 1.0}, {"speed", 2.0}}}),
              W::changed);
    ASSERT_EQ(body.slowMoTimelineClips.size(), 1);
    EXPECT_EQ(body.slowMoTimelineClips[0].speed, 2.0);
}

TEST(ModesSubSection, TitlesAndCaseNamesRoundTrip) {
    // The order matters as much as the words, since the titles are compared with allCases in
    // sequence.
    const QStringList titles{"Photo", "GIF", "Boomerang", "Video", "AI Cards", "Slo-Mo", "360 Video",
                             "Showcase Gallery", "Sharing Station"};
    QStringList shown;
    for (ModesSubSection sub : allCases<ModesSubSection>()) {
        shown << rawValue(sub);
        EXPECT_EQ(fromRaw<ModesSubSection>(rawValue(sub)), sub);
        EXPECT_EQ(modesSubFromCaseName(caseName(sub)), sub);
    }
    EXPECT_EQ(shown, titles);
    // Both lookups are exact about case and each takes its own form: "photo" is not a title, and
    // the title "Photo" is not a case name.
    EXPECT_FALSE(fromRaw<ModesSubSection>(u"photo").has_value());
    EXPECT_FALSE(modesSubFromCaseName("Photo").has_value());
}
