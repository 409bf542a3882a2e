/*
 * Checks the settings object of a booth against a JSON fixture of defaults, then its setters, its
 * derived values and its construction from a stored event. Fields are found through Qt's
 * meta-object system: fieldNames lists them, asJson turns each value into JSON by its type, and
 * expectDefaults compares the result with the fixture in both directions. UserDefaults and the
 * compositor's statics outlive a single test, so the tests that set a UserDefaults key remove it
 * again, and a name or date passed to a setter stays in the compositor until another write
 * replaces it.
 */
#include "Core/Json.h"
#include "Core/UserDefaults.h"
#include "Media/TemplateCompositor.h"
#include "Model/BoothSettings.h"
#include "TestEnvironment.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Reads a property's value as JSON, so that one fixture can state every
// default. A type without a converter here fails the test.
QJsonValue asJson(const QVariant& value) {
    // Built once, on the first call, by a lambda that is run on the spot. The key is the meta-type
    // id of the exact C++ type, so a type, its list and its optional are three separate entries.
    static const QHash<int, std::function<QJsonValue(const QVariant&)>> converters = [] {
        QHash<int, std::function<QJsonValue(const QVariant&)>> c;
        // T can't be deduced through std::function from a bare lambda, which is why each call
        // below spells it out with operator().
        auto add = [&c]<typename T>(std::function<QJsonValue(const T&)> f) {
            // The wrapper copies f because the parameter dies when add returns, while the table
            // lives until the program ends.
            c.insert(QMetaType::fromType<T>().id(),
                     [f](const QVariant& v) { return f(v.value<T>()); });
        };
        add.operator()<QString>([](const QString& v) { return QJsonValue(v); });
        add.operator()<bool>([](const bool& v) { return QJsonValue(v); });
        add.operator()<qint64>([](const qint64& v) { return QJsonValue(v); });
        add.operator()<double>([](const double& v) { return QJsonValue(v); });
        // An empty optional becomes null, so the fixture can tell an absent string from an empty
        // one, which stays "".
        add.operator()<std::optional<QString>>([](const std::optional<QString>& v) {
            return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
        });
        add.operator()<std::optional<qint64>>([](const std::optional<qint64>& v) {
            return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
        });
        add.operator()<std::optional<QDateTime>>([](const std::optional<QDateTime>& v) {
            return v ? QJsonValue(Json::isoString(*v)) : QJsonValue(QJsonValue::Null);
        });
        add.operator()<QSet<CaptureMode>>([](const QSet<CaptureMode>& v) {
            return QJsonValue(VocabularyJson::writeSet(v));
        });
        add.operator()<QSet<SharingOption>>([](const QSet<SharingOption>& v) {
            return QJsonValue(VocabularyJson::writeSet(v));
        });
        // Enum fields are compared by their raw value, so the fixture holds the raw value and not
        // the enumerator's name.
        add.operator()<PhotoLayoutID>([](const PhotoLayoutID& v) { return QJsonValue(rawValue(v)); });
        add.operator()<BrandFont>([](const BrandFont& v) { return QJsonValue(rawValue(v)); });
        // Records the service only sends have no encoder: each element shows
        // as an empty object, enough to compare lists of defaults.
        auto toJson = []<typename R>(const R& record) {
            // Chosen at compile time for each record type. Two records without an encoder give
            // [{}, {}], so a wrong count in such a list is noticed but a wrong value inside a
            // record is not.
            if constexpr (requires { record.toJson(); })
                return record.toJson();
            else
                return QJsonObject();
        };
        // One call registers both shapes a record can take in a property, a list and an optional.
        // Add a record type to the calls below when a new property uses it.
        auto addList = [&add, toJson]<typename R>() {
            // toJson is captured by value, since the stored converter is still called after this
            // initialiser and its locals are gone.
            add.template operator()<QList<R>>([toJson](const QList<R>& v) {
                QJsonArray array;
                for (const R& record : v) array.append(toJson(record));
                return QJsonValue(array);
            });
            add.template operator()<std::optional<R>>([toJson](const std::optional<R>& v) {
                return v ? QJsonValue(toJson(*v)) : QJsonValue(QJsonValue::Null);
            });
        };
        addList.operator()<RemoteTemplate>();
        addList.operator()<RemoteStickerSetData>();
        addList.operator()<RemoteAttractScreen>();
        addList.operator()<RemoteSlowMoTimelineClip>();
        addList.operator()<RemoteSurveyField>();
        addList.operator()<SharingSurveyQuestion>();
        addList.operator()<RemoteFilter>();
        addList.operator()<RemoteAiPrompt>();
        addList.operator()<RemoteVaClip>();
        // The map's key becomes the JSON member name, and the value type must have a toJson of its
        // own. Iteration order doesn't matter, as JSON objects compare by key.
        auto addMap = [&add]<typename M>() {
            add.template operator()<M>([](const M& v) {
                QJsonObject o;
                for (auto it = v.begin(); it != v.end(); ++it) o.insert(it.key(), it.value().toJson());
                return QJsonValue(o);
            });
        };
        addMap.operator()<ButtonPositionMap>();
        addMap.operator()<CaptureButtonCustomizationMap>();
        return c;
    }();
    // No conversion is tried here: an int property, for instance, would not reach the qint64
    // converter.
    const auto it = converters.find(value.metaType().id());
    // The failure is recorded explicitly because Undefined alone could pass unnoticed: a key
    // absent from the fixture also reads as Undefined, and the two would compare equal.
    if (it == converters.end()) {
        ADD_FAILURE() << "no converter for " << value.metaType().name();
        return QJsonValue(QJsonValue::Undefined);
    }
    return (*it)(value);
}

