#pragma once

// GStreamer plumbing shared by the movie reader, writer and remuxer; for
// their .cpp files only (it includes GStreamer).

#include "Platform/GstSupport.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace MoviePipeline {

struct Failure {
    QString description;
    QString domain;
    int code = 0;
    QString debug;
};

// Owns a pipeline and watches its bus from the posting threads: the first
// error and the end of stream are kept, and every waiter is woken. Nothing
// queues on the bus, so no main loop is needed.
class Watched {
public:
    explicit Watched(GstElement* pipeline);   // takes the reference
    ~Watched();                               // stops and frees the pipeline, and the memory it freed
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

    GstElement* pipeline() const { return m_pipeline; }

    std::optional<Failure> failure() const;
    bool failed() const;
    bool ended() const;
    // Records a failure of the caller's own (a refused buffer, a time-out).
    void fail(const QString& description);

    // Waits until `ready()` holds, the pipeline fails or ends, or `limit`
    // passes; gives whether `ready()` held. `ready` runs outside the lock and
    // is checked again at least every 5 ms, so a wake() that comes between a
    // check and the wait costs at most that.
    template <typename Ready>
    bool waitFor(Ready ready, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (ready()) return true;
            std::unique_lock lock(m_mutex);
            if (m_failure || m_ended || std::chrono::steady_clock::now() >= deadline) return false;
            m_wake.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
    // Waits for the end of stream or a failure; false on failure or time-out.
    bool waitForEnd(std::chrono::milliseconds limit);
    void wake();

    // Sets the state and waits for it; false when the change fails or does
    // not finish within `limit`.
    bool changeState(GstState state, std::chrono::milliseconds limit);

private:
    static GstBusSyncReply onMessage(GstBus* bus, GstMessage* message, gpointer self);

    GstElement* m_pipeline;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Failure> m_failure;
    bool m_ended = false;
};

// The element, or nothing (with the failure recorded) when the plug-in is
// missing.
GstElement* make(const char* factory, const char* name = nullptr);

// A bin from a launch description, its unlinked pads ghosted ("sink", "src").
GstElement* bin(const char* description);

// Links a dynamic pad to a fake sink added to the pipeline, so an unused
// stream neither blocks nor stops the others.
void discard(GstElement* pipeline, GstPad* pad);

bool isVideo(GstPad* pad);
bool isAudio(GstPad* pad);

}  // namespace MoviePipeline
