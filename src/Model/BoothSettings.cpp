#include "BoothSettings.h"

#include "Core/Json.h"
#include "Core/ServiceOrigin.h"
#include "Model/BoothSettingsRefresh.h"

#include <cmath>
#include <algorithm>
#include <charconv>

BoothSettings::BoothSettings(QObject* parent) : QObject(parent) {}

BoothSettings::BoothSettings(const BoothEvent& event, QObject* parent) : QObject(parent) {
    setEventTitle(event.startTitle);
    setEventSubtitle(event.startSubtitle);
    setCountdownSeconds(event.countdownSeconds);
    setPhotoLayout(event.photoLayout);
    setVideoLengthSeconds(event.videoLengthSeconds);
    setGifFrameCount(event.gifFrameCount);
    setPrintAutomatically(event.printAutomatically);
    setCaptureModes(event.captureModes);
    setSharingOptions(event.sharingOptions);
    setBackgroundStartColorHex(event.backgroundStartColorHex);
    setBackgroundEndColorHex(event.backgroundEndColorHex);
    setPrimaryColorHex(event.primaryColorHex);
    setTitleColorHex(event.titleColorHex);
    setTitleFont(event.titleFont);
    setSubtitleColorHex(event.subtitleColorHex);
    setSubtitleFont(event.subtitleFont);
    setShowGalleryButton(event.showGalleryButton);
    setSettingsPasscode(event.settingsPasscode);
    setGallerySlug(event.gallerySlug);
    setEventServerID(event.serverID);
    setEventUpdatedAt(event.serverUpdatedAt);
    setEventDate(event.eventDate);
    setEventName(event.name);
    const auto parse = [](const std::optional<QString>& text) -> std::optional<QDateTime> {
        return text ? Json::parseIsoDate(*text) : std::nullopt;
    };
    setAssignedWindowStart(parse(event.assignedWindowAccessStartAt));
    setAssignedWindowEnd(parse(event.assignedWindowAccessEndAt));
}

BoothSettings::~BoothSettings() = default;

void BoothSettings::setEventDate(const std::optional<QDateTime>& value) {
    m_eventDate = value;
    Q_EMIT eventDateChanged();
    if (BoothSettingsRefresh::hooks().eventDate) BoothSettingsRefresh::hooks().eventDate(m_eventDate);
}

void BoothSettings::setEventName(const QString& value) {
    m_eventName = value;
    Q_EMIT eventNameChanged();
    if (BoothSettingsRefresh::hooks().eventName) BoothSettingsRefresh::hooks().eventName(m_eventName);
}

QUrl BoothSettings::galleryURL() const {
    if (!m_gallerySlug) return {};
    // The slug is one path segment: "/", "?" and "#" are escaped, and the dot
    // segments, which would climb out of "/gallery/", give no address.
    const QString& slug = *m_gallerySlug;
    if (slug == QLatin1String(".") || slug == QLatin1String("..")) return {};
    QUrl url = apiBaseURL();
    if (!url.isValid()) return {};
    url.setPath(QStringLiteral("/gallery/") + QString::fromLatin1(QUrl::toPercentEncoding(slug)),
                QUrl::TolerantMode);
    return url.isValid() ? url : QUrl();
}

bool BoothSettings::aiAvailable() const { return !m_remoteAiPrompts.isEmpty(); }

QString BoothSettings::defaultDisclaimerBody(const QString& boothType) {
    if (boothType == QLatin1String("360")) {
        return QStringLiteral(
            "By using this 360 booth, you agree to let us capture, use, and share your videos "
            "from this event.");
    }
    return QStringLiteral(
        "By using this photo booth, you agree to let us capture, use, and share your photos, "
        "videos, GIFs, and boomerangs from this event.");
}

double BoothSettings::startTitleFontSizeValue(const QString& text) {
    if (text == QLatin1String("auto") || text.isEmpty()) return defaultStartTitlePointSize;
    // The whole text must be a number: no blanks before or after it.
    if (text.front().isSpace() || text.back().isSpace()) return defaultStartTitlePointSize;
    // Read independently of the process's locale.
    QByteArray bytes = text.toUtf8();
    if (bytes.startsWith('+')) bytes.remove(0, 1);
    double n = 0;
    const char* last = bytes.constData() + bytes.size();
    const auto [end, error] = std::from_chars(bytes.constData(), last, n);
    if (error != std::errc() || end != last) return defaultStartTitlePointSize;
    const double size = n / 10.0 * defaultStartTitlePointSize;
    if (!std::isfinite(size) || size <= 0) return defaultStartTitlePointSize;
    return std::min(size, maxStartTitlePointSize);
}