// The stored fields of the object: every property but the computed ones.
QStringList fieldNames(const QObject& object) {
    QStringList names;
    const QMetaObject* meta = object.metaObject();
    // Property indexes run from the base class down, in declaration order. Starting at QObject's
    // own count leaves out objectName.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // A property declared with neither a setter nor a member to write to is taken as computed
        // and dropped here.
        if (property.isWritable()) names.append(QString::fromLatin1(property.name()));
    }
    return names;
}

QJsonObject defaultsFixture() {
    return Json::parseObject(TestEnvironment::readFixture("booth-settings-defaults.json"));
}

// Compares every field with the fixture, except those named in `skip`.
void expectDefaults(const BoothSettings& settings, const QStringList& skip = {}) {
    const QJsonObject expected = defaultsFixture();
    const QStringList names = fieldNames(settings);
    // The fixed count also catches a field added to or removed from both the class and the
    // fixture. Whoever does that must change this number too; an empty fixture fails on the next
    // line.
    EXPECT_EQ(names.size(), 199);
    EXPECT_EQ(names.size(), expected.size());
    for (const QString& name : names) {
        // Skipping affects only the value. The name still counts in the sizes above and in the
        // reverse check below, so the event test, with its 25 skipped names, still compares the
        // other 174 values.
        if (skip.contains(name)) continue;
        EXPECT_TRUE(expected.contains(name)) << "field not in the fixture: " << name.toStdString();
        // The value is read by name through the meta-object, so the property's declared getter is
        // what gets tested.
        EXPECT_EQ(asJson(settings.property(name.toLatin1().constData())), expected.value(name))
            << name.toStdString();
    }
    // The opposite direction: a fixture key that no longer matches a property, for example after a
    // rename.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_TRUE(names.contains(it.key())) << "missing field " << it.key().toStdString();
}

}  // namespace

TEST(BoothSettings, NewObjectHoldsEveryDefault) {
    BoothSettings settings;
    expectDefaults(settings);
    // These two are derived from other fields, so the fixture doesn't cover them.
    EXPECT_FALSE(settings.galleryURL().isValid());
    EXPECT_FALSE(settings.aiAvailable());
    // Declaration order is the tables' order: first, last and a few between.
    const QStringList names = fieldNames(settings);
    // The fixture is compared by name and can't notice a change of order. The indexes count from
    // zero over the writable properties, so a field inserted ahead of one shifts it.
    EXPECT_EQ(names.first(), QStringLiteral("boothType"));
    EXPECT_EQ(names.at(54), QStringLiteral("slowMoIntroVideoUrl"));
    EXPECT_EQ(names.at(124), QStringLiteral("captureButtonCustomizations"));
    EXPECT_EQ(names.last(), QStringLiteral("printVerticalOffset"));
}

TEST(BoothSettings, DefaultPasscodeFollowsTheSetting) {
    // The key is read while an object is constructed, hence a fresh temporary for each
    // expectation. Leaving the key set would change the default passcode seen by later tests.
    UserDefaults::standard().setValue("defaultSettingsPasscode", "8080");
    EXPECT_EQ(BoothSettings().settingsPasscode(), QStringLiteral("8080"));
    UserDefaults::standard().remove("defaultSettingsPasscode");
    EXPECT_EQ(BoothSettings().settingsPasscode(), QStringLiteral("9157"));
}

