/*
 * Holds the inputs of a library thumbnail and derives its box, layers and addresses from them on
 * every read. Since no derived value is cached, the one thumbChanged signal is enough to refresh
 * them all. Addresses are stored as given and filtered through loadable() only when read.
 */
#include "UI/LibraryThumbModel.h"

#include "Core/WebURL.h"
#include "Model/LibraryLayoutText.h"
#include "Core/ServiceOrigin.h"

#include <algorithm>
#include <cmath>

LibraryThumbModel::LibraryThumbModel(QObject* parent) : QObject(parent) {}

double LibraryThumbModel::ratio(const RemoteTemplate& design, bool strip) {
    // Integer division drops the odd pixel: a strip page 1201 wide counts as 600. The floors of 1
    // below keep a zero or negative size from giving a zero, negative or infinite ratio.
    const qint64 cw = strip ? design.width / 2 : design.width;
    return std::max(double(cw), 1.0) / std::max(double(design.height), 1.0);
}

QSizeF LibraryThumbModel::fit(double ratio, QSizeF space) {
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!std::isfinite(ratio) || ratio <= 0 || !(space.width() > 0) || !(space.height() > 0) ||
        !std::isfinite(space.width()) || !std::isfinite(space.height()))
        return {0, 0};
    // A ratio wider than the space is bound by its width, any other by its height: in 100 × 100,
    // ratio 2 gives 100 × 50 and ratio 0.5 gives 50 × 100.
    if (ratio > space.width() / space.height()) return {space.width(), space.width() / ratio};
    return {space.height() * ratio, space.height()};
}

QUrl LibraryThumbModel::loadable(const QUrl& url) {
    if (url.isEmpty()) return {};
    return webURL(url.toString(QUrl::FullyEncoded)).value_or(QUrl());
}

void LibraryThumbModel::setTemplateValue(const QVariant& value) {
    // A value that holds no template, such as undefined from QML, resets to a default one.
    setTemplate(value.canConvert<RemoteTemplate>() ? value.value<RemoteTemplate>() : RemoteTemplate());
}

void LibraryThumbModel::setTemplate(const RemoteTemplate& design) {
    m_template = design;
    // Emitted even for an equal template, unlike the setters that go through assign().
    Q_EMIT thumbChanged();
}

void LibraryThumbModel::setStrip(bool strip) { assign(m_strip, strip); }
void LibraryThumbModel::setOverPhoto(bool overPhoto) { assign(m_overPhoto, overPhoto); }
void LibraryThumbModel::setVideoURL(const QUrl& url) { assign(m_videoURL, url); }
void LibraryThumbModel::setPlaying(bool playing) { assign(m_playing, playing); }
void LibraryThumbModel::setPosterVideo(const QUrl& url) { assign(m_posterVideo, url); }
void LibraryThumbModel::setPosterImage(const QUrl& url) { assign(m_posterImage, url); }
void LibraryThumbModel::setSpace(QSizeF space) { assign(m_space, space); }

QUrl LibraryThumbModel::demoPhotoSource() const {
    if (!m_overPhoto) return {};
    return LibraryLayoutText::demoPhoto().value_or(QUrl());
}

QString LibraryThumbModel::designLayer() const {
    // A poster stands for the design even when it fails to load: its black
    // fill stays. One that is not http(s) counts as absent.
    if (!loadable(m_posterVideo).isEmpty()) return QStringLiteral("posterVideo");
    if (!loadable(m_posterImage).isEmpty()) return QStringLiteral("posterImage");
    return QStringLiteral("template");
}

// The template thumbnail's four demo photographs.
QStringList LibraryThumbModel::previewImageUrls() const {
    const QString origin = serviceOrigin().toString();
    QStringList urls;
    for (int number = 1; number <= 4; ++number) urls.append(origin + QStringLiteral("/demo-photos/%1.jpg").arg(number));
    return urls;
}
