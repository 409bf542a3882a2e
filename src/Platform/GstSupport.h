#pragma once

// GStreamer for the camera layer's own .cpp files; never include this from a
// header that other areas include.

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QString>

namespace GstSupport {

// gst_init once per process (any thread).
void ensureInitialized();

// The text of a GError, or of nothing.
QString errorText(const GError* error);

}  // namespace GstSupport
