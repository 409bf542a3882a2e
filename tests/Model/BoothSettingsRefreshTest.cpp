/*
 * Applies decoded events to BoothSettings and checks the live fields, the signals and the
 * background work that follow. Most tests change a member of the fixture document, decode it and
 * call apply(); field checks read many values by name through Qt properties. The segmentation
 * warm-up, font loads and overlay downloads run after apply() has returned, so their tests turn
 * the event loop while they wait. AIWarmupState, FontLibrary, UserDefaults and the overlay cache
 * are shared by the process, so these tests first let earlier work end or use addresses of their
 * own.
 */
#include "Core/Json.h"
#include "Media/AIWarmupState.h"
#include "Media/BoothSettingsWorkers.h"
#include "Media/FontLibrary.h"
#include "Media/ModeOverlayCompositor.h"
#include "Media/TemplateCompositor.h"
#include "Model/BoothSettings.h"
#include "Model/RemoteEvent.h"
#include "Model/SharingSurveyData.h"
#include "Core/UserDefaults.h"
#include "Service/ServiceTrust.h"

#include "BoothServiceProcess.h"
#include "JsonEdit.h"
#include "StylesheetPeer.h"
#include "TestEnvironment.h"
#include "Fixtures.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QMetaProperty>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

RemoteEvent decode(const QJsonObject& document) { return RemoteEvent::fromJson(document); }

// Lists the properties a refresh could set. Counting starts after the ones QObject declares, so
// objectName is left out, and read-only properties are skipped.
QStringList writableFields(const QObject& object) {
    QStringList names;
    const QMetaObject* meta = object.metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        if (meta->property(i).isWritable()) names.append(QString::fromLatin1(meta->property(i).name()));
    }
    return names;
}

// The JSON form of a field of a plain kind; Undefined for other kinds.
QJsonValue plainJson(const QVariant& value) {
    // The exact type decides, since QVariant would convert many kinds into one another. Sets,
    // dates, enums and lists fall through to Undefined, which tells the caller to skip the field.
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QString>()) return value.toString();
    if (type == QMetaType::fromType<bool>()) return value.toBool();
    if (type == QMetaType::fromType<qint64>()) return value.toLongLong();
    if (type == QMetaType::fromType<double>()) return value.toDouble();
    if (type == QMetaType::fromType<std::optional<QString>>()) {
        const auto v = value.value<std::optional<QString>>();
        // An empty optional becomes JSON null, so it matches a document member that is null.
        return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
    }
    if (type == QMetaType::fromType<std::optional<qint64>>()) {
        const auto v = value.value<std::optional<qint64>>();
        return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
    }
    return QJsonValue(QJsonValue::Undefined);
}

QStringList ids(const QList<RemoteSurveyField>& fields) {
    QStringList out;
    for (const auto& f : fields) out << f.id;
    return out;
}

// The 4x3 size lets a test tell a picture served by the host from the 2x2 frame a template
// renders.
QByteArray pngBytes(QColor colour) { return Fixtures::pngBytes(QSize(4, 3), colour); }

// A picture host on loopback that counts the requests of each path.
class PictureHost {
public:
    // Sets the routes up before it listens. The handlers run in the event loop of the test's own
    // thread, so m_hits needs no lock, and nothing is served until a test waits.
    PictureHost() {
        for (const char* path : {"/gif.png", "/boomerang.png", "/video.png", "/other.png"}) {
            const QString p = QString::fromLatin1(path);
            // The path is captured by value, because p is gone when a request arrives.
            m_server.route(p, [this, p]() {
                ++m_hits[p];
                return QHttpServerResponse("image/png", pngBytes(Qt::red));
            });
        }
        m_server.route("/not-a-picture.png", [this]() {
            ++m_hits["/not-a-picture.png"];
            return QHttpServerResponse("text/plain", QByteArray("hello"));
        });
        // A failed request is counted as well, so a test can tell a picture that was asked for and
        // refused from one that was not asked for.
        m_server.route("/missing.png", [this]() {
            ++m_hits["/missing.png"];
            return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
        });
        // Port 0 lets the system pick a free port. A result of 0 means failure, which the tests
        // check through port().
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QString::fromLatin1(path));
    }
    // A path without requests reads as 0. The query is not part of the route, so
    // "/gif.png?refresh" counts under "/gif.png".
    int hits(const char* path) const { return m_hits.value(QString::fromLatin1(path)); }
    quint16 port() const { return m_port; }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    QHash<QString, int> m_hits;
};

}  // namespace

