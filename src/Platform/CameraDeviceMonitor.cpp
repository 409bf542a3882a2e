/*
 * Builds the descriptions of capture devices, real and demo, and keeps the lists of them that
 * callers read. The static builders turn sizes, patterns and files into GStreamer source text. The
 * fixed monitor changes its list when its owner says so, while the system monitor rebuilds its
 * lists from GStreamer at start and after each device message, which travels from the bus handler
 * to the monitor's own thread. In both, a mutex guards the lists, and signals go out after the
 * list has changed and the lock is released.
 */
#include "Platform/CameraDeviceMonitor.h"

#include "Core/DebugLog.h"
#include "Core/UserDefaults.h"
#include "Platform/GstSupport.h"
#include "Platform/SmpteBarsSource.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

std::optional<CameraDevice> CameraDeviceMonitor::defaultVideoDevice() const {
    // One copy serves both the empty check and the pick, so a device unplugged on another thread
    // in between cannot leave first() with an empty list.
    const QList<CameraDevice> devices = videoDevices();
    if (devices.isEmpty()) return std::nullopt;
    return devices.first();
}

CameraDeviceMonitor::AuthorizationStatus CameraDeviceMonitor::authorizationStatus(
    const CameraDevice& device) const {
    // Demo devices and audio inputs have no node whose access rights could refuse them.
    if (device.devicePath.isEmpty()) return AuthorizationStatus::authorized;
    // Opening the node is itself the test, with the read-write access that applyExposureModes also
    // asks for; the descriptor is closed at once.
    const int fd = ::open(QFile::encodeName(device.devicePath).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return AuthorizationStatus::authorized;
    }
    // A vanished or busy device is not a refusal; opening it later says what is wrong.
    return (errno == EACCES || errno == EPERM) ? AuthorizationStatus::denied
                                               : AuthorizationStatus::authorized;
}

CameraDevice CameraDeviceMonitor::demoVideoDevice(QSize size, int framesPerSecond, const QString& pattern,
                                                  int horizontalSpeed) {
    CameraDevice device;
    // The id is made of the arguments as given, before any correction below: the defaults give
    // "demo-camera-1280x720-30-smpte-0". Equal arguments therefore give equal ids.
    device.uniqueID = QStringLiteral("demo-camera-%1x%2-%3-%4-%5")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(framesPerSecond)
                          .arg(pattern)
                          .arg(horizontalSpeed);
    device.localizedName = QStringLiteral("Demo Camera");
    device.mediaType = CameraDevice::MediaType::video;
    // The pattern becomes part of a pipeline description, where a space or "!" would start another
    // property or element. A name with other characters falls back to "smpte".
    static const QRegularExpression patternName(QStringLiteral("^[a-z0-9-]+$"));
    const QString safePattern = patternName.match(pattern).hasMatch() ? pattern : QStringLiteral("smpte");
    // The bars come from this process's own source, which makes the same
    // frames as videotestsrc's at a fraction of the cost once they move.
    const QString source = safePattern == QLatin1String("smpte")
                               ? QString::fromLatin1(SmpteBarsSource::elementName)
                               : QStringLiteral("videotestsrc pattern=") + safePattern;
    // Each arg() fills the lowest marker left, so the calls follow the numbers and not the text:
    // the speed is %5 and comes last although it stands second. Sizes and rates below 1 are raised
    // to 1, since caps with a zero or negative size would not describe a picture.
    device.sourceDescription = QStringLiteral(
                                   "%1 is-live=true horizontal-speed=%5 ! capsfilter "
                                   "caps=\"video/x-raw,format=BGRx,width=%2,height=%3,framerate=%4/1\"")
                                   .arg(source)
                                   .arg(qMax(1, size.width()))
                                   .arg(qMax(1, size.height()))
                                   .arg(qMax(1, framesPerSecond))
                                   .arg(horizontalSpeed);
    device.isDemo = true;
    return device;
}

