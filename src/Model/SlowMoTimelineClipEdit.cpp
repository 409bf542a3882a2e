#include "SlowMoTimelineClipEdit.h"

#include "Core/Json.h"
#include "Model/SettingsBodyFields.h"

SlowMoTimelineClipEdit SlowMoTimelineClipEdit::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return SlowMoTimelineClipEdit(r.number(QStringLiteral("durationSeconds")), r.number(QStringLiteral("speed")));
}

QJsonObject SlowMoTimelineClipEdit::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("durationSeconds"), SettingsFieldValue::finite(durationSeconds))
        .set(QStringLiteral("speed"), SettingsFieldValue::finite(speed))
        .object();
}
