#include "Guest/VirtualAttendantClipModel.h"

#include "Core/WebURL.h"
#include "Service/OfflineAssets.h"

QUrl VirtualAttendantClipModel::playable(const QUrl& url) {
    if (url.isEmpty()) return {};
    const std::optional<QUrl> web = webURL(url.toString(QUrl::FullyEncoded));
    if (!web) return {};
    // A saved copy plays from its file: streamed, each clip would open its
    // own HTTP session, and the GStreamer HTTP source leaves its connection,
    // thread and buffers behind for every player made on the address.
    return OfflineAssets::playableURL(*web);
}

void VirtualAttendantClipModel::start(const QUrl& videoURL, const QUrl& audioURL, bool loop) {
    if (m_started) return;
    m_started = true;
    m_video = playable(videoURL);
    m_audio = playable(audioURL);
    m_loop = loop;
    Q_EMIT started();
}

void VirtualAttendantClipModel::videoEnded() {
    if (!m_started || m_loop || m_video.isEmpty() || m_finished) return;
    m_finished = true;
    Q_EMIT finished();
}
