#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What the digital host's clip view plays, decided once when the view is
// made (`start`); a later change of the view's addresses takes effect only in
// a new view.
//
// - No playable address (both absent, or neither http nor https): nothing is
//   made or drawn, and `finished` never comes.
// - An address with a saved offline copy plays from that file; one without
//   plays from the address, and a copy is fetched for the next view.
// - A separate audio address: its own player plays it once, from the start;
//   the video is then muted (the track replaces the video's own sound).
// - A video address: shown to fill the view, cut at the edges. Looping, it
//   repeats without end; played once, its end sends `finished` once. The
//   audio track's end is never reported, and an audio-only clip never
//   finishes.
//
// GUI thread only.
class VirtualAttendantClipModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool playsVideo READ playsVideo NOTIFY started)
    Q_PROPERTY(bool playsAudio READ playsAudio NOTIFY started)
    Q_PROPERTY(QUrl videoSource READ videoSource NOTIFY started)
    Q_PROPERTY(QUrl audioSource READ audioSource NOTIFY started)
    Q_PROPERTY(bool videoMuted READ videoMuted NOTIFY started)
    // MediaPlayer's `loops`: -1 (MediaPlayer.Infinite) when looping, else 1.
    Q_PROPERTY(int videoLoops READ videoLoops NOTIFY started)

public:
    explicit VirtualAttendantClipModel(QObject* parent = nullptr) : QObject(parent) {}

    // The view's addresses and loop flag, taken the first time only.
    Q_INVOKABLE void start(const QUrl& videoURL, const QUrl& audioURL, bool loop);
    // The video player reached the end of its media.
    Q_INVOKABLE void videoEnded();

    bool isStarted() const { return m_started; }
    bool playsVideo() const { return !m_video.isEmpty(); }
    bool playsAudio() const { return !m_audio.isEmpty(); }
    QUrl videoSource() const { return m_video; }
    QUrl audioSource() const { return m_audio; }
    bool videoMuted() const { return playsVideo() && playsAudio(); }
    int videoLoops() const { return m_loop ? -1 : 1; }

    // The address when it is an http(s) one, else empty.
    static QUrl playable(const QUrl& url);

Q_SIGNALS:
    void started();
    void finished();

private:
    bool m_started = false;
    bool m_finished = false;
    bool m_loop = false;
    QUrl m_video;
    QUrl m_audio;
};
