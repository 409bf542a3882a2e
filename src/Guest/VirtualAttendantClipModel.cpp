#include "Guest/VirtualAttendantClipModel.h"

#include "Core/WebURL.h"

QUrl VirtualAttendantClipModel::playable(const QUrl& url) {
    if (url.isEmpty()) return {};
    return webURL(url.toString(QUrl::FullyEncoded)).value_or(QUrl());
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
