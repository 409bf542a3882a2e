/*
 * Runs a GStreamer pipeline without a main loop: errors and the end of stream are caught in the
 * thread that posts them, kept under one mutex and announced through one condition variable.
 * Failures reported by callers land in the same place as those from the bus. Neither a failure nor
 * the end is ever cleared, so one object serves one run. The free functions make elements and
 * bins, tell pads apart by media type and give unwanted streams a sink.
 */
#include "Platform/MoviePipeline.h"

#include <malloc.h>

namespace MoviePipeline {

Watched::Watched(GstElement* pipeline) : m_pipeline(pipeline) {
    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, &Watched::onMessage, this, nullptr);
    gst_object_unref(bus);
}

Watched::~Watched() {
    // Stopping comes first: it ends the streaming threads, whose last messages still use the
    // handler and the mutex. Only then is the handler, which points at this object, taken off the
    // bus.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pipeline);
    // Decoders and encoders free tens of megabytes of frames here, on the
    // heaps of their own streaming threads, which the C library keeps for
    // itself unless asked; the next stage of a movie job would otherwise
    // come on top of them.
    malloc_trim(0);
}

GstBusSyncReply Watched::onMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* self = static_cast<Watched*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        {
            std::lock_guard lock(self->m_mutex);
            // One error often sets off others, so the first is kept and later ones are dropped.
            if (!self->m_failure) {
                Failure failure;
                failure.description = GstSupport::errorText(error);
                failure.domain = error ? QString::fromUtf8(g_quark_to_string(error->domain)) : QString();
                failure.code = error ? error->code : 0;
                failure.debug = debug ? QString::fromUtf8(debug) : QString();
                self->m_failure = failure;
            }
        }
        g_clear_error(&error);
        g_free(debug);
        self->m_wake.notify_all();
        break;
    }
    case GST_MESSAGE_EOS:
        // A pipeline posts its own end of stream only once all its sinks have ended.
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(self->m_pipeline)) {
            {
                std::lock_guard lock(self->m_mutex);
                self->m_ended = true;
            }
            self->m_wake.notify_all();
        }
        break;
    default:
        break;
    }
    // A sync handler that answers GST_BUS_DROP has to release the message itself.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

std::optional<Failure> Watched::failure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}

bool Watched::failed() const {
    std::lock_guard lock(m_mutex);
    return m_failure.has_value();
}

bool Watched::ended() const {
    std::lock_guard lock(m_mutex);
    return m_ended;
}

void Watched::fail(const QString& description) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_failure) m_failure = Failure{description, QString(), 0, QString()};
    }
    m_wake.notify_all();
}

// Taking the lock, though nothing changes under it, keeps the notification from falling between a
// waiter's locked check and its sleep.
void Watched::wake() {
    { std::lock_guard lock(m_mutex); }
    m_wake.notify_all();
}

bool Watched::waitForEnd(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, limit, [&] { return m_failure || m_ended; });
    // A failure outweighs an end of stream when both were seen.
    return m_ended && !m_failure;
}

bool Watched::changeState(GstState state, std::chrono::milliseconds limit) {
    if (gst_element_set_state(m_pipeline, state) == GST_STATE_CHANGE_FAILURE) return false;
    GstState current = GST_STATE_VOID_PENDING;
    // The change may finish in other threads, so this waits for it; a limit of 20000 ms becomes
    // 20,000,000,000 ns.
    const GstStateChangeReturn result =
        gst_element_get_state(m_pipeline, &current, nullptr, GstClockTime(limit.count()) * GST_MSECOND);
    return result != GST_STATE_CHANGE_FAILURE && result != GST_STATE_CHANGE_ASYNC && current == state;
}

GstElement* make(const char* factory, const char* name) {
    GstSupport::ensureInitialized();
    return gst_element_factory_make(factory, name);
}

GstElement* bin(const char* description) {
    GstSupport::ensureInitialized();
    GError* error = nullptr;
    GstElement* result = gst_parse_bin_from_description(description, TRUE, &error);
    g_clear_error(&error);
    return result;
}

void discard(GstElement* pipeline, GstPad* pad) {
    GstElement* sink = make("fakesink");
    if (!sink) return;
    // Without "async" the pipeline's pause does not wait for this sink to receive data.
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline), sink);
    // The pipeline may already be paused or playing, and a sink left behind in the null state
    // would refuse the stream's data.
    gst_element_sync_state_with_parent(sink);
    GstPad* target = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, target);
    gst_object_unref(target);
}

namespace {

bool padMediaStartsWith(GstPad* pad, const char* prefix) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    // A pad has no current caps before negotiation; what it could carry decides then.
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    if (!caps) return false;
    bool result = false;
    // Caps that allow anything hold no structure, so they match no prefix.
    if (gst_caps_get_size(caps) > 0)
        result = g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), prefix);
    gst_caps_unref(caps);
    return result;
}

}  // namespace

bool isVideo(GstPad* pad) {
    return padMediaStartsWith(pad, "video/") || padMediaStartsWith(pad, "image/");
}

bool isAudio(GstPad* pad) {
    return padMediaStartsWith(pad, "audio/");
}

}  // namespace MoviePipeline