// Every field but seven is written, each through its setter (so each notifies).
TEST(BoothSettingsRefresh, WritesEveryFieldButSeven) {
    BoothSettings settings;
    const QStringList fields = writableFields(settings);
    // Pins the number of writable fields. A new field changes it and forces a decision: the
    // refresh writes it, or it joins the untouched list below.
    ASSERT_EQ(fields.size(), 199);
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    // One spy per field, connected before apply() so that no signal is missed. The property's own
    // notify signal is used, so a value changed without notifying looks untouched.
    for (const QString& name : fields) {
        const QMetaProperty property =
            settings.metaObject()->property(settings.metaObject()->indexOfProperty(name.toLatin1()));
        spies[name] = std::make_unique<QSignalSpy>(&settings, property.notifySignal());
    }
    settings.apply(decode(Fixtures::eventDocument()));
    const QStringList untouched{"photoLayout",          "titleFont",          "subtitleFont",          "eventServerID",
                                "sharingSurveyEnabled", "sharingSurveyTitle", "sharingSurveyQuestions"};
    for (const QString& name : fields) {
        // Checks both ways: a listed field must stay silent and any other must signal at least
        // once.
        EXPECT_EQ(spies[name]->count() > 0, !untouched.contains(name)) << qPrintable(name);
    }
}

// The fields named like a document member take that member's value.
TEST(BoothSettingsRefresh, SameNamedFieldsTakeTheDocumentValues) {
    BoothSettings settings;
    const QJsonObject document = Fixtures::eventDocument();
    settings.apply(decode(document));
    // Counts real comparisons, because the loop skips fields with no member of the same name or no
    // plain JSON form. Without the minimum below it could pass after comparing nothing.
    int compared = 0;
    for (const QString& name : writableFields(settings)) {
        // Rounded to whole seconds: with the converted fields below.
        if (!document.contains(name) || name == "boomerangRecordingSeconds") continue;
        const QJsonValue actual = plainJson(settings.property(name.toLatin1()));
        if (actual.isUndefined()) continue;
        EXPECT_EQ(actual, document.value(name)) << qPrintable(name);
        ++compared;
    }
    EXPECT_GE(compared, 160);
}

// The fields that are renamed, converted or built from nested records.
TEST(BoothSettingsRefresh, ConvertedFieldsFromTheFullDocument) {
    BoothSettings settings;
    const RemoteEvent remote = decode(Fixtures::eventDocument());
    settings.apply(remote);

    const QDateTime eventDate(QDate(2026, 6, 13), QTime(17, 30), Qt::UTC);
    const struct {
        const char* field;
        QVariant expected;
    } rows[] = {
        {"eventTitle", QStringLiteral("Amelia & Eduardo")},
        {"eventSubtitle", QStringLiteral("June 13, 2026 · Villa Serena")},
        {"eventName", QStringLiteral("Amelia & Eduardo's Wedding")},
        {"eventUpdatedAt", QVariant::fromValue(std::optional<QString>("2026-06-10T09:41:27.512Z"))},
        {"eventDate", QVariant::fromValue(std::optional<QDateTime>(eventDate))},
        {"captureModes", QVariant::fromValue(QSet<CaptureMode>{CaptureMode::photo, CaptureMode::gif,
                                                               CaptureMode::boomerang, CaptureMode::video,
                                                               CaptureMode::aiCards})},
        {"sharingOptions", QVariant::fromValue(QSet<SharingOption>{SharingOption::email, SharingOption::sms,
                                                                   SharingOption::qrCode, SharingOption::airDrop,
                                                                   SharingOption::print})},
        {"galleryPasscode", QVariant::fromValue(std::optional<QString>("villa2026"))},
        {"superGalleryPasscode", QVariant::fromValue(std::optional<QString>("couple-only"))},
        {"boomerangRecordingSeconds", QVariant::fromValue(qint64(3))},
        {"postCaptureSurveyEnabled", true},
        {"assignedWindowStart",
         QVariant::fromValue(std::optional<QDateTime>(QDateTime(QDate(2026, 6, 13), QTime(15, 0), Qt::UTC)))},
        {"assignedWindowEnd",
         QVariant::fromValue(std::optional<QDateTime>(QDateTime(QDate(2026, 6, 14), QTime(2, 0), Qt::UTC)))},
        {"remoteTemplates", QVariant::fromValue(remote.templates)},
        {"remoteFilters", QVariant::fromValue(remote.filters)},
        {"remoteAiPrompts", QVariant::fromValue(remote.aiPrompts)},
        {"slowMoTimelineClips", QVariant::fromValue(remote.slowMoTimelineClips)},
        {"vaBeforeCountdownClips", QVariant::fromValue(remote.vaBeforeCountdownClips)},
        {"vaAfterCaptureClips", QVariant::fromValue(remote.vaAfterCaptureClips)},
        {"startScreenButtonPositions", QVariant::fromValue(remote.startScreenButtonPositions)},
        {"captureButtonCustomizations", QVariant::fromValue(remote.captureButtonCustomizations)},
    };
    // The expected QVariant has to hold the same C++ type as the property. An optional text is
    // therefore wrapped as std::optional<QString>, because QVariant does not compare a plain text
    // with the content of an optional.
    for (const auto& row : rows) EXPECT_EQ(settings.property(row.field), row.expected) << row.field;

    ASSERT_TRUE(settings.remoteTemplate());
    EXPECT_EQ(settings.remoteTemplate()->id, "tpl_8f2c41");
    ASSERT_TRUE(settings.remoteStickerSet());
    EXPECT_EQ(settings.remoteStickerSet()->stickers.size(), 3);
    ASSERT_TRUE(settings.remoteAttractScreen());
    EXPECT_EQ(settings.remoteAttractScreen()->name, "Golden Hour Loop");
    EXPECT_EQ(ids(settings.preSessionSurveyFields()), QStringList({"sq_intro", "sq_consent", "sq_email"}));
    EXPECT_EQ(ids(settings.postCaptureSurveyFields()), QStringList({"sq_wish", "sq_side"}));
    EXPECT_EQ(settings.vaProcessingClips(), remote.vaProcessingClips);

    // The compositor's event name and date follow.
    EXPECT_EQ(TemplateCompositor::eventName(), "Amelia & Eduardo's Wedding");
    // The compositor is asked without an object: name and date are shared by the process and
    // reflect the event applied last.
    EXPECT_EQ(TemplateCompositor::eventDate(), eventDate);
}