std::optional<CameraDevice> CameraDeviceMonitor::demoPictureDevice(const QString& file) {
    const QFileInfo info(file);
    const QString path = info.absoluteFilePath();
    // The path goes into a pipeline description between double quotes: one
    // that could end the quoting is refused.
    if (!info.isFile() || !info.isReadable() || path.contains(QLatin1Char('"')) || path.contains(QLatin1Char('\\')))
        return std::nullopt;
    // A decoder named up front: decodebin's late pads do not link inside the
    // session's source bin.
    const QByteArray format = QImageReader::imageFormat(path);
    // The format comes from Qt's look at the file's content, so a PNG named "guest.jpg" still gets
    // pngdec. A file in another format, or one Qt cannot identify, leaves the decoder empty and
    // yields no device.
    const QString decoder = format == "jpeg" ? QStringLiteral("jpegdec")
                            : format == "png" ? QStringLiteral("pngdec")
                                              : QString();
    if (decoder.isEmpty()) return std::nullopt;
    // Taken for its name, media type and demo flag; the id and the source are replaced below.
    CameraDevice device = demoVideoDevice(QSize(1280, 720), 30, QStringLiteral("smpte"));
    device.uniqueID = QStringLiteral("demo-camera-picture");
    // imagefreeze repeats the one decoded picture as a live stream. Borders and square pixels keep
    // its shape: a 1000 x 1000 picture becomes 720 x 720 with 280 pixels of border left and right.
    // The two-argument arg() fills both markers in one pass, so a "%2" inside the path stays as it
    // is.
    device.sourceDescription = QStringLiteral(
                                   "filesrc location=\"%1\" ! %2 ! videoconvert ! imagefreeze is-live=true ! "
                                   "videoscale add-borders=true ! videoconvert ! capsfilter "
                                   "caps=\"video/x-raw,format=BGRx,width=1280,height=720,framerate=30/1,"
                                   "pixel-aspect-ratio=1/1\"")
                                   .arg(path, decoder);
    return device;
}

CameraDevice CameraDeviceMonitor::demoAudioDevice() {
    CameraDevice device;
    device.uniqueID = QStringLiteral("demo-microphone");
    device.localizedName = QStringLiteral("Demo Microphone");
    device.mediaType = CameraDevice::MediaType::audio;
    // A live source delivers its silence at the pace of the clock, as a real microphone would, and
    // not as fast as it can be read.
    device.sourceDescription = QStringLiteral("audiotestsrc is-live=true wave=silence");
    device.isDemo = true;
    return device;
}

// ---------------------------------------------------------------------------

FixedCameraDeviceMonitor::FixedCameraDeviceMonitor(QList<CameraDevice> video, std::optional<CameraDevice> audio,
                                                   QObject* parent)
    : CameraDeviceMonitor(parent), m_video(std::move(video)), m_audio(std::move(audio)) {}

QList<CameraDevice> FixedCameraDeviceMonitor::videoDevices() const {
    // The copy is made while the lock is held, so a caller's list does not change under it when a
    // device comes or goes.
    std::lock_guard lock(m_mutex);
    return m_video;
}

std::optional<CameraDevice> FixedCameraDeviceMonitor::defaultAudioDevice() const {
    std::lock_guard lock(m_mutex);
    return m_audio;
}

void FixedCameraDeviceMonitor::connectDevice(const CameraDevice& device, bool asDefault) {
    {
        std::lock_guard lock(m_mutex);
        // The front of the list is the default place, as defaultVideoDevice takes the first entry.
        if (asDefault) m_video.prepend(device);
        else m_video.append(device);
    }
    // Emitted after the lock is released: a directly connected slot may call videoDevices(), which
    // takes the same non-recursive mutex and would otherwise deadlock.
    emit deviceConnected(device);
}

void FixedCameraDeviceMonitor::disconnectDevice(const QString& uniqueID) {
    // Keeps the device beyond its removal, for the signal to carry. An unknown id leaves this
    // empty, and then nothing is emitted; with duplicate ids only the first entry goes.
    std::optional<CameraDevice> removed;
    {
        std::lock_guard lock(m_mutex);
        for (qsizetype i = 0; i < m_video.size(); ++i) {
            if (m_video[i].uniqueID == uniqueID) {
                removed = m_video.takeAt(i);
                break;
            }
        }
    }
    if (removed) emit deviceDisconnected(*removed);
}

// ---------------------------------------------------------------------------

