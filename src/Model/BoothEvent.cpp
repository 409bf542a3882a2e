#include "BoothEvent.h"

#include "Core/Json.h"
#include "Core/UserDefaults.h"
#include "Core/UuidText.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace {

const QString passcodeSetting = QStringLiteral("defaultSettingsPasscode");

QUuid readUuid(const Json::Reader& r, const QString& key) {
    const QString text = r.string(key);
    // QUuid also reads braced text; the stored form is the plain 36 characters.
    const QUuid uuid = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    if (uuid.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        r.fail(key, QStringLiteral("not a UUID"));
    return uuid;
}

// Dates compare by instant, whatever time zone they carry.
bool sameInstant(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || a->toMSecsSinceEpoch() == b->toMSecsSinceEpoch();
}

}  // namespace

BoothEvent BoothEvent::make(const QString& name) {
    BoothEvent event;
    event.id = QUuid::createUuid();
    event.name = name;
    event.settingsPasscode = defaultSettingsPasscode();
    return event;
}

QString BoothEvent::defaultSettingsPasscode() {
    return UserDefaults::standard().string(passcodeSetting).value_or(QStringLiteral("9157"));
}

BoothEvent BoothEvent::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    BoothEvent e;
    e.id = readUuid(r, QStringLiteral("id"));
    e.name = r.string(QStringLiteral("name"));
    e.startTitle = r.string(QStringLiteral("startTitle"));
    e.startSubtitle = r.string(QStringLiteral("startSubtitle"));
    e.captureModes = VocabularyJson::readSet<CaptureMode>(r, QStringLiteral("captureModes"));
    e.greenScreenEnabled = r.boolean(QStringLiteral("greenScreenEnabled"));
    e.virtualAttendantEnabled = r.boolean(QStringLiteral("virtualAttendantEnabled"));
    e.surveyEnabled = r.boolean(QStringLiteral("surveyEnabled"));
    e.printAutomatically = r.boolean(QStringLiteral("printAutomatically"));
    e.printMethod = VocabularyJson::read<PrintMethod>(r, QStringLiteral("printMethod"));
    e.sharingOptions = VocabularyJson::readSet<SharingOption>(r, QStringLiteral("sharingOptions"));
    e.countdownSeconds = r.integer(QStringLiteral("countdownSeconds"));
    e.photoLayout = VocabularyJson::read<PhotoLayoutID>(r, QStringLiteral("photoLayout"));
    e.videoLengthSeconds = r.integer(QStringLiteral("videoLengthSeconds"));
    e.gifFrameCount = r.integer(QStringLiteral("gifFrameCount"));
    e.backgroundStartColorHex = r.string(QStringLiteral("backgroundStartColorHex"));
    e.backgroundEndColorHex = r.string(QStringLiteral("backgroundEndColorHex"));
    e.primaryColorHex = r.string(QStringLiteral("primaryColorHex"));
    e.titleColorHex = r.string(QStringLiteral("titleColorHex"));
    e.titleFont = VocabularyJson::read<BrandFont>(r, QStringLiteral("titleFont"));
    e.subtitleColorHex = r.string(QStringLiteral("subtitleColorHex"));
    e.subtitleFont = VocabularyJson::read<BrandFont>(r, QStringLiteral("subtitleFont"));
    e.showGalleryButton = r.boolean(QStringLiteral("showGalleryButton"));
    e.settingsPasscode = r.string(QStringLiteral("settingsPasscode"));
    e.gallerySlug = r.optString(QStringLiteral("gallerySlug"));
    e.serverID = r.optString(QStringLiteral("serverID"));
    e.serverUpdatedAt = r.optString(QStringLiteral("serverUpdatedAt"));
    e.eventDate = r.optReferenceDate(QStringLiteral("eventDate"));
    e.boothType = r.string(QStringLiteral("boothType"));
    e.needsBoothType = r.optBoolean(QStringLiteral("needsBoothType"));
    e.coverImageUrl = r.optString(QStringLiteral("coverImageUrl"));
    e.mediaCount = r.integer(QStringLiteral("mediaCount"));
    e.notes = r.optString(QStringLiteral("notes"));
    e.externalId = r.optString(QStringLiteral("externalId"));
    e.durationHours = Json::exactInteger(object.value(QStringLiteral("durationHours")));
    e.clientName = r.optString(QStringLiteral("clientName"));
    e.assignedWindowAccessStartAt = r.optString(QStringLiteral("assignedWindowAccessStartAt"));
    e.assignedWindowAccessEndAt = r.optString(QStringLiteral("assignedWindowAccessEndAt"));
    e.supportPhone = r.optString(QStringLiteral("supportPhone"));
    return e;
}