TEST(BoothSettings, EveryWriteNotifiesEvenWhenUnchanged) {
    BoothSettings settings;
    QSignalSpy modes(&settings, &BoothSettings::captureModesChanged);
    QSignalSpy title(&settings, &BoothSettings::eventTitleChanged);
    // The same value is written back through the direct setter, then through the property system.
    // The title is written twice, once unchanged and once changed, so its spy must count 2.
    settings.setCaptureModes(settings.captureModes());
    settings.setProperty("eventTitle", settings.eventTitle());
    settings.setProperty("eventTitle", QStringLiteral("Gala"));
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(title.count(), 2);
    EXPECT_EQ(settings.eventTitle(), QStringLiteral("Gala"));
}

TEST(BoothSettings, EventNameAndDateFeedTheCompositor) {
    BoothSettings settings;
    settings.setEventName(QStringLiteral("Summer Gala"));
    const QDateTime date(QDate(2026, 7, 4), QTime(18, 0), Qt::UTC);
    // The variant holds the optional type itself, which is the property's type, so no conversion
    // has to succeed for the write to arrive.
    settings.setProperty("eventDate", QVariant::fromValue(std::optional<QDateTime>(date)));
    EXPECT_EQ(TemplateCompositor::eventName(), QStringLiteral("Summer Gala"));
    EXPECT_EQ(TemplateCompositor::eventDate(), date);

    // A new object leaves the statics alone.
    BoothSettings other;
    // Only default construction is neutral here; building from a stored event does publish its
    // name and date, as a later test expects.
    EXPECT_EQ(TemplateCompositor::eventName(), QStringLiteral("Summer Gala"));
    EXPECT_EQ(TemplateCompositor::eventDate(), date);

    // The statics belong to no particular object: a write through this second one replaces what
    // the first one set. Clearing both also leaves them empty for the tests that follow.
    other.setEventDate(std::nullopt);
    EXPECT_FALSE(TemplateCompositor::eventDate().has_value());
    other.setEventName(QString());
    EXPECT_EQ(TemplateCompositor::eventName(), QString());
}

TEST(BoothSettings, GalleryAddressFromTheServiceOrigin) {
    UserDefaults::standard().setValue("serviceOrigin", "http://127.0.0.1:8123");
    BoothSettings settings;
    // An absent slug gives no address, while an empty one gives the gallery root with its trailing
    // slash. In the mixed slug, "/", "?" and "#" are escaped; ".." has nothing to escape and would
    // climb out of /gallery/ as a dot segment, so no address is expected.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, QString()},
        {QStringLiteral(""), QStringLiteral("http://127.0.0.1:8123/gallery/")},
        {QStringLiteral("gala-2026"), QStringLiteral("http://127.0.0.1:8123/gallery/gala-2026")},
        // A slug stays one path segment.
        {QStringLiteral("a/../b?c#d"), QStringLiteral("http://127.0.0.1:8123/gallery/a%2F..%2Fb%3Fc%23d")},
        {QStringLiteral(".."), QString()},
    };
    for (const auto& [slug, expected] : cases) {
        settings.setGallerySlug(slug);
        // The fully encoded form is needed to make escapes such as %2F visible in the comparison.
        EXPECT_EQ(settings.galleryURL().toString(QUrl::FullyEncoded).toStdString(), expected.toStdString())
            << slug.value_or("absent").toStdString();
    }
    // The same object now yields the built-in origin, so the origin must not be cached at
    // construction.
    UserDefaults::standard().remove("serviceOrigin");
    settings.setGallerySlug(QStringLiteral("x"));
    EXPECT_EQ(settings.galleryURL(), QUrl("https://app.vorquillane.com/gallery/x"));
}

TEST(BoothSettings, AiAvailableFollowsTheStyles) {
    BoothSettings settings;
    QSignalSpy spy(&settings, &BoothSettings::remoteAiPromptsChanged);
    RemoteAiPrompt style;
    style.id = QStringLiteral("s1");
    settings.setRemoteAiPrompts({style});
    EXPECT_TRUE(settings.aiAvailable());
    // An undeclared property would read as an invalid variant, hence false, so this also proves
    // the name is registered.
    EXPECT_TRUE(settings.property("aiAvailable").toBool());
    // Writing another list must neither change the availability nor fire the prompts signal: the
    // spy ends at 2, for the two prompt writes alone.
    settings.setRemoteFilters({});
    EXPECT_TRUE(settings.aiAvailable());
    settings.setRemoteAiPrompts({});
    EXPECT_FALSE(settings.aiAvailable());
    EXPECT_EQ(spy.count(), 2);
}