// Absent optional values take the defaults of fresh live settings, also after
// an earlier refresh had set them; the eleven addresses turn empty into absent.
TEST(BoothSettingsRefresh, Fallbacks) {
    const QStringList absentKeys{
        "glamFilterEnabled",        "maxRetakesPerSession",     "addLocationMetadata",
        "disableTemplatePreview",   "disableLooksGoodScreen",   "sharingStationName",
        "sharingStationLogoUrl",    "sharingStationBackgroundUrl", "sharingStationCaptureMode",
        "sharingStationHeaderMode", "sharingStationLogoSize",   "sharingStationNameSize",
        "sharingStationNameFont",   "sharingStationNameColor",  "sharingStationDimPercent",
        "sharingStationMediaTypes", "assignedWindow",           "eventDate"};
    QJsonObject document = Fixtures::eventDocument();
    for (const QString& key : absentKeys) document.insert(key, QJsonValue::Null);
    // The other keys are null and this one is missing, so both ways of being absent are covered.
    document.remove("disableLooksGoodScreen");
    // Set to empty text, not removed. Eight of these eleven come out with no value, while
    // standbyScreenMessage, videoPreRecordingText and startScreenImageUrl keep the empty text.
    for (const char* key : {"eventAutoStartBackgroundUrl", "gifOverlayUrl", "boomerangOverlayUrl", "videoOverlayUrl",
                            "gifOverlayTemplateId", "boomerangOverlayTemplateId", "videoOverlayTemplateId",
                            "standbyScreenMediaUrl", "standbyScreenMessage", "videoPreRecordingText",
                            "startScreenImageUrl"})
        document[QString::fromLatin1(key)] = "";

    BoothSettings settings;
    // Fills the fields with real values first. Fresh settings already hold the defaults, so
    // without this step a refresh that merely skipped absent members would pass.
    settings.apply(decode(Fixtures::eventDocument()));
    settings.apply(decode(document));

    const std::optional<QString> none;
    // Holds a value, an empty text, unlike none, which holds nothing; the two compare unequal.
    const std::optional<QString> empty = QString();
    const struct {
        const char* field;
        QVariant expected;
    } rows[] = {
        {"glamFilterEnabled", true},
        {"maxRetakesPerSession", QVariant::fromValue(qint64(0))},
        {"addLocationMetadata", false},
        {"disableTemplatePreview", false},
        {"disableLooksGoodScreen", false},
        {"sharingStationName", QVariant::fromValue(none)},
        {"sharingStationLogoUrl", QVariant::fromValue(none)},
        {"sharingStationBackgroundUrl", QVariant::fromValue(none)},
        {"sharingStationCaptureMode", QStringLiteral("all")},
        {"sharingStationHeaderMode", QStringLiteral("both")},
        {"sharingStationLogoSize", QVariant::fromValue(qint64(70))},
        {"sharingStationNameSize", QVariant::fromValue(qint64(30))},
        {"sharingStationNameFont", QStringLiteral("default")},
        {"sharingStationNameColor", QStringLiteral("#FFFFFF")},
        {"sharingStationDimPercent", QVariant::fromValue(qint64(60))},
        {"sharingStationMediaTypes", QStringLiteral("photo,gif,boomerang,video")},
        {"assignedWindowStart", QVariant::fromValue(std::optional<QDateTime>())},
        {"assignedWindowEnd", QVariant::fromValue(std::optional<QDateTime>())},
        {"eventDate", QVariant::fromValue(std::optional<QDateTime>())},
        {"eventAutoStartBackgroundUrl", QVariant::fromValue(none)},
        {"gifOverlayUrl", QVariant::fromValue(none)},
        {"boomerangOverlayUrl", QVariant::fromValue(none)},
        {"videoOverlayUrl", QVariant::fromValue(none)},
        {"gifOverlayTemplateId", QVariant::fromValue(none)},
        {"boomerangOverlayTemplateId", QVariant::fromValue(none)},
        {"videoOverlayTemplateId", QVariant::fromValue(none)},
        {"standbyScreenMediaUrl", QVariant::fromValue(none)},
        // Every other optional text keeps an empty text.
        {"standbyScreenMessage", QVariant::fromValue(empty)},
        {"videoPreRecordingText", QVariant::fromValue(empty)},
        {"startScreenImageUrl", QVariant::fromValue(empty)},
    };
    for (const auto& row : rows) EXPECT_EQ(settings.property(row.field), row.expected) << row.field;
    EXPECT_EQ(TemplateCompositor::eventDate(), std::nullopt);

    // A present empty station mode is kept as it is.
    settings.apply(decode(JsonEdit::set(Fixtures::eventDocument(), "sharingStationHeaderMode", "")));
    // The fallback "both" is for an absent mode only.
    EXPECT_EQ(settings.sharingStationHeaderMode(), "");
    // A date text that does not parse gives no date.
    settings.apply(decode(JsonEdit::set(Fixtures::eventDocument(), "assignedWindow.accessStartAt", "2026-06-13")));
    // A date without a time is refused, but the end of the window is converted on its own and
    // remains.
    EXPECT_FALSE(settings.assignedWindowStart());
    EXPECT_TRUE(settings.assignedWindowEnd());
}

