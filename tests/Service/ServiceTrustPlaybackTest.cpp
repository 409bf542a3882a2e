// Media players this app does not build itself (Qt Multimedia's) open their
// own GStreamer HTTPS sources: once the service's private authority is
// installed they trust it too, through GLib's default TLS database.

#include "BoothServiceProcess.h"

#include "Core/UserDefaults.h"
#include "Platform/GstSupport.h"
#include "Service/ServiceTrust.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Whether a playbin of fake sinks, built with no hook of ours, gets the
// movie at `address` far enough to show its first picture.
bool prerolls(const QUrl& address) {
    GstSupport::ensureInitialized();
    const QByteArray description = "playbin video-sink=fakesink audio-sink=fakesink uri=" + address.toEncoded();
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &error);
    g_clear_error(&error);
    if (!pipeline) return false;
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    GstState state = GST_STATE_NULL;
    const GstStateChangeReturn result = gst_element_get_state(pipeline, &state, nullptr, 20 * GST_SECOND);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return result == GST_STATE_CHANGE_SUCCESS && state == GST_STATE_PAUSED;
}

}  // namespace

TEST(ServiceTrustPlayback, InstallingTheServiceAuthorityLetsEveryPlayerFetchFromTheService) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = true});
    ASSERT_TRUE(service.isRunning());
    const QUrl clip = service.demoHostClip();
    ASSERT_EQ(clip.scheme(), "https") << clip.toString().toStdString();

    // Verification is on: the private authority is unknown to the system.
    UserDefaults::standard().remove(QStringLiteral("serviceCAFile"));
    EXPECT_FALSE(prerolls(clip));

    UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
    ServiceTrust::install();
    EXPECT_TRUE(prerolls(clip));
    UserDefaults::standard().remove(QStringLiteral("serviceCAFile"));
}
