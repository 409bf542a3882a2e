#pragma once

// GStreamer for the camera layer's own .cpp files; never include this from a
// header that other areas include.

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QString>

typedef struct _GTlsDatabase GTlsDatabase;

namespace GstSupport {

// gst_init once per process (any thread), with the elements of this
// process that pipeline descriptions name.
void ensureInitialized();

// The text of a GError, or of nothing.
QString errorText(const GError* error);

// Makes the HTTPS sources that a playbin or uridecodebin creates trust the
// private certificate authority named in the user default "serviceCAFile"
// (the local stand-in service's) beside the system's authorities, as the
// app's own requests do. Verification stays on. Without that default, or
// when its file holds no certificate, the sources keep the system's
// authorities only. Call before the element leaves the NULL state.
void trustServiceAuthority(GstElement* uriBin);

// The TLS database behind that: the system's authorities and those of the
// file "serviceCAFile" names, made once per file and kept for the life of
// the process (not a new reference). Null without that default or when its
// file holds no certificate.
GTlsDatabase* serviceTlsDatabase();

// Makes that database the default of every TLS connection GLib opens in this
// process from now on, so HTTPS sources in players this app does not build
// itself (Qt Multimedia's) trust the service's authority too. False, changing
// nothing, when there is none.
bool trustServiceAuthorityByDefault();

}  // namespace GstSupport