QJsonObject BoothEvent::toJson() const {
    Json::Writer w;
    w.set(QStringLiteral("id"), uuidText(id))
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("startTitle"), startTitle)
        .set(QStringLiteral("startSubtitle"), startSubtitle)
        .set(QStringLiteral("captureModes"), VocabularyJson::writeSet(captureModes))
        .set(QStringLiteral("greenScreenEnabled"), greenScreenEnabled)
        .set(QStringLiteral("virtualAttendantEnabled"), virtualAttendantEnabled)
        .set(QStringLiteral("surveyEnabled"), surveyEnabled)
        .set(QStringLiteral("printAutomatically"), printAutomatically)
        .set(QStringLiteral("printMethod"), rawValue(printMethod))
        .set(QStringLiteral("sharingOptions"), VocabularyJson::writeSet(sharingOptions))
        .set(QStringLiteral("countdownSeconds"), countdownSeconds)
        .set(QStringLiteral("photoLayout"), rawValue(photoLayout))
        .set(QStringLiteral("videoLengthSeconds"), videoLengthSeconds)
        .set(QStringLiteral("gifFrameCount"), gifFrameCount)
        .set(QStringLiteral("backgroundStartColorHex"), backgroundStartColorHex)
        .set(QStringLiteral("backgroundEndColorHex"), backgroundEndColorHex)
        .set(QStringLiteral("primaryColorHex"), primaryColorHex)
        .set(QStringLiteral("titleColorHex"), titleColorHex)
        .set(QStringLiteral("titleFont"), rawValue(titleFont))
        .set(QStringLiteral("subtitleColorHex"), subtitleColorHex)
        .set(QStringLiteral("subtitleFont"), rawValue(subtitleFont))
        .set(QStringLiteral("showGalleryButton"), showGalleryButton)
        .set(QStringLiteral("settingsPasscode"), settingsPasscode)
        .set(QStringLiteral("gallerySlug"), gallerySlug)
        .set(QStringLiteral("serverID"), serverID)
        .set(QStringLiteral("serverUpdatedAt"), serverUpdatedAt)
        .setReferenceDate(QStringLiteral("eventDate"), eventDate)
        .set(QStringLiteral("boothType"), boothType)
        .set(QStringLiteral("needsBoothType"), needsBoothType)
        .set(QStringLiteral("coverImageUrl"), coverImageUrl)
        .set(QStringLiteral("mediaCount"), mediaCount)
        .set(QStringLiteral("notes"), notes)
        .set(QStringLiteral("externalId"), externalId)
        .set(QStringLiteral("durationHours"), durationHours)
        .set(QStringLiteral("clientName"), clientName)
        .set(QStringLiteral("assignedWindowAccessStartAt"), assignedWindowAccessStartAt)
        .set(QStringLiteral("assignedWindowAccessEndAt"), assignedWindowAccessEndAt)
        .set(QStringLiteral("supportPhone"), supportPhone);
    return w.object();
}

QList<BoothEvent> BoothEvent::listFromJson(const QJsonArray& array) {
    QList<BoothEvent> events;
    events.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString where = QStringLiteral("[%1]").arg(i);
        if (!array.at(i).isObject()) throw DecodingError(where, QStringLiteral("expected an object"));
        try {
            events.append(fromJson(array.at(i).toObject()));
        } catch (const DecodingError& error) {
            throw error.within(where);
        }
    }
    return events;
}

QJsonArray BoothEvent::listToJson(const QList<BoothEvent>& events) {
    QJsonArray array;
    for (const BoothEvent& event : events) array.append(event.toJson());
    return array;
}

std::optional<QString> BoothEvent::supportPhoneToday(const QDateTime& now) const {
    if (!supportPhone) return std::nullopt;
    const QString trimmed = supportPhone->trimmed();
    if (trimmed.isEmpty() || !eventDate) return std::nullopt;
    if (eventDate->toLocalTime().date() != now.toLocalTime().date()) return std::nullopt;
    return trimmed;
}