TEST(BoothSettings, BuiltFromAStoredEvent) {
    BoothEvent event = BoothEvent::make(QStringLiteral("Launch Party"));
    event.startTitle = QStringLiteral("Hello");
    event.startSubtitle = QStringLiteral("Touch to begin");
    event.countdownSeconds = 7;
    event.photoLayout = PhotoLayoutID::grid2x2;
    event.videoLengthSeconds = 15;
    event.gifFrameCount = 6;
    event.printAutomatically = true;
    // An explicitly empty set must arrive empty, not be replaced by the default modes.
    event.captureModes = {};
    event.sharingOptions = {SharingOption::sms};
    // Colour texts are copied without validation, so even an unusable one has to come through
    // unchanged.
    event.backgroundStartColorHex = QStringLiteral("not a colour");
    event.backgroundEndColorHex = QStringLiteral("#010101");
    event.primaryColorHex = QStringLiteral("#020202");
    event.titleColorHex = QStringLiteral("#030303");
    event.titleFont = BrandFont::serif;
    event.subtitleColorHex = QStringLiteral("#040404");
    event.subtitleFont = BrandFont::monospaced;
    event.showGalleryButton = false;
    event.settingsPasscode = QStringLiteral("1111");
    event.gallerySlug = QStringLiteral("launch");
    event.serverID = QStringLiteral("evt_9");
    event.serverUpdatedAt = QStringLiteral("2026-01-01T00:00:00Z");
    event.eventDate = QDateTime(QDate(2026, 3, 3), QTime(20, 0), Qt::UTC);
    event.assignedWindowAccessStartAt = QStringLiteral("2026-03-03T18:00:00.500Z");
    event.assignedWindowAccessEndAt = QStringLiteral("2026-03-04T02:00:00+01:00");
    // Read nowhere: they must leave the defaults alone.
    event.boothType = QStringLiteral("360");
    event.virtualAttendantEnabled = true;
    event.surveyEnabled = true;

    BoothSettings settings(event);
    // Names differ between the two types: startTitle and startSubtitle become eventTitle and
    // eventSubtitle, while the event's own name becomes eventName.
    EXPECT_EQ(settings.eventTitle(), QStringLiteral("Hello"));
    EXPECT_EQ(settings.eventSubtitle(), QStringLiteral("Touch to begin"));
    EXPECT_EQ(settings.countdownSeconds(), 7);
    EXPECT_EQ(settings.photoLayout(), PhotoLayoutID::grid2x2);
    EXPECT_EQ(settings.videoLengthSeconds(), 15);
    EXPECT_EQ(settings.gifFrameCount(), 6);
    EXPECT_TRUE(settings.printAutomatically());
    EXPECT_TRUE(settings.captureModes().isEmpty());
    EXPECT_EQ(settings.sharingOptions(), QSet<SharingOption>{SharingOption::sms});
    EXPECT_EQ(settings.backgroundStartColorHex(), QStringLiteral("not a colour"));
    EXPECT_EQ(settings.backgroundEndColorHex(), QStringLiteral("#010101"));
    EXPECT_EQ(settings.primaryColorHex(), QStringLiteral("#020202"));
    EXPECT_EQ(settings.titleColorHex(), QStringLiteral("#030303"));
    EXPECT_EQ(settings.titleFont(), BrandFont::serif);
    EXPECT_EQ(settings.subtitleColorHex(), QStringLiteral("#040404"));
    EXPECT_EQ(settings.subtitleFont(), BrandFont::monospaced);
    EXPECT_FALSE(settings.showGalleryButton());
    EXPECT_EQ(settings.settingsPasscode(), QStringLiteral("1111"));
    EXPECT_EQ(settings.gallerySlug(), QStringLiteral("launch"));
    EXPECT_EQ(settings.eventServerID(), QStringLiteral("evt_9"));
    EXPECT_EQ(settings.eventUpdatedAt(), QStringLiteral("2026-01-01T00:00:00Z"));
    EXPECT_EQ(settings.eventDate(), event.eventDate);
    EXPECT_EQ(settings.eventName(), QStringLiteral("Launch Party"));
    // The half second in the text must survive parsing.
    EXPECT_EQ(settings.assignedWindowStart(),
              QDateTime(QDate(2026, 3, 3), QTime(18, 0, 0, 500), Qt::UTC));
    // The offset is applied: 02:00 at +01:00 is 01:00 UTC.
    EXPECT_EQ(settings.assignedWindowEnd(),
              QDateTime(QDate(2026, 3, 4), QTime(1, 0), Qt::UTC));
    EXPECT_EQ(TemplateCompositor::eventName(), QStringLiteral("Launch Party"));
    EXPECT_EQ(TemplateCompositor::eventDate(), event.eventDate);

    // Every other field keeps its default, the booth type among them.
    expectDefaults(settings, {"eventTitle", "eventSubtitle", "countdownSeconds", "photoLayout",
                              "videoLengthSeconds", "gifFrameCount", "printAutomatically",
                              "captureModes", "sharingOptions", "backgroundStartColorHex",
                              "backgroundEndColorHex", "primaryColorHex", "titleColorHex",
                              "titleFont", "subtitleColorHex", "subtitleFont",
                              "showGalleryButton", "settingsPasscode", "gallerySlug",
                              "eventServerID", "eventUpdatedAt", "eventDate", "eventName",
                              "assignedWindowStart", "assignedWindowEnd"});
}