namespace {

// The user default that picks the demo camera's picture: "wave" gives a
// ball swinging left and right about one and a half times a second on black
// (the hands-free start can be tried without a webcam); the path of a picture
// file shows that picture still (a guest for trying background removal);
// anything else, or nothing, the sliding colour bars.
const QString demoCameraPictureKey = QStringLiteral("demoCameraPicture");

// The waving picture at 1280 x 720 and 30 frames a second: the test ball
// swings once every 200 of its frames, so it is drawn small at 300 frames a
// second, nine of every ten dropped, and scaled up.
CameraDevice wavingDemoVideoDevice() {
    CameraDevice device = CameraDeviceMonitor::demoVideoDevice(QSize(1280, 720), 30, QStringLiteral("ball"));
    device.uniqueID = QStringLiteral("demo-camera-waving");
    // Keeping one frame in ten lets the ball move ten steps between the frames shown, so a swing
    // of 200 source frames takes 20 frames of output, or two thirds of a second.
    device.sourceDescription = QStringLiteral(
        "videotestsrc is-live=true pattern=ball motion=wavy ! capsfilter "
        "caps=\"video/x-raw,format=BGRx,width=320,height=180,framerate=300/1\" ! videorate drop-only=true ! "
        "capsfilter caps=\"video/x-raw,framerate=30/1\" ! videoscale ! capsfilter "
        "caps=\"video/x-raw,width=1280,height=720\"");
    return device;
}

// The machine's webcams through GStreamer's device monitor, with hot-plug.
// With no webcam seen since it started, it lists the demo camera, whose
// picture the user default "demoCameraPicture" chooses (read once).
class SystemCameraDeviceMonitor : public CameraDeviceMonitor {
public:
    SystemCameraDeviceMonitor()
        : m_demoWaves(UserDefaults::standard().string(demoCameraPictureKey) == QStringLiteral("wave")) {
        const QString picture = UserDefaults::standard().string(demoCameraPictureKey).value_or(QString());
        // "wave" is a keyword and not a path, so no file of that name is looked for.
        if (!m_demoWaves && !picture.isEmpty()) {
            m_demoPicture = demoPictureDevice(picture);
            if (!m_demoPicture)
                DebugLog::log(QStringLiteral("DEBUG: demo camera picture not usable, showing the bars: ") + picture);
        }
        GstSupport::ensureInitialized();
        m_monitor = gst_device_monitor_new();
        gst_device_monitor_add_filter(m_monitor, "Video/Source", nullptr);
        gst_device_monitor_add_filter(m_monitor, "Audio/Source", nullptr);
        GstBus* bus = gst_device_monitor_get_bus(m_monitor);
        // The handler is in place before the monitor starts, so no device message is missed. It is
        // called directly on the thread that posts the message and needs no GLib main loop.
        gst_bus_set_sync_handler(bus, &SystemCameraDeviceMonitor::onBusMessage, this, nullptr);
        // Gives back only the reference that get_bus returned; the monitor keeps its own bus.
        gst_object_unref(bus);
        if (!gst_device_monitor_start(m_monitor)) DebugLog::log(QStringLiteral("DEBUG: camera device monitor did not start"));
        // Fills the lists now, so that the first caller need not wait for a device message to see
        // webcams already plugged in.
        refresh();
    }

    ~SystemCameraDeviceMonitor() override {
        GstBus* bus = gst_device_monitor_get_bus(m_monitor);
        // The handler holds a bare pointer to this object, so it is taken off the bus before the
        // monitor is stopped and released.
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_device_monitor_stop(m_monitor);
        gst_object_unref(m_monitor);
    }

    QList<CameraDevice> videoDevices() const override {
        std::lock_guard lock(m_mutex);
        // Once a webcam has been seen, the real list counts even when empty: after the only webcam
        // is unplugged, callers get no device and not the demo camera.
        if (!m_webcams.isEmpty() || m_sawWebcam) return m_webcams;
        if (m_demoWaves) return {wavingDemoVideoDevice()};
        if (m_demoPicture) return {*m_demoPicture};
        // Two pixels a frame at 30 frames a second is 60 pixels a second, so the bars need about
        // 21 seconds to slide the full width of 1280.
        return {demoVideoDevice(QSize(1280, 720), 30, QStringLiteral("smpte"), 2)};
    }