TEST(BoothSettingsRefresh, CaptureModesAndSharingOptionsKeepOnlyKnownNames) {
    // Names are matched exactly. "testimonial" is the document's word for CaptureMode::video and
    // "slowmo" the one for slowMo360, so "video" itself is unknown and dropped. When nothing is
    // left the set stays empty; no default mode is put in.
    const struct {
        QJsonArray modes;
        QSet<CaptureMode> expected;
    } cases[] = {
        {{"photo", "selfie", "photo"}, {CaptureMode::photo}},
        {{"slowmo", "testimonial"}, {CaptureMode::slowMo360, CaptureMode::video}},
        {{"Photo", "video"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        BoothSettings settings;
        settings.apply(decode(JsonEdit::set(Fixtures::eventDocument(), "captureModes", c.modes)));
        EXPECT_EQ(settings.captureModes(), c.expected);
    }
    BoothSettings settings;
    settings.apply(decode(JsonEdit::set(Fixtures::eventDocument(), "sharingOptions", QJsonArray{"print", "fax"})));
    EXPECT_EQ(settings.sharingOptions(), QSet<SharingOption>{SharingOption::print});
}

TEST(BoothSettingsRefresh, CameraFacingOnA360Booth) {
    // Only the exact pair "360" and "front" is changed, to "back". Another booth type keeps its
    // facing, and "Front" with a capital passes through as it came, since case counts.
    const struct {
        const char* boothType;
        const char* facing;
        const char* expected;
    } cases[] = {
        {"360", "front", "back"}, {"iPad", "front", "front"}, {"360", "back", "back"},
        {"360", "Front", "Front"}, {"DSLR", "back", "back"},
    };
    for (const auto& c : cases) {
        QJsonObject document = JsonEdit::set(Fixtures::eventDocument(), "boothType", c.boothType);
        document["cameraFacing"] = c.facing;
        BoothSettings settings;
        settings.apply(decode(document));
        EXPECT_EQ(settings.cameraFacing(), c.expected) << c.boothType << " " << c.facing;
        EXPECT_EQ(settings.boothType(), c.boothType);
    }
}

TEST(BoothSettingsRefresh, TemplateChoice) {
    const QJsonArray all = Fixtures::eventDocument().value("templates").toArray();
    const auto templatesDoc = [](QJsonArray list) { return decode(JsonEdit::set(Fixtures::eventDocument(), "templates", list)); };
    // Same id, new name: this shows that the choice is matched by id and that the chosen record is
    // replaced by the one just received.
    QJsonObject renamedSecond = all[1].toObject();
    renamedSecond["name"] = "Classic 4x6, new version";

    BoothSettings settings;
    settings.apply(templatesDoc(all));
    EXPECT_EQ(settings.remoteTemplate()->id, "tpl_8f2c41");  // nothing chosen: the first

    // A chosen template still listed, elsewhere, stays chosen in its new version.
    settings.setRemoteTemplate(settings.remoteTemplates()[1]);
    settings.apply(templatesDoc({all[2], renamedSecond, all[0]}));
    ASSERT_TRUE(settings.remoteTemplate());
    EXPECT_EQ(settings.remoteTemplate()->id, "tpl_3b9e07");
    EXPECT_EQ(settings.remoteTemplate()->name, "Classic 4x6, new version");

    // No longer listed: the first template takes its place.
    settings.apply(templatesDoc({all[2], all[0]}));
    // The first of the new list is taken, even though tpl_8f2c41, the earlier first one, is still
    // listed.
    EXPECT_EQ(settings.remoteTemplate()->id, "tpl_ov_gif_51d0");

    // No templates: none chosen.
    settings.apply(templatesDoc({}));
    EXPECT_FALSE(settings.remoteTemplate());
}

TEST(BoothSettingsRefresh, BoomerangSecondsRoundHalfAwayFromZero) {
    // 2.5 goes to 3 and -2.5 to -3, away from zero in both directions. Values beyond the range of
    // qint64 stop at its limits, because converting such a double directly is undefined behaviour
    // in C++.
    const struct {
        double seconds;
        qint64 expected;
    } cases[] = {
        {2.5, 3},
        {2.49, 2},
        {-2.5, -3},
        {3.0, 3},
        {1e300, std::numeric_limits<qint64>::max()},
        {-1e300, std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases) {
        BoothSettings settings;
        settings.apply(decode(JsonEdit::set(Fixtures::eventDocument(), "boomerangRecordingSeconds", c.seconds)));
        EXPECT_EQ(settings.boomerangRecordingSeconds(), c.expected) << c.seconds;
    }
}

TEST(BoothSettingsRefresh, SurveysByStageInStableOrder) {
    // The post fields arrive as a (5), d (5), e (-1) and sort to e, a, d: equal orders keep the
    // document's sequence, which needs a stable sort. The pre fields b and f both have order 1 and
    // stay b, f. Field c appears in neither list, because case counts in its stage "Pre".
    const QJsonArray fields{
        QJsonObject{{"id", "a"}, {"stage", "post"}, {"type", "Email"}, {"label", "A"}, {"required", false}, {"order", 5}},
        QJsonObject{{"id", "b"}, {"stage", "pre"}, {"type", "Email"}, {"label", "B"}, {"required", true}, {"order", 1}},
        QJsonObject{{"id", "c"}, {"stage", "Pre"}, {"type", "Email"}, {"label", "C"}, {"required", true}, {"order", 0}},
        QJsonObject{{"id", "d"}, {"stage", "post"}, {"type", "Email"}, {"label", "D"}, {"required", false}, {"order", 5}},
        QJsonObject{{"id", "e"}, {"stage", "post"}, {"type", "Email"}, {"label", "E"}, {"required", false}, {"order", -1}},
        QJsonObject{{"id", "f"}, {"stage", "pre"}, {"type", "Email"}, {"label", "F"}, {"required", false}, {"order", 1}},
    };
    BoothSettings settings;
    settings.apply(decode(JsonEdit::set(Fixtures::eventDocument(), "surveyFields", fields)));
    EXPECT_EQ(ids(settings.preSessionSurveyFields()), QStringList({"b", "f"}));
    EXPECT_EQ(ids(settings.postCaptureSurveyFields()), QStringList({"e", "a", "d"}));
}

TEST(BoothSettingsRefresh, LeavesLayoutFontsServerIdAndSharingSurveyAlone) {
    // Starts from a local event with values unlike the defaults, so an overwrite by the refresh
    // would show.
    BoothEvent event = BoothEvent::make("Local");
    event.photoLayout = PhotoLayoutID::strip2x6;
    event.titleFont = BrandFont::serif;
    event.subtitleFont = BrandFont::monospaced;
    event.serverID = "evt_local";
    BoothSettings settings(event);
    // The survey is a record of its own and is applied before the event, so that a refresh
    // touching these fields would have something to destroy.
    settings.apply(SharingSurveyData{true, "Tell us", {{"q1", "Where from?", false, {}, true}}});
    settings.apply(decode(Fixtures::eventDocument()));
    EXPECT_EQ(settings.photoLayout(), PhotoLayoutID::strip2x6);
    EXPECT_EQ(settings.titleFont(), BrandFont::serif);
    EXPECT_EQ(settings.subtitleFont(), BrandFont::monospaced);
    EXPECT_EQ(settings.eventServerID(), "evt_local");
    EXPECT_TRUE(settings.sharingSurveyEnabled());
    EXPECT_EQ(settings.sharingSurveyTitle(), "Tell us");
    ASSERT_EQ(settings.sharingSurveyQuestions().size(), 1);
}

TEST(BoothSettingsRefresh, SharingSurvey) {
    BoothSettings settings;
    const SharingSurveyData survey{
        true, std::nullopt,
        {{"q1", "Where did you hear about us?", true, {"Friends", "Instagram"}, false},
         {"q2", "Anything else?", false, {}, true}}};
    settings.apply(survey);
    EXPECT_TRUE(settings.sharingSurveyEnabled());
    EXPECT_FALSE(settings.sharingSurveyTitle());
    EXPECT_EQ(settings.sharingSurveyQuestions(), survey.questions);
    // The first check of the title would pass on untouched settings. With an old title in place,
    // applying a survey without one has to clear it.
    settings.setSharingSurveyTitle(QStringLiteral("Old"));
    settings.apply(survey);
    EXPECT_FALSE(settings.sharingSurveyTitle());
}

// At most one warm-up per refresh, and only for AI background removal.
TEST(BoothSettingsRefresh, SegmentationWarmup) {
    // The first fixture template has AI removal switched on. The rows vary the two conditions,
    // backgroundRemovalEnabled and the mode "ai", which both have to hold for one template before
    // a warm-up starts; two such templates still start one.
    const QJsonArray all = Fixtures::eventDocument().value("templates").toArray();
    QJsonObject secondAi = all[1].toObject();
    secondAi["backgroundRemovalEnabled"] = true;
    secondAi["backgroundRemovalMode"] = "ai";
    QJsonObject aiDisabled = all[0].toObject();
    aiDisabled["backgroundRemovalEnabled"] = false;
    QJsonObject greenScreen = all[0].toObject();
    greenScreen["backgroundRemovalMode"] = "greenScreen";

    const struct {
        const char* name;
        QJsonArray templates;
        int warmups;
    } cases[] = {
        {"two AI templates", {all[0], secondAi}, 1},
        {"AI mode, removal off", {aiDisabled, all[1]}, 0},
        {"green screen", {greenScreen}, 0},
        {"no templates", {}, 0},
    };
    AIWarmupState& state = AIWarmupState::shared();
    // Order matters: the first pass over the events starts tasks that were queued, waitForDone()
    // lets their pool work finish, and the second pass delivers what that work posted back.
    const auto settle = [] {
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    };
    settle();  // warm-ups that earlier refreshes started
    for (const auto& c : cases) {
        QList<bool> seen;
        // Records the flag at each change. A complete warm-up leaves true, false in the list; a
        // later second one would add to it.
        const auto connection =
            QObject::connect(&state, &AIWarmupState::isPreparingChanged, [&] { seen.append(state.isPreparing()); });
        BoothSettings settings;
        settings.apply(decode(JsonEdit::set(Fixtures::eventDocument(), "templates", c.templates)));
        // No events have run since apply(), so a change seen here would mean the warm-up started
        // inside the call.
        EXPECT_TRUE(seen.isEmpty()) << "the flag is set by a later task";
        if (c.warmups > 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 5000)) << c.name;
        }
        // Gives surplus warm-ups a chance to appear, which is the real test for the rows that
        // expect none.
        settle();
        // The lambda refers to seen, a local of this pass; left connected, it would write to a
        // dead list in the next one.
        QObject::disconnect(connection);
        const QList<bool> expected = c.warmups > 0 ? QList<bool>{true, false} : QList<bool>{};
        EXPECT_EQ(seen, expected) << c.name;
        EXPECT_FALSE(state.isPreparing());
    }
}

TEST(BoothSettingsRefresh, TemplateFontsAreCollectedAndPrepared) {
    const RemoteEvent remote = decode(Fixtures::eventDocument());
    // Text elements of the base canvases, in order; the variants and other
    // kinds take no part.
    EXPECT_EQ(BoothSettingsRefresh::templateFontFamilies(remote.templates),
              QStringList({"Playfair Display", "Lexend", "system"}));

    // Replaces the "system" font of this template's second element by an empty name. The collector
    // keeps it, and it keeps repeats as well: listing the first template twice gives its two
    // families twice.
    QJsonObject emptyName = Fixtures::eventDocument().value("templates").toArray()[1].toObject();
    emptyName = JsonEdit::set(emptyName, "elements.1.fontFamily", "");
    const QList<RemoteTemplate> twice{remote.templates[0], RemoteTemplate::fromJson(emptyName), remote.templates[0]};
    EXPECT_EQ(BoothSettingsRefresh::templateFontFamilies(twice),
              QStringList({"Playfair Display", "Lexend", "", "Playfair Display", "Lexend"}));

    // The font library asks a stylesheet host that refuses every family: each
    // family is asked for in both forms, "system" never.
    StylesheetPeer stylesheets;
    // Both settings are in place before apply(), since the font loads that follow it must reach
    // this peer and accept its certificate.
    UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
    UserDefaults::standard().setValue(QStringLiteral("webFontHost"), stylesheets.host());
    ServiceTrust::install();
    // Loads that earlier tests started have ended.
    EXPECT_TRUE(QTest::qWaitFor([] { return FontLibrary::shared().loadingKeys().isEmpty(); }, 10000));
    BoothSettings settings;
    settings.apply(remote);
    // Two web families in two forms, plain and with weights 400 and 700, make four requests.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stylesheets.count(QStringLiteral("/css2")) == 4; }, 10000));
    QStringList forms;
    // Comparing the full list of forms makes a request for "system" or a repeat show. A host is
    // put in front so that the request parses as a complete URL, and the forms are sorted because
    // the order of arrival is not fixed.
    for (const QString& request : std::as_const(stylesheets.requests))
        forms.append(StylesheetPeer::familyForm(QUrl(QStringLiteral("https://h") + request)));
    forms.sort();
    EXPECT_EQ(forms, QStringList({"Lexend", "Lexend:wght@400;700", "Playfair Display",
                                  "Playfair Display:wght@400;700"}));
    // Waits while the peer still exists. The host setting outlives this test and the peer does
    // not, so it is then pointed elsewhere.
    EXPECT_TRUE(QTest::qWaitFor([] { return FontLibrary::shared().loadingKeys().isEmpty(); }, 10000));
    UserDefaults::standard().setValue(QStringLiteral("webFontHost"), StylesheetPeer::closedHost());
}

TEST(BoothSettingsRefresh, OnlyHttpAddressesAreFetched) {
    const struct {
        const char* url;
        bool fetchable;
    } cases[] = {
        {"https://media.example/a.png", true},
        {"http://127.0.0.1:8080/a.png", true},
        {"HTTPS://media.example/a.png", true},
        {"file:///etc/passwd", false},
        {"ftp://media.example/a.png", false},
        {"data:image/png;base64,iVBORw0KGgo=", false},
        {"/relative/a.png", false},
        {"https://", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoothSettingsRefresh::isFetchable(QString::fromLatin1(c.url)), c.fetchable) << c.url;
}

// The prefetch against a real picture host on loopback: the compositor's
// overlay() once per mode, in order; "tpl_ok" stands for an overlay template
// that renders (rendering itself is the compositor's, tested with it).
TEST(BoothSettingsRefresh, OverlayPrefetch) {
    PictureHost host;
    ASSERT_NE(host.port(), 0);
    QStringList asked;
    // Logs each call before answering it. The closure is kept in a named object because a
    // coroutine lambda's captures live in the closure and not in the coroutine frame; a temporary
    // one could be gone when the task resumes.
    const BoothSettingsRefresh::OverlayLoader overlay =
        [&asked](std::optional<QString> id, std::optional<QString> url) -> QCoro::Task<std::optional<QImage>> {
        // An absent value is logged as "-", so an empty id, logged as nothing before the blank,
        // can be told from it.
        asked << id.value_or("-") + " " + url.value_or("-");
        if (id == QStringLiteral("tpl_ok")) {
            QImage frame(2, 2, QImage::Format_ARGB32);
            frame.fill(Qt::blue);
            co_return frame;
        }
        QCoro::Task<std::optional<QImage>> loading = ModeOverlayCompositor::overlay(std::nullopt, url);
        co_return co_await std::move(loading);
    };

    // A frame that renders needs no picture; one that does not falls back to
    // its picture; an empty id renders nothing.
    QCoro::waitFor(BoothSettingsRefresh::prefetchModeOverlays(
        {{"tpl_ok", host.url("/gif.png")}, {"tpl_broken", host.url("/boomerang.png")}, {"", host.url("/video.png")}},
        overlay));
    EXPECT_EQ(asked, QStringList({"tpl_ok " + host.url("/gif.png"), "tpl_broken " + host.url("/boomerang.png"),
                                  " " + host.url("/video.png")}));
    // The template rendered, so its picture was neither requested nor cached.
    EXPECT_EQ(host.hits("/gif.png"), 0);
    EXPECT_FALSE(ModeOverlayCompositor::cachedImage(host.url("/gif.png")));
    EXPECT_EQ(host.hits("/boomerang.png"), 1);
    EXPECT_EQ(host.hits("/video.png"), 1);
    ASSERT_TRUE(ModeOverlayCompositor::cachedImage(host.url("/boomerang.png")));
    // 4x3 is the size the host serves, so the cached picture is the downloaded one.
    EXPECT_EQ(ModeOverlayCompositor::cachedImage(host.url("/boomerang.png"))->size(), QSize(4, 3));

    // Cached pictures are not fetched again; failures and non-pictures leave
    // nothing behind; a local file is never read.
    QTemporaryDir dir;
    // A real, readable PNG, so a missing cache entry later means the address was refused and not
    // that the picture was bad.
    const QString localPath = dir.filePath("overlay.png");
    {
        QFile file(localPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes(Qt::green));
    }
    const QString localUrl = QUrl::fromLocalFile(localPath).toString();
    QCoro::waitFor(BoothSettingsRefresh::prefetchModeOverlays(
        {{std::nullopt, host.url("/boomerang.png")}, {std::nullopt, host.url("/missing.png")},
         {std::nullopt, host.url("/not-a-picture.png")}},
        overlay));
    QCoro::waitFor(BoothSettingsRefresh::prefetchModeOverlays({{std::nullopt, localUrl}}, overlay));
    // Still 1 from the first round: the second found the picture in the cache.
    EXPECT_EQ(host.hits("/boomerang.png"), 1);
    EXPECT_EQ(host.hits("/missing.png"), 1);
    EXPECT_EQ(host.hits("/not-a-picture.png"), 1);
    EXPECT_FALSE(ModeOverlayCompositor::cachedImage(host.url("/missing.png")));
    EXPECT_FALSE(ModeOverlayCompositor::cachedImage(host.url("/not-a-picture.png")));
    EXPECT_FALSE(ModeOverlayCompositor::cachedImage(localUrl));

    // A host that is not listening drops its source and the next goes on.
    QCoro::waitFor(BoothSettingsRefresh::prefetchModeOverlays(
        {{std::nullopt, QStringLiteral("http://127.0.0.1:1/x.png")}, {std::nullopt, host.url("/other.png")}},
        overlay));
    // The loop has to get past the refused connection to reach this picture.
    EXPECT_TRUE(ModeOverlayCompositor::cachedImage(host.url("/other.png")));
}

// A refresh fills the overlay cache from the document's addresses once it has
// returned, in the background.
TEST(BoothSettingsRefresh, RefreshPrefetchesTheDocumentsOverlays) {
    PictureHost host;
    ASSERT_NE(host.port(), 0);
    QJsonObject document = Fixtures::eventDocument();
    // The cache is shared by the process and looked up by address, so the query keeps these
    // entries apart from pictures cached by other tests. The host ignores it when routing.
    document["gifOverlayUrl"] = host.url("/gif.png") + "?refresh";
    document["boomerangOverlayUrl"] = host.url("/boomerang.png") + "?refresh";
    document["videoOverlayUrl"] = host.url("/video.png") + "?refresh";
    // Pictures only: overlay templates would be asked of the service.
    for (const char* key : {"gifOverlayTemplateId", "boomerangOverlayTemplateId", "videoOverlayTemplateId"})
        document.remove(QString::fromLatin1(key));

    BoothSettings settings;
    settings.apply(decode(document));
    // Checked before any event is processed; apply() itself must not wait for a download.
    EXPECT_EQ(host.hits("/gif.png"), 0);
    // Polls the cache and not the hit counts, because a hit is counted before the answer is sent
    // and the picture decoded.
    const auto allCached = [&] {
        return ModeOverlayCompositor::cachedImage(host.url("/gif.png") + "?refresh") &&
               ModeOverlayCompositor::cachedImage(host.url("/boomerang.png") + "?refresh") &&
               ModeOverlayCompositor::cachedImage(host.url("/video.png") + "?refresh");
    };
    EXPECT_TRUE(QTest::qWaitFor(allCached, 10000));
}