TEST(BoothSettings, AssignedWindowTextsThatDoNotParseGiveNoDate) {
    BoothEvent event = BoothEvent::make(QStringLiteral("e"));
    event.assignedWindowAccessStartAt = QStringLiteral("tomorrow at six");
    event.assignedWindowAccessEndAt = QStringLiteral("2026-03-04T02:00:00Z");
    BoothSettings settings(event);
    // The two ends are parsed independently, so a bad start doesn't discard a good end.
    EXPECT_FALSE(settings.assignedWindowStart().has_value());
    EXPECT_TRUE(settings.assignedWindowEnd().has_value());

    // An event with no window texts gives the same result as one with unreadable texts; the
    // settings don't tell the two apart.
    BoothSettings none(BoothEvent::make(QStringLiteral("e")));
    EXPECT_FALSE(none.assignedWindowStart().has_value());
    EXPECT_FALSE(none.assignedWindowEnd().has_value());
    EXPECT_FALSE(none.eventServerID().has_value());
}

TEST(BoothSettings, DefaultDisclaimerBody) {
    const QString booth360 = QStringLiteral(
        "By using this 360 booth, you agree to let us capture, use, and share your videos from "
        "this event.");
    const QString photoBooth = QStringLiteral(
        "By using this photo booth, you agree to let us capture, use, and share your photos, "
        "videos, GIFs, and boomerangs from this event.");
    // The type must match exactly: "360 " with a trailing space, like an empty type, gets the
    // photo booth text below.
    EXPECT_EQ(BoothSettings::defaultDisclaimerBody("360"), booth360);
    for (const char* type : {"iPad", "DSLR", "Mirror", "Virtual", "360 ", ""})
        EXPECT_EQ(BoothSettings::defaultDisclaimerBody(QString::fromUtf8(type)), photoBooth) << type;
}

TEST(BoothSettings, StartTitlePointSize) {
    // The text is a size on a scale where 10 equals the auto size of 62 points, so one unit is 6.2
    // points: 15 gives 93 and 2.5 gives 15.5. The ceiling is 248, reached at 40. 1e300 is still
    // finite and is capped, whereas 1e400 overflows a double and falls back to 62.
    const std::pair<const char*, double> cases[] = {
        {"auto", 62}, {"10", 62}, {"15", 93}, {"12", 74.4}, {"8", 49.6}, {"+15", 93},
        {"2.5", 15.5},
        // Not a number: the auto size.
        {"", 62}, {" 12", 62}, {"12 ", 62}, {"12pt", 62}, {"Auto", 62}, {"1,5", 62},
        // Not a finite positive number: the auto size too.
        {"0", 62}, {"-5", 62}, {"nan", 62}, {"inf", 62}, {"-inf", 62}, {"1e400", 62},
        // Huge values stop at the largest size a booth screen can show.
        {"40", 248}, {"1000", 248}, {"1e300", 248},
    };
    // Products such as 12 times 6.2 may be off in the last bits, so the comparison allows a few
    // units of rounding.
    for (const auto& [text, points] : cases)
        EXPECT_DOUBLE_EQ(BoothSettings::startTitleFontSizeValue(QString::fromUtf8(text)), points) << text;
}