    std::optional<CameraDevice> defaultAudioDevice() const override {
        std::lock_guard lock(m_mutex);
        if (m_hasAudioInput) {
            CameraDevice device;
            device.uniqueID = QStringLiteral("default-audio-input");
            device.localizedName = QStringLiteral("Default Audio Input");
            device.mediaType = CameraDevice::MediaType::audio;
            // autoaudiosrc chooses the actual input when the pipeline runs, so this entry needs no
            // node or name of a particular microphone.
            device.sourceDescription = QStringLiteral("autoaudiosrc");
            return device;
        }
        // The demo camera comes with its own (silent) microphone.
        if (m_webcams.isEmpty() && !m_sawWebcam) return demoAudioDevice();
        // A real webcam without any audio input gets no microphone at all, not the silent one.
        return std::nullopt;
    }

private:
    static GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data) {
        auto* self = static_cast<SystemCameraDeviceMonitor*>(data);
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_DEVICE_ADDED || type == GST_MESSAGE_DEVICE_REMOVED) {
            const bool added = type == GST_MESSAGE_DEVICE_ADDED;
            GstDevice* device = nullptr;
            if (added) gst_message_parse_device_added(message, &device);
            else gst_message_parse_device_removed(message, &device);
            // Described here, while the message's device is at hand; the queued call then carries
            // a plain copy and the GStreamer reference can be dropped.
            std::optional<CameraDevice> webcam = device ? webcamFrom(device) : std::nullopt;
            if (device) gst_object_unref(device);
            QMetaObject::invokeMethod(
                self,
                [self, added, webcam] {
                    // Runs on the monitor's thread, and refreshes first so that slots already find
                    // the new list. An audio device also changes what refresh stores, but it has
                    // no webcam description and so no signal.
                    self->refresh();
                    if (!webcam) return;
                    if (added) emit self->deviceConnected(*webcam);
                    else emit self->deviceDisconnected(*webcam);
                },
                Qt::QueuedConnection);
        }
        // A sync handler that answers GST_BUS_DROP must release the message itself. Dropping keeps
        // messages from piling up on a bus that nobody else reads here.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    static std::optional<CameraDevice> webcamFrom(GstDevice* device) {
        if (!gst_device_has_classes(device, "Video/Source")) return std::nullopt;
        GstStructure* properties = gst_device_get_properties(device);
        if (!properties) return std::nullopt;
        QString path;
        const gchar* api = gst_structure_get_string(properties, "device.api");
        // The v4l2 key is preferred, and the general one is used only when it is absent. With
        // neither, the path stays empty and fails the node check below.
        for (const char* key : {"api.v4l2.path", "device.path"}) {
            if (const gchar* value = gst_structure_get_string(properties, key)) {
                path = QString::fromUtf8(value);
                break;
            }
        }
        gst_structure_free(properties);
        if (api && qstrcmp(api, "v4l2") != 0) return std::nullopt;
        // The path goes into a pipeline description: accept device nodes only.
        static const QRegularExpression nodePath(QStringLiteral("^/dev/[A-Za-z0-9_./-]+$"));
        // The pattern allows dots and slashes, so "/dev/../tmp/x" would match it; the test for
        // ".." keeps the path below /dev.
        if (!nodePath.match(path).hasMatch() || path.contains(QStringLiteral(".."))) return std::nullopt;
        gchar* name = gst_device_get_display_name(device);
        CameraDevice webcam;
        // The node path serves as id, so the removal message of a webcam yields the same id as its
        // arrival did.
        webcam.uniqueID = path;
        webcam.localizedName = QString::fromUtf8(name ? name : "Camera");
        g_free(name);
        webcam.mediaType = CameraDevice::MediaType::video;
        webcam.devicePath = path;
        // Prefer 1280 x 720 where the camera has it, else what it offers.
        webcam.sourceDescription =
            QStringLiteral("v4l2src device=\"%1\" ! capsfilter caps=\"video/x-raw,width=1280,height=720;video/x-raw\"")
                .arg(path);
        return webcam;
    }

    // Asks GStreamer for the full list each time instead of applying single changes, so a repeated
    // or late message cannot leave the lists out of step.
    void refresh() {
        QList<CameraDevice> webcams;
        bool audio = false;
        GList* devices = gst_device_monitor_get_devices(m_monitor);
        for (GList* item = devices; item; item = item->next) {
            auto* device = GST_DEVICE(item->data);
            if (auto webcam = webcamFrom(device)) webcams.append(*webcam);
            else if (gst_device_has_classes(device, "Audio/Source")) audio = true;
        }
        // The list and a reference to each device in it belong to the caller, so both are released
        // here.
        g_list_free_full(devices, gst_object_unref);
        // Gives an order that does not hang on the enumeration, and with it a steady default
        // camera. The comparison is by text: "/dev/video10" comes before "/dev/video2".
        std::sort(webcams.begin(), webcams.end(),
                  [](const CameraDevice& a, const CameraDevice& b) { return a.devicePath < b.devicePath; });
        // Locked only for the swap, so readers on other threads do not wait for the device query.
        std::lock_guard lock(m_mutex);
        m_webcams = webcams;
        m_hasAudioInput = audio;
        if (!webcams.isEmpty()) m_sawWebcam = true;
    }

    const bool m_demoWaves;
    std::optional<CameraDevice> m_demoPicture;   // set once, before any thread reads it
    GstDeviceMonitor* m_monitor = nullptr;
    // Guards the three members below; mutable because the const readers lock it too.
    mutable std::mutex m_mutex;
    QList<CameraDevice> m_webcams;
    bool m_hasAudioInput = false;
    // Set with the first webcam and never cleared, which retires the demo devices for the life of
    // this monitor.
    bool m_sawWebcam = false;
};

}  // namespace

std::shared_ptr<CameraDeviceMonitor> CameraDeviceMonitor::system() {
    // Weak, so the callers alone keep the monitor alive. When the last one lets go it is
    // destroyed, and the next call builds a new one that reads the user default again and has seen
    // no webcam yet.
    static std::weak_ptr<CameraDeviceMonitor> cached;
    if (auto existing = cached.lock()) return existing;
    auto monitor = std::make_shared<SystemCameraDeviceMonitor>();
    cached = monitor;
    return monitor;
}
