#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QUrl>

#include <atomic>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

// Plays one movie address (GStreamer playbin) and keeps its latest picture
// for a view to draw; its sound, unless left out, goes to the default sound
// output. The pictures come scaled in the pipeline to just cover the size
// the view asks for (`setCoverSize`, in device pixels; never enlarged), in
// BGRx (QImage::Format_RGB32), each one the decoder's pooled buffer itself: nothing is copied or
// allocated per picture on the way to the view.
//
// With `setSeeThrough` (before starting) the pictures keep the movie's alpha:
// BGRA made premultiplied (QImage::Format_ARGB32_Premultiplied), written into
// one of a few reused pictures rather than a new one each time.
//
// Looping, the movie starts again at its end without end: it plays as a
// segment, and each round's end seeks back to the start without a flush, so
// the next round queues behind the last pictures and sound of this one and no
// gap opens at the seam (decoding runs up to a few finished pictures ahead of
// the screen, which covers the seek); played once,
// its end sends `endOfMedia` once. A source that cannot be played shows nothing
// and sends nothing. Created and used on the GUI thread; stopping (the
// destructor) waits for the pipeline's threads.
class ClipVideoPipeline : public QObject {
    Q_OBJECT

public:
    explicit ClipVideoPipeline(QObject* parent = nullptr);
    ~ClipVideoPipeline() override;

    // Starts playing `url` (the first call only).
    void start(const QUrl& url, bool loop, bool withSound);
    // Pictures with the movie's alpha kept; takes effect only before start().
    void setSeeThrough(bool seeThrough) { if (!m_playbin) m_seeThrough = seeThrough; }
    // The playbin itself (null before start()), for looking at its state.
    GstElement* element() const { return m_playbin; }
    // The size the pictures should cover; empty gives the movie's own size.
    // Takes effect at the next change of the movie's format (also applied
    // at once when the movie is already playing).
    void setCoverSize(QSize pixels);
    // The latest picture (null before the first); it holds the pipeline's
    // buffer until released.
    QImage frame() const;
    // Pictures handed over since this pipeline started.
    qint64 framesDelivered() const { return m_framesDelivered.load(); }
    bool failed() const { return m_failed; }

    // The size of the pictures covering `cover` from a source of `source`
    // display size: the source scaled by max(cover.w / source.w, cover.h /
    // source.h), at most 1, each side rounded and at least 1. The source's
    // size for an empty `cover`; empty for an empty `source`.
    static QSize coveringSize(QSize source, QSize cover);

Q_SIGNALS:
    void frameChanged();
    void endOfMedia();
    void failedChanged();

private:
    // Streaming and bus threads.
    void takeSample(GstElement* sink);
    QImage premultipliedCopy(const uchar* bits, int width, int height, int stride);
    void loopFromTheStart(bool first);
    void handleMessage(GstMessage* message);
    void applyCoverSizeLocked();

public:
    // The movie's display size as its stream announces it (streaming thread).
    void sourceFormatKnownFromStream(QSize displaySize);

private:

    GstElement* m_playbin = nullptr;
    GstElement* m_filter = nullptr;
    bool m_loop = false;
    std::atomic<bool> m_loopStarted{false};   // the first segment seek is queued
    bool m_seeThrough = false;
    QByteArray m_address;
    // See-through pictures are written into these in turn (streaming thread).
    QImage m_seeThroughFrames[3];
    bool m_ended = false;
    bool m_failed = false;

    mutable QMutex m_mutex;       // guards the fields below
    QImage m_frame;
    bool m_notifyPending = false;
    QSize m_cover;
    QSize m_source;
    QSize m_applied;

    std::atomic<qint64> m_framesDelivered{0};
};