bool BoothEvent::operator==(const BoothEvent& o) const {
    return id == o.id && name == o.name && startTitle == o.startTitle &&
           startSubtitle == o.startSubtitle && captureModes == o.captureModes &&
           greenScreenEnabled == o.greenScreenEnabled &&
           virtualAttendantEnabled == o.virtualAttendantEnabled &&
           surveyEnabled == o.surveyEnabled && printAutomatically == o.printAutomatically &&
           printMethod == o.printMethod && sharingOptions == o.sharingOptions &&
           countdownSeconds == o.countdownSeconds && photoLayout == o.photoLayout &&
           videoLengthSeconds == o.videoLengthSeconds && gifFrameCount == o.gifFrameCount &&
           backgroundStartColorHex == o.backgroundStartColorHex &&
           backgroundEndColorHex == o.backgroundEndColorHex &&
           primaryColorHex == o.primaryColorHex && titleColorHex == o.titleColorHex &&
           titleFont == o.titleFont && subtitleColorHex == o.subtitleColorHex &&
           subtitleFont == o.subtitleFont && showGalleryButton == o.showGalleryButton &&
           settingsPasscode == o.settingsPasscode && gallerySlug == o.gallerySlug &&
           serverID == o.serverID && serverUpdatedAt == o.serverUpdatedAt &&
           sameInstant(eventDate, o.eventDate) && boothType == o.boothType &&
           needsBoothType == o.needsBoothType && coverImageUrl == o.coverImageUrl &&
           mediaCount == o.mediaCount && notes == o.notes && externalId == o.externalId &&
           durationHours == o.durationHours && clientName == o.clientName &&
           assignedWindowAccessStartAt == o.assignedWindowAccessStartAt &&
           assignedWindowAccessEndAt == o.assignedWindowAccessEndAt &&
           supportPhone == o.supportPhone;
}

namespace {

template <typename T>
void mix(QtPrivate::QHashCombine& combine, size_t& seed, const T& value) {
    seed = combine(seed, value);
}

template <typename T>
void mixOptional(QtPrivate::QHashCombine& combine, size_t& seed, const std::optional<T>& value) {
    seed = combine(seed, value.has_value());
    if (value) seed = combine(seed, *value);
}

template <typename E>
size_t setHash(const QSet<E>& values) {
    // Order-independent, so equal sets hash equally.
    size_t bits = 0;
    for (E value : values) bits |= size_t(1) << int(value);
    return bits;
}

}  // namespace

size_t qHash(const BoothEvent& e, size_t seed) {
    QtPrivate::QHashCombine combine;
    mix(combine, seed, e.id);
    mix(combine, seed, e.name);
    mix(combine, seed, e.startTitle);
    mix(combine, seed, e.startSubtitle);
    mix(combine, seed, setHash(e.captureModes));
    mix(combine, seed, e.greenScreenEnabled);
    mix(combine, seed, e.virtualAttendantEnabled);
    mix(combine, seed, e.surveyEnabled);
    mix(combine, seed, e.printAutomatically);
    mix(combine, seed, int(e.printMethod));
    mix(combine, seed, setHash(e.sharingOptions));
    mix(combine, seed, e.countdownSeconds);
    mix(combine, seed, int(e.photoLayout));
    mix(combine, seed, e.videoLengthSeconds);
    mix(combine, seed, e.gifFrameCount);
    mix(combine, seed, e.backgroundStartColorHex);
    mix(combine, seed, e.backgroundEndColorHex);
    mix(combine, seed, e.primaryColorHex);
    mix(combine, seed, e.titleColorHex);
    mix(combine, seed, int(e.titleFont));
    mix(combine, seed, e.subtitleColorHex);
    mix(combine, seed, int(e.subtitleFont));
    mix(combine, seed, e.showGalleryButton);
    mix(combine, seed, e.settingsPasscode);
    mixOptional(combine, seed, e.gallerySlug);
    mixOptional(combine, seed, e.serverID);
    mixOptional(combine, seed, e.serverUpdatedAt);
    mix(combine, seed, e.eventDate.has_value());
    if (e.eventDate) mix(combine, seed, e.eventDate->toMSecsSinceEpoch());
    mix(combine, seed, e.boothType);
    mixOptional(combine, seed, e.needsBoothType);
    mixOptional(combine, seed, e.coverImageUrl);
    mix(combine, seed, e.mediaCount);
    mixOptional(combine, seed, e.notes);
    mixOptional(combine, seed, e.externalId);
    mixOptional(combine, seed, e.durationHours);
    mixOptional(combine, seed, e.clientName);
    mixOptional(combine, seed, e.assignedWindowAccessStartAt);
    mixOptional(combine, seed, e.assignedWindowAccessEndAt);
    mixOptional(combine, seed, e.supportPhone);
    return seed;
}
