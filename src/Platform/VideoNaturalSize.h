#pragma once

// GStreamer inside: include from .cpp files only, never from a header.

#include "Platform/GstSupport.h"

#include <gst/pbutils/pbutils.h>

#include <QSize>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <optional>

// The stored (natural) size of a movie's first video track, as GStreamer's
// discoverer reads it from the stream, without playing the movie. The
// track's orientation is not applied. HTTPS sources trust the service's
// authority as the app's players do.
//
// A blocking call for any thread but the GUI thread. Nothing for a scheme
// other than http(s), a source that cannot be read or has no video track, a
// width of 0, or a source that has not told its streams within `limit`.
namespace VideoNaturalSize {

inline constexpr std::chrono::milliseconds defaultLimit{5000};

inline std::optional<QSize> probe(const QUrl& url, std::chrono::milliseconds limit = defaultLimit);


inline std::optional<QSize> probe(const QUrl& url, std::chrono::milliseconds limit) {
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    GstSupport::ensureInitialized();
    GError* error = nullptr;
    GstDiscoverer* discoverer = gst_discoverer_new(GstClockTime(limit.count()) * GST_MSECOND, &error);
    g_clear_error(&error);
    if (!discoverer) return std::nullopt;
    // The discoverer announces its HTTP source with the same "source-setup"
    // signal as the URI bins (it is connected on the GObject alone).
    GstSupport::trustServiceAuthority(reinterpret_cast<GstElement*>(discoverer));
    // The discoverer's own limit does not reach an HTTP source blocked on a
    // silent server (it waits out its own 15 s): give the source the same limit.
    const guint sourceSeconds = guint(std::max<qint64>(1, (limit.count() + 999) / 1000));
    g_signal_connect(discoverer, "source-setup",
                     G_CALLBACK(+[](GstDiscoverer*, GstElement* source, gpointer seconds) {
                         if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "timeout"))
                             g_object_set(source, "timeout", GPOINTER_TO_UINT(seconds), nullptr);
                     }),
                     GUINT_TO_POINTER(sourceSeconds));

    std::optional<QSize> size;
    const QByteArray uri = url.toString(QUrl::FullyEncoded).toUtf8();
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri.constData(), &error);
    g_clear_error(&error);
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        GList* streams = gst_discoverer_info_get_video_streams(info);
        if (streams) {
            auto* video = GST_DISCOVERER_VIDEO_INFO(streams->data);
            const int width = int(gst_discoverer_video_info_get_width(video));
            const int height = int(gst_discoverer_video_info_get_height(video));
            if (width > 0) size = QSize(width, height);
        }
        gst_discoverer_stream_info_list_free(streams);
    }
    if (info) g_object_unref(info);
    g_object_unref(discoverer);
    return size;
}

}  // namespace VideoNaturalSize
