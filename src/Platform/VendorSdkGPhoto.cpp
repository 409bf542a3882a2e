/*
 * Runs a camera through libgphoto2 and answers in the codes, references and events of VendorSdk.
 * EdsInitializeSDK has to come first, on a thread with a Qt event loop, because two kinds of timer
 * do the background work there: one looks for cameras while no camera reference is alive, the
 * other polls an open session for events. From there the path is EdsGetCameraList,
 * EdsGetChildAtIndex for a camera reference, then EdsOpenSession; properties, commands, live view
 * and downloads need that open session. Properties travel as libgphoto2 configuration texts, and
 * one route per property turns those texts into codes for reading and writing alike. A lost
 * connection marks the camera gone, is reported once as a shutdown event, and makes later camera
 * calls fail until the session is closed and opened again.
 */
#include "Platform/VendorSdkGPhoto.h"

#include "Core/UserDefaults.h"
#include "Model/CanonEOSValues.h"
#include "Platform/PtpUsbTransport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QTimer>

#include <gphoto2/gphoto2.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>

namespace {

constexpr int cameraWatchIntervalMs = 2000;
// With eventsPerPump this bounds the polling: every 30 ms a pass takes at most 32 events, so a
// burst cannot hold the SDK thread for long. What is left over waits for the next pass.
constexpr int eventPumpIntervalMs = 30;
constexpr int eventsPerPump = 32;
// Spent per address, and on the SDK thread: three configured cameras that do not answer hold up
// one detection by about 900 ms.
constexpr int ptpIpProbeTimeoutMs = 300;
// 64 MiB, or 67,108,864 bytes; EdsDownloadEvfImage drops a frame longer than this.
constexpr quint64 largestEvfStream = 64 * 1024 * 1024;
constexpr quint16 defaultPtpIpPort = 15740;
// Must match libgphoto2's own spelling, since EdsOpenSession looks the abilities up by this name.
const char* const ptpIpModel = "PTP/IP Camera";

// Zero and positive results both count as success, because some libgphoto2 calls return an index
// or a count. Errors without a code of their own become internalError.
EdsError edsResultFor(int gphotoResult) {
    if (gphotoResult >= GP_OK) return EdsResult::ok;
    switch (gphotoResult) {
    case GP_ERROR_CAMERA_BUSY: return EdsResult::deviceBusy;
    case GP_ERROR_NO_SPACE: return EdsResult::cardNotUsable;
    default: return EdsResult::internalError;
    }
}

// Failures that mean the camera is gone rather than that one call failed.
bool isConnectionLost(int gphotoResult) {
    return gphotoResult == GP_ERROR_IO || gphotoResult == GP_ERROR_IO_READ || gphotoResult == GP_ERROR_IO_WRITE ||
           gphotoResult == GP_ERROR_IO_USB_FIND;
}

// Whether something accepts a TCP connection at the address, within the probe time.
bool acceptsConnections(const QString& host, quint16 port) {
    // The text must be a dotted IPv4 address; names are not resolved here, and inet_pton turns
    // anything else away.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) != 1) return false;
    // Non-blocking, so that connect returns at once and poll can set the time limit instead of the
    // system's much longer one.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool open = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        open = true;
    } else if (errno == EINPROGRESS) {
        // The socket becomes writable when the attempt ends, whether it was accepted or refused,
        // so SO_ERROR has to tell the two apart. A poll that times out or is interrupted does not
        // return 1 and counts as not reachable.
        pollfd waiting{fd, POLLOUT, 0};
        if (poll(&waiting, 1, ptpIpProbeTimeoutMs) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            open = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    ::close(fd);
    return open;
}

// What detection learns about a camera, and all that EdsOpenSession needs to find it again. The
// bytes are copies, so an entry outlives the libgphoto2 list it was read from.
struct CameraEntry {
    QByteArray model;  // libgphoto2's model name, for its abilities
    QByteArray port;   // libgphoto2's port path
};

// --- the references ------------------------------------------------------

struct GPhotoCameraList : VendorSdkObject {
    QList<CameraEntry> cameras;
};

// Figures as they stood when EdsGetChildAtIndex made the volume. They are not refreshed, so newer
// ones need a new volume reference.
struct GPhotoVolume : VendorSdkObject {
    quint64 capacity = 0;
    quint64 freeBytes = 0;
    QByteArray label;
};

// Holds the latest viewfinder frame; empty until EdsDownloadEvfImage has filled it.
struct GPhotoMemoryStream : VendorSdkObject {
    QByteArray bytes;
    quint64 capacity = 0;
};

// Owns its descriptor: the file is closed when the last reference is released.
struct GPhotoFileStream : VendorSdkObject {
    int fd = -1;
    ~GPhotoFileStream() override {
        if (fd >= 0) ::close(fd);
    }
};

// Holds a count on its stream, so the caller may release stream and image in either order.
struct GPhotoEvfImage : VendorSdkObject {
    GPhotoMemoryStream* stream = nullptr;  // counted
    ~GPhotoEvfImage() override {
        if (stream) stream->release();
    }
};

struct GPhotoCamera;

// Names a file on the camera by folder and name. Its count on the camera keeps the session's owner
// alive until the last item is released.
struct GPhotoDirectoryItem : VendorSdkObject {
    GPhotoCamera* camera = nullptr;  // counted
    QByteArray folder;
    QByteArray name;
    // Defined further down, where GPhotoCamera is a complete type and can be released.
    ~GPhotoDirectoryItem() override;
};

}  // namespace

// Shared by the SDK object, the timers and every camera reference. There is no lock: it relies on
// all calls coming from the SDK thread, where the timers fire too.
struct VendorSdkGPhoto::State {
    QStringList ptpIpPaths;  // "ptpip:HOST:PORT:PORT"
    bool initialized = false;
    // The context and the abilities are made by the first EdsInitializeSDK and kept through
    // EdsTerminateSDK, so a restart does not load the camera models again. The destructor frees
    // them.
    GPContext* context = nullptr;
    CameraAbilitiesList* abilities = nullptr;
    QObject* pump = nullptr;  // lives on the SDK thread while the SDK runs
    // A child of pump, deleted along with it; null while the SDK is not running, which updateWatch
    // checks.
    QTimer* cameraWatch = nullptr;
    EdsCameraAddedHandler cameraAdded = nullptr;
    void* cameraAddedContext = nullptr;
    // Plain pointers without a count, so the list keeps no camera alive; each camera takes itself
    // out in its destructor.
    QList<GPhotoCamera*> cameras;  // every camera reference alive

    QList<CameraEntry> detectCameras();
    void watchForCameras();
    void updateWatch();
};

namespace {

// One camera reference: the detected entry, the session while there is one, and the handlers.
// Handlers belong to the reference and not to the session, so they may be set before
// EdsOpenSession and stay after EdsCloseSession.
struct GPhotoCamera : VendorSdkObject {
    VendorSdkGPhoto::State* sdk = nullptr;
    CameraEntry entry;
    // Stays set after the connection is lost, until endSession; code that wants a working session
    // must look at gone as well, as openCamera does.
    Camera* camera = nullptr;  // while a session is open
    bool gone = false;         // the connection was lost; reported once
    QTimer* events = nullptr;
    EdsObjectEventHandler objectHandler = nullptr;
    void* objectContext = nullptr;
    EdsPropertyEventHandler propertyHandler = nullptr;
    void* propertyContext = nullptr;
    EdsStateEventHandler stateHandler = nullptr;
    void* stateContext = nullptr;

    // The session ends first because closing it uses the context in sdk. Leaving the list
    // afterwards lets updateWatch start looking for cameras again when this was the last one. sdk
    // is null if the SDK object went first.
    ~GPhotoCamera() override {
        endSession();
        if (sdk) {
            sdk->cameras.removeAll(this);
            sdk->updateWatch();
        }
    }

    // Can be called repeatedly, since both pointers are cleared. The handlers and the gone mark
    // are left as they are.
    void endSession() {
        if (events) {
            events->stop();
            // Not deleted directly: a handler called from pumpEvents may close the session while
            // this very timer's timeout signal is still being delivered.
            events->deleteLater();
            events = nullptr;
        }
        if (camera) {
            // Lives until the end of this block, so descriptor 0 is restored after both the exit
            // and the free.
            const GPhotoDescriptorZeroGuard keepDescriptorZero;
            gp_camera_exit(camera, sdk ? sdk->context : nullptr);
            gp_camera_free(camera);
            camera = nullptr;
        }
    }

    void pumpEvents();
    // Sets gone before calling the handler, so a failure inside the handler cannot report a second
    // time. The handler runs within whichever call noticed the loss, before that call returns. The
    // session is not closed here; that is left to EdsCloseSession or the last release.
    void reportGone() {
        if (gone) return;
        gone = true;
        if (events) events->stop();
        if (stateHandler) stateHandler(EdsEvent::shutdown, 0, stateContext);
    }
    // Wraps a libgphoto2 call: the result passes through unchanged, and a lost connection is
    // reported on the way.
    int check(int result) {
        if (isConnectionLost(result)) reportGone();
        return result;
    }
};

GPhotoDirectoryItem::~GPhotoDirectoryItem() {
    if (camera) camera->release();
}

// The property id of a libgphoto2 property-change text ("PTP Property d101
// changed…"), or none.
std::optional<EdsPropertyID> propertyForChangeText(const char* text) {
    static const QRegularExpression pattern(QStringLiteral("^PTP Property ([0-9a-fA-F]{4}) changed"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(text));
    if (!match.hasMatch()) return std::nullopt;
    switch (match.captured(1).toUInt(nullptr, 16)) {
    case 0xD101: return EdsProperty::aperture;
    case 0xD102: return EdsProperty::shutterSpeed;
    case 0xD103: return EdsProperty::isoSpeed;
    case 0xD105: return EdsProperty::aeMode;
    case 0xD109: return EdsProperty::whiteBalance;
    case 0xD11C: return EdsProperty::saveTo;
    case 0xD1B0: return EdsProperty::evfOutputDevice;
    case 0xD1B1: return EdsProperty::evfMode;
    case 0xD1B8: return EdsProperty::record;
    default: return std::nullopt;
    }
}

// Run by the session's timer. It turns new files into transfer requests and property texts into
// change events, and ends at the first timeout, which means the queue is empty.
void GPhotoCamera::pumpEvents() {
    if (!camera || gone) return;
    // camera and gone are looked at again on every round because a handler may close the session
    // or a call inside it may find the connection lost.
    for (int i = 0; i < eventsPerPump && camera && !gone; ++i) {
        CameraEventType type = GP_EVENT_UNKNOWN;
        void* data = nullptr;
        // Waits 1 ms at most, so an idle camera costs the thread very little. The data it returns
        // is allocated for the caller, hence the free on each way out.
        const int result = gp_camera_wait_for_event(camera, 1, &type, &data, sdk->context);
        if (result < GP_OK) {
            free(data);
            check(result);
            return;
        }
        if (type == GP_EVENT_FILE_ADDED && data && objectHandler) {
            const auto* path = static_cast<const CameraFilePath*>(data);
            auto* item = new GPhotoDirectoryItem;
            // This count belongs to the item and is given back by the item's destructor.
            retain();
            item->camera = this;
            item->folder = QByteArray(path->folder);
            item->name = QByteArray(path->name);
            // The item's first count goes to the handler, which has to give it back with
            // EdsRelease. Without a handler no item is made, so nothing is left unowned.
            objectHandler(EdsEvent::dirItemRequestTransfer, item, objectContext);
        } else if (type == GP_EVENT_UNKNOWN && data && propertyHandler) {
            // Only the property's id is passed on; the handler reads the new value with
            // EdsGetPropertyData.
            if (const std::optional<EdsPropertyID> property = propertyForChangeText(static_cast<const char*>(data)))
                propertyHandler(EdsEvent::propertyChanged, *property, 0, propertyContext);
        }
        free(data);
        if (type == GP_EVENT_TIMEOUT) return;
    }
}

// --- configuration entries and the vendor's codes -----------------------------

struct WidgetRoute {
    const char* name;
    std::function<std::optional<quint32>(const QString&)> code;  // the code a choice stands for
};

// "Unknown value 0x00ab" or "Unknown value 00ab": libgphoto2's text for a
// value it has no name for.
std::optional<quint32> unknownValueCode(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^Unknown value (?:0x)?([0-9a-fA-F]+)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const quint32 value = match.captured(1).toUInt(&ok, 16);
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

// Looks for the text among the table's keys and gives the value of the first match. A text the
// table lacks may still carry its number, so unknownValueCode has the last word.
template <typename Table>
std::optional<quint32> tableCode(const Table& table, const QString& text, Qt::CaseSensitivity sensitivity) {
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (it.key().compare(text, sensitivity) == 0) return quint32(it.value());
    return unknownValueCode(text);
}

// Compares as numbers, not as text, so that "8" and "8.0" are the same aperture. A number the
// table lacks gives none; only a text that is no number is tried as an unknown value.
std::optional<quint32> apertureCode(const QString& text) {
    bool ok = false;
    const double fNumber = text.toDouble(&ok);
    if (!ok) return unknownValueCode(text);
    const auto& table = CanonEOSValues::aperture();
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (qFuzzyCompare(it.key().toDouble(), fNumber)) return it.value();
    return std::nullopt;
}

// "Auto" is settled before the table is searched and has the code 0.
std::optional<quint32> isoCode(const QString& text) {
    if (text.compare(QLatin1String("Auto"), Qt::CaseInsensitive) == 0) return 0;
    return tableCode(CanonEOSValues::iso(), text, Qt::CaseSensitive);
}

// The text is lowered first and the table then compared with case, so the replacement names must
// be spelled just as the table has them, capital F included.
std::optional<quint32> whiteBalanceCode(const QString& text) {
    // libgphoto2 names two of the settings differently.
    QString name = text.toLower();
    if (name == QLatin1String("fluorescent")) name = QStringLiteral("whiteFluorescent");
    else if (name == QLatin1String("shadow")) name = QStringLiteral("shade");
    return tableCode(CanonEOSValues::whiteBalance(), name, Qt::CaseSensitive);
}

// The position in the list is the code, so the order of the names must not change.
std::optional<quint32> listedCode(const QStringList& names, const QString& text) {
    const qsizetype at = names.indexOf(text);
    if (at >= 0) return quint32(at);
    return unknownValueCode(text);
}

// Decimal text stands for itself: "1" gives 1.
std::optional<quint32> numberCode(const QString& text) {
    bool ok = false;
    const quint32 value = text.toUInt(&ok);
    return ok ? std::optional<quint32>(value) : unknownValueCode(text);
}

// The one place that says which properties are supported. A property without a route makes both
// EdsGetPropertyData and EdsSetPropertyData answer internalError.
std::optional<WidgetRoute> widgetRoute(EdsPropertyID property) {
    switch (property) {
    case EdsProperty::saveTo:
        // "Internal RAM" means the picture goes to the computer (2) and "Memory card" that it
        // stays in the camera (1). Other targets give none, so reading them fails rather than
        // naming the wrong place.
        return WidgetRoute{"capturetarget", [](const QString& text) -> std::optional<quint32> {
                               if (text == QLatin1String("Internal RAM")) return EdsSaveTo::host;
                               if (text == QLatin1String("Memory card")) return EdsSaveTo::camera;
                               return std::nullopt;
                           }};
    case EdsProperty::aperture: return WidgetRoute{"aperture", &apertureCode};
    case EdsProperty::shutterSpeed:
        return WidgetRoute{"shutterspeed", [](const QString& text) {
                               return tableCode(CanonEOSValues::shutterSpeed(), text, Qt::CaseInsensitive);
                           }};
    case EdsProperty::isoSpeed: return WidgetRoute{"iso", &isoCode};
    case EdsProperty::whiteBalance: return WidgetRoute{"whitebalance", &whiteBalanceCode};
    case EdsProperty::aeMode:
        return WidgetRoute{"autoexposuremode", [](const QString& text) {
                               // Codes by position: "P" is 0, "TV" 1, "AV" 2, "Manual" 3, and so
                               // on to "Flash Off" at 15.
                               static const QStringList modes{
                                   QStringLiteral("P"),         QStringLiteral("TV"),     QStringLiteral("AV"),
                                   QStringLiteral("Manual"),    QStringLiteral("Bulb"),   QStringLiteral("A_DEP"),
                                   QStringLiteral("DEP"),       QStringLiteral("Custom"), QStringLiteral("Lock"),
                                   QStringLiteral("Green"),     QStringLiteral("Night Portrait"),
                                   QStringLiteral("Sports"),    QStringLiteral("Portrait"),
                                   QStringLiteral("Landscape"), QStringLiteral("Closeup"),
                                   QStringLiteral("Flash Off")};
                               return listedCode(modes, text);
                           }};
    case EdsProperty::evfOutputDevice:
        return WidgetRoute{"output", [](const QString& text) -> std::optional<quint32> {
                               if (text == QLatin1String("Off")) return 0;
                               // The positions add up like bits: TFT is 1, PC 2 and MOBILE 4, so
                               // "TFT + PC" stands at 3 and "PC + MOBILE" at 6. The first slot
                               // only keeps the others in place, as "Off" is answered above.
                               static const QStringList outputs{
                                   QString(),        QStringLiteral("TFT"),         QStringLiteral("PC"),
                                   QStringLiteral("TFT + PC"), QStringLiteral("MOBILE"), QStringLiteral("TFT + MOBILE"),
                                   QStringLiteral("PC + MOBILE"), QStringLiteral("TFT + PC + MOBILE")};
                               return listedCode(outputs, text);
                           }};
    case EdsProperty::evfMode: return WidgetRoute{"evfmode", &numberCode};
    case EdsProperty::record:
        return WidgetRoute{"movierecordtarget", [](const QString& text) -> std::optional<quint32> {
                               // The same 4 and 0 that EdsProperty::record uses for start and
                               // stop.
                               if (text == QLatin1String("Card")) return 4;
                               if (text == QLatin1String("None")) return 0;
                               return unknownValueCode(text);
                           }};
    default: return std::nullopt;
    }
}

// The entry check for calls that talk to the camera. Gives null for a null reference, another kind
// of reference, a camera without a session and one whose connection is lost.
GPhotoCamera* openCamera(EdsBaseRef ref) {
    auto* camera = dynamic_cast<GPhotoCamera*>(ref);
    return camera && camera->camera && !camera->gone ? camera : nullptr;
}

// Sets a configuration entry to a text (radio, menu or text entries) or a
// number (toggles).
int setWidgetValue(GPhotoCamera& camera, const char* name, const std::function<bool(CameraWidget*)>& assign) {
    CameraWidget* widget = nullptr;
    int result = gp_camera_get_single_config(camera.camera, name, &widget, camera.sdk->context);
    if (result < GP_OK) return camera.check(result);
    result = assign(widget) ? gp_camera_set_single_config(camera.camera, name, widget, camera.sdk->context)
                            : GP_ERROR_BAD_PARAMETERS;
    gp_widget_free(widget);
    return camera.check(result);
}

int setWidgetText(GPhotoCamera& camera, const char* name, const char* text) {
    return setWidgetValue(camera, name, [text](CameraWidget* widget) { return gp_widget_set_value(widget, text) >= GP_OK; });
}

// A toggle takes a pointer to an int, where text entries take the characters themselves; hence the
// two helpers.
int setWidgetToggle(GPhotoCamera& camera, const char* name, int on) {
    return setWidgetValue(camera, name, [on](CameraWidget* widget) { return gp_widget_set_value(widget, &on) >= GP_OK; });
}

}  // namespace

// --- detection and the camera watch -------------------------------------------

QList<CameraEntry> VendorSdkGPhoto::State::detectCameras() {
    QList<CameraEntry> found;
    GPPortInfoList* ports = nullptr;
    CameraList* list = nullptr;
    // libgphoto2 reads the bus again for each of its thousands of USB models,
    // and when the bus lists no device it keeps every empty listing it read:
    // each look, every 2 s while the booth waits for a camera, left its
    // listings behind. With no device on the bus there is no USB camera for
    // it to find.
    if (abilities && PtpUsbTransport::busListsDevices() && gp_port_info_list_new(&ports) >= GP_OK &&
        gp_port_info_list_load(ports) >= GP_OK && gp_list_new(&list) >= GP_OK &&
        gp_abilities_list_detect(abilities, ports, list, context) >= GP_OK) {
        for (int i = 0; i < gp_list_count(list); ++i) {
            // Both strings belong to the list, so they are copied into the entry before the list
            // is freed.
            const char* model = nullptr;
            const char* port = nullptr;
            gp_list_get_name(list, i, &model);
            gp_list_get_value(list, i, &port);
            // The catch-all "usb:" entry stands for no camera in particular.
            if (model && port && std::strcmp(port, "usb:") != 0) found.append({QByteArray(model), QByteArray(port)});
        }
    }
    // Either list may have been made before a later step failed, so each is freed on its own.
    if (list) gp_list_free(list);
    if (ports) gp_port_info_list_free(ports);
    for (const QString& path : ptpIpPaths) {
        // "ptpip:HOST:PORT:PORT" splits into four parts; the host is part 1 and the port part 2.
        const QStringList parts = path.split(QLatin1Char(':'));
        if (parts.size() >= 3 && acceptsConnections(parts.at(1), quint16(parts.at(2).toUInt())))
            found.append({QByteArray(ptpIpModel), path.toLatin1()});
    }
    return found;
}

// Looks for cameras only while the SDK runs, someone wants to hear of them and no camera reference
// is alive. Call it after a change to any of the three.
void VendorSdkGPhoto::State::updateWatch() {
    if (!cameraWatch) return;
    const bool wanted = initialized && cameraAdded && cameras.isEmpty();
    // Starting a running timer would begin its 2 s anew, so it is left alone.
    if (wanted && !cameraWatch->isActive()) cameraWatch->start();
    else if (!wanted) cameraWatch->stop();
}

// The handler is called again on every tick that finds a camera, until EdsGetChildAtIndex makes a
// reference and stops the watch. It is told only that there is something to list.
void VendorSdkGPhoto::State::watchForCameras() {
    if (!initialized || !cameraAdded || !cameras.isEmpty()) return;
    if (!detectCameras().isEmpty()) cameraAdded(cameraAddedContext);
}

// --- the SDK --------------------------------------------------------------------

VendorSdkGPhoto::VendorSdkGPhoto(QStringList ptpIpAddresses) : d(std::make_unique<State>()) {
    for (const QString& address : ptpIpAddresses) {
        const QString path = ptpIpPortPath(address);
        if (!path.isEmpty() && !d->ptpIpPaths.contains(path)) d->ptpIpPaths.append(path);
    }
}

VendorSdkGPhoto::~VendorSdkGPhoto() {
    // References the caller still holds may be released later; without this their destructors
    // would reach into the freed state.
    for (GPhotoCamera* camera : std::as_const(d->cameras)) camera->sdk = nullptr;
    if (d->abilities) gp_abilities_list_free(d->abilities);
    if (d->context) gp_context_unref(d->context);
    delete d->pump;
}

// Makes libgphoto2's port path from "HOST", "HOST:PORT" or the same with "ptpip:" in front: "HOST"
// gives "ptpip:HOST:15740:15740". Gives an empty string for a host that is no IPv4 address, for a
// port outside 1 to 65535 and for more than three parts.
QString VendorSdkGPhoto::ptpIpPortPath(const QString& address) {
    QString text = address.trimmed();
    if (text.startsWith(QLatin1String("ptpip:"), Qt::CaseInsensitive)) text = text.mid(6);
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.isEmpty() || parts.size() > 3) return {};
    QHostAddress host;
    if (!host.setAddress(parts.at(0)) || host.protocol() != QAbstractSocket::IPv4Protocol) return {};
    quint16 port = defaultPtpIpPort;
    if (parts.size() >= 2) {
        bool ok = false;
        const uint value = parts.at(1).toUInt(&ok);
        if (!ok || value == 0 || value > 65535) return {};
        port = quint16(value);
    }
    // Both connections go to the one port, as PTP/IP has it; libgphoto2
    // otherwise sends the event connection to 15740.
    return QStringLiteral("ptpip:%1:%2:%2").arg(host.toString()).arg(port);
}

// Takes a stored list as it is, or splits one string at commas, semicolons and white space, so "A,
// B;C" gives three addresses. An unset default gives an empty list. The addresses are not checked
// here; the constructor does that.
QStringList VendorSdkGPhoto::addressesFrom(const UserDefaults& defaults) {
    const QVariant value = defaults.value(addressesKey);
    QStringList texts;
    if (value.typeId() == QMetaType::QStringList) texts = value.toStringList();
    else texts = value.toString().split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    return texts;
}

// Calling it again while running changes nothing. If it fails, the SDK stays uninitialized and a
// later call may try again.
EdsError VendorSdkGPhoto::EdsInitializeSDK() {
    if (d->initialized) return EdsResult::ok;
    // A camera on the network that vanishes mid-write would otherwise end
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Done before the first libgphoto2 call, so that the library does not open anything under
    // number 0.
    GPhotoDescriptorZeroGuard::occupyDescriptorZero();
    if (!d->context) d->context = gp_context_new();
    if (!d->abilities) {
        CameraAbilitiesList* list = nullptr;
        if (gp_abilities_list_new(&list) < GP_OK) return EdsResult::internalError;
        if (gp_abilities_list_load(list, d->context) < GP_OK) {
            gp_abilities_list_free(list);
            return EdsResult::internalError;
        }
        d->abilities = list;
    }
    // Belongs to the calling thread, as do the timers made under it; they fire only while that
    // thread runs its event loop.
    d->pump = new QObject;
    d->cameraWatch = new QTimer(d->pump);
    d->cameraWatch->setInterval(cameraWatchIntervalMs);
    QObject::connect(d->cameraWatch, &QTimer::timeout, d->pump, [state = d.get()] { state->watchForCameras(); });
    d->initialized = true;
    d->updateWatch();
    return EdsResult::ok;
}

// Ends the sessions but leaves the camera references to their owners, who still have to release
// them. The sessions end before pump is deleted, because their event timers are its children and
// must be stopped and let go first.
EdsError VendorSdkGPhoto::EdsTerminateSDK() {
    if (!d->initialized) return EdsResult::ok;
    d->initialized = false;
    for (GPhotoCamera* camera : std::as_const(d->cameras)) camera->endSession();
    delete d->pump;
    d->pump = nullptr;
    d->cameraWatch = nullptr;
    return EdsResult::ok;
}

// Replaces the handler before; a null one also stops the watch. A handler set before
// EdsInitializeSDK takes effect once that has run.
EdsError VendorSdkGPhoto::EdsSetCameraAddedHandler(EdsCameraAddedHandler handler, void* context) {
    d->cameraAdded = handler;
    d->cameraAddedContext = context;
    d->updateWatch();
    return EdsResult::ok;
}

// Looks for cameras anew on each call and so may block for the network probes. Finding none is a
// success with an empty list.
EdsError VendorSdkGPhoto::EdsGetCameraList(EdsCameraListRef* list) {
    if (!list) return EdsResult::internalError;
    *list = nullptr;
    if (!d->initialized) return EdsResult::internalError;
    auto* cameras = new GPhotoCameraList;
    cameras->cameras = d->detectCameras();
    *list = cameras;
    return EdsResult::ok;
}

// A camera list answers from its snapshot; a camera is asked for its storages, which needs an open
// session. The count is 0 on failure.
EdsError VendorSdkGPhoto::EdsGetChildCount(EdsBaseRef parent, quint32* count) {
    if (!count) return EdsResult::internalError;
    *count = 0;
    if (auto* list = dynamic_cast<GPhotoCameraList*>(parent)) {
        *count = quint32(list->cameras.size());
        return EdsResult::ok;
    }
    GPhotoCamera* camera = openCamera(parent);
    if (!camera) return EdsResult::internalError;
    CameraStorageInformation* storages = nullptr;
    int n = 0;
    const int result = camera->check(gp_camera_get_storageinfo(camera->camera, &storages, &n, d->context));
    // The array is allocated for the caller, and may be null here, which free accepts.
    free(storages);
    if (result < GP_OK) return edsResultFor(result);
    *count = quint32(std::max(0, n));
    return EdsResult::ok;
}

// Gives a camera from a list or a volume from a camera, in both cases a new reference that the
// caller must release. Asking twice for the same index gives two separate references.
EdsError VendorSdkGPhoto::EdsGetChildAtIndex(EdsBaseRef parent, qint32 index, EdsBaseRef* child) {
    if (!child) return EdsResult::internalError;
    *child = nullptr;
    if (auto* list = dynamic_cast<GPhotoCameraList*>(parent)) {
        if (index < 0 || index >= list->cameras.size()) return EdsResult::internalError;
        auto* camera = new GPhotoCamera;
        camera->sdk = d.get();
        camera->entry = list->cameras.at(index);
        // Registered before updateWatch, which then finds a camera reference alive and stops the
        // watch. No session is opened yet.
        d->cameras.append(camera);
        d->updateWatch();
        *child = camera;
        return EdsResult::ok;
    }
    GPhotoCamera* camera = openCamera(parent);
    if (!camera) return EdsResult::internalError;
    CameraStorageInformation* storages = nullptr;
    int n = 0;
    const int result = camera->check(gp_camera_get_storageinfo(camera->camera, &storages, &n, d->context));
    // The storages are read again here and may differ from those EdsGetChildCount saw, so the
    // index is checked against the new number.
    if (result < GP_OK || index < 0 || index >= n) {
        free(storages);
        return result < GP_OK ? edsResultFor(result) : EdsResult::internalError;
    }
    auto* volume = new GPhotoVolume;
    const CameraStorageInformation& info = storages[index];
    // The fields bits say which figures the camera supplied; the others stay 0 or empty. Sizes
    // come in units of 1024 bytes, so 1000 becomes 1,024,000 bytes.
    if (info.fields & GP_STORAGEINFO_MAXCAPACITY) volume->capacity = quint64(info.capacitykbytes) * 1024;
    if (info.fields & GP_STORAGEINFO_FREESPACEKBYTES) volume->freeBytes = quint64(info.freekbytes) * 1024;
    if (info.fields & GP_STORAGEINFO_LABEL) volume->label = QByteArray(info.label);
    free(storages);
    *child = volume;
    return EdsResult::ok;
}

// Releasing the last count runs the object's destructor, which for a camera ends the session, and
// for a file stream closes the file.
quint32 VendorSdkGPhoto::EdsRelease(EdsBaseRef ref) {
    if (!ref) return 0xFFFFFFFF;
    return ref->release();
}

// The event mask is not looked at: the handler gets the transfer requests pumpEvents makes. This
// works with or without a session, and so do the two setters that follow.
EdsError VendorSdkGPhoto::EdsSetObjectEventHandler(EdsCameraRef camera, EdsObjectEvent, EdsObjectEventHandler handler,
                                                   void* context) {
    auto* gphotoCamera = dynamic_cast<GPhotoCamera*>(camera);
    if (!gphotoCamera) return EdsResult::internalError;
    gphotoCamera->objectHandler = handler;
    gphotoCamera->objectContext = context;
    return EdsResult::ok;
}

EdsError VendorSdkGPhoto::EdsSetPropertyEventHandler(EdsCameraRef camera, EdsPropertyEvent,
                                                     EdsPropertyEventHandler handler, void* context) {
    auto* gphotoCamera = dynamic_cast<GPhotoCamera*>(camera);
    if (!gphotoCamera) return EdsResult::internalError;
    gphotoCamera->propertyHandler = handler;
    gphotoCamera->propertyContext = context;
    return EdsResult::ok;
}

// The state event sent from here is shutdown, when reportGone finds the connection lost.
EdsError VendorSdkGPhoto::EdsSetCameraStateEventHandler(EdsCameraRef camera, EdsStateEvent,
                                                        EdsStateEventHandler handler, void* context) {
    auto* gphotoCamera = dynamic_cast<GPhotoCamera*>(camera);
    if (!gphotoCamera) return EdsResult::internalError;
    gphotoCamera->stateHandler = handler;
    gphotoCamera->stateContext = context;
    return EdsResult::ok;
}

// Finds the driver by model name and the port by path, and only then connects. Opening an open
// session is a success that changes nothing. A lost camera still holds its old session, so it
// needs EdsCloseSession before a new connection is made.
EdsError VendorSdkGPhoto::EdsOpenSession(EdsCameraRef ref) {
    auto* camera = dynamic_cast<GPhotoCamera*>(ref);
    if (!camera || !d->initialized || !d->pump) return EdsResult::internalError;
    if (camera->camera) return EdsResult::ok;
    // A session that fails to open is ended by the library at once.
    const GPhotoDescriptorZeroGuard keepDescriptorZero;
    Camera* gphotoCamera = nullptr;
    if (gp_camera_new(&gphotoCamera) < GP_OK) return EdsResult::internalError;
    // Stands if a step before the port lookup fails, so that the test below sees an error.
    int result = GP_ERROR_MODEL_NOT_FOUND;
    const int model = gp_abilities_list_lookup_model(d->abilities, camera->entry.model.constData());
    CameraAbilities abilities;
    GPPortInfoList* ports = nullptr;
    if (model >= GP_OK && gp_abilities_list_get_abilities(d->abilities, model, &abilities) >= GP_OK &&
        gp_camera_set_abilities(gphotoCamera, abilities) >= GP_OK && gp_port_info_list_new(&ports) >= GP_OK &&
        gp_port_info_list_load(ports) >= GP_OK) {
        const int port = gp_port_info_list_lookup_path(ports, camera->entry.port.constData());
        GPPortInfo info;
        result = port >= GP_OK ? gp_port_info_list_get_info(ports, port, &info) : port;
        if (result >= GP_OK) result = gp_camera_set_port_info(gphotoCamera, info);
        if (result >= GP_OK) result = gp_camera_init(gphotoCamera, d->context);
    }
    if (ports) gp_port_info_list_free(ports);
    if (result < GP_OK) {
        gp_camera_free(gphotoCamera);
        return edsResultFor(result);
    }
    camera->camera = gphotoCamera;
    // Cleared so that a loss in the new session is reported again.
    camera->gone = false;
    camera->events = new QTimer(d->pump);
    camera->events->setInterval(eventPumpIntervalMs);
    // The plain camera pointer holds because endSession, which the camera's destructor calls,
    // stops the timer before the camera goes.
    QObject::connect(camera->events, &QTimer::timeout, d->pump, [camera] { camera->pumpEvents(); });
    camera->events->start();
    return EdsResult::ok;
}

EdsError VendorSdkGPhoto::EdsCloseSession(EdsCameraRef ref) {
    auto* camera = dynamic_cast<GPhotoCamera*>(ref);
    if (!camera) return EdsResult::internalError;
    camera->endSession();
    return EdsResult::ok;
}

// Prefers the name the camera gives itself and falls back on libgphoto2's model name. The name
// query does not go through check, as failing to get it is no reason to fail the call.
EdsError VendorSdkGPhoto::EdsGetDeviceInfo(EdsCameraRef ref, EdsDeviceInfo* info) {
    GPhotoCamera* camera = openCamera(ref);
    if (!camera || !info) return EdsResult::internalError;
    // The zeroes also end the strings: strncpy below copies 255 bytes at most and leaves the last
    // one untouched.
    std::memset(info, 0, sizeof *info);
    std::strncpy(info->szPortName, camera->entry.port.constData(), sizeof info->szPortName - 1);
    QByteArray name = camera->entry.model;
    CameraWidget* widget = nullptr;
    if (gp_camera_get_single_config(camera->camera, "cameramodel", &widget, d->context) >= GP_OK) {
        const char* text = nullptr;
        if (gp_widget_get_value(widget, &text) >= GP_OK && text && *text) name = QByteArray(text);
        gp_widget_free(widget);
    }
    std::strncpy(info->szDeviceDescription, name.constData(), sizeof info->szDeviceDescription - 1);
    return EdsResult::ok;
}

// Reads the entry's current text and turns it into the vendor's code. data receives exactly 4
// bytes, and nothing at all when the call fails, for instance because the text has no code.
EdsError VendorSdkGPhoto::EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID property, qint32, quint32 size,
                                             void* data) {
    GPhotoCamera* camera = openCamera(ref);
    const std::optional<WidgetRoute> route = widgetRoute(property);
    if (!camera || !route || !data || size < sizeof(quint32)) return EdsResult::internalError;
    CameraWidget* widget = nullptr;
    const int result = camera->check(gp_camera_get_single_config(camera->camera, route->name, &widget, d->context));
    if (result < GP_OK) return edsResultFor(result);
    const char* text = nullptr;
    std::optional<quint32> code;
    // The text belongs to the widget, so it is turned into a code before the widget is freed.
    if (gp_widget_get_value(widget, &text) >= GP_OK && text) code = route->code(QString::fromUtf8(text));
    gp_widget_free(widget);
    if (!code) return EdsResult::internalError;
    std::memcpy(data, &*code, sizeof(quint32));
    return EdsResult::ok;
}

EdsError VendorSdkGPhoto::EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID property, qint32, quint32 size,
                                             const void* data) {
    GPhotoCamera* camera = openCamera(ref);
    const std::optional<WidgetRoute> route = widgetRoute(property);
    if (!camera || !route || !data || size < sizeof(quint32)) return EdsResult::internalError;
    quint32 value = 0;
    std::memcpy(&value, data, sizeof value);
    // The choice that stands for the code.
    const int result = setWidgetValue(*camera, route->name, [&route, value](CameraWidget* widget) {
        for (int i = 0; i < gp_widget_count_choices(widget); ++i) {
            const char* choice = nullptr;
            if (gp_widget_get_choice(widget, i, &choice) < GP_OK || !choice) continue;
            if (route->code(QString::fromUtf8(choice)) == value) return gp_widget_set_value(widget, choice) >= GP_OK;
        }
        return false;
    });
    return edsResultFor(result);
}

// The capacity passed in is not used; the call only checks that there is a session.
EdsError VendorSdkGPhoto::EdsSetCapacity(EdsCameraRef ref, EdsCapacity) {
    // libgphoto2 announces the host's room itself when the save target is the host.
    return openCamera(ref) ? EdsResult::ok : EdsResult::internalError;
}

EdsError VendorSdkGPhoto::EdsSendCommand(EdsCameraRef ref, EdsCameraCommand command, qint32 parameter) {
    GPhotoCamera* camera = openCamera(ref);
    if (!camera) return EdsResult::internalError;
    switch (command) {
    case EdsCommand::pressShutterButton: {
        // The entry is asked for on every press, and its presence decides how the shutter is
        // worked. Not having it is normal for some cameras, so the result does not go through
        // check.
        CameraWidget* probe = nullptr;
        const bool remoteRelease =
            gp_camera_get_single_config(camera->camera, "eosremoterelease", &probe, d->context) >= GP_OK;
        if (probe) gp_widget_free(probe);
        // Answering the release with success matters: callers send press and release in pairs, and
        // triggering on both would take two pictures.
        if (!remoteRelease) {
            // A plain PTP camera takes its picture in one go on the press.
            if (parameter == EdsShutterButton::off) return EdsResult::ok;
            return edsResultFor(camera->check(gp_camera_trigger_capture(camera->camera, d->context)));
        }
        // "Press 3" presses completely with autofocus, "Press Full" without.
        const char* action = parameter == EdsShutterButton::off               ? "Release Full"
                             : parameter == EdsShutterButton::completelyNonAF ? "Press Full"
                             : parameter == EdsShutterButton::completely      ? "Press 3"
                                                                               : nullptr;
        // Only the three listed parameters have an action; any other, such as 1, is refused before
        // anything is sent.
        if (!action) return EdsResult::internalError;
        return edsResultFor(setWidgetText(*camera, "eosremoterelease", action));
    }
    case EdsCommand::movieSelectSwOn: return edsResultFor(setWidgetToggle(*camera, "eosmoviemode", 1));
    case EdsCommand::movieSelectSwOff: return edsResultFor(setWidgetToggle(*camera, "eosmoviemode", 0));
    default: return EdsResult::internalError;
    }
}

// The stream starts empty whatever size is asked for, so EdsGetLength gives 0 until a frame has
// arrived.
EdsError VendorSdkGPhoto::EdsCreateMemoryStream(quint64 size, EdsStreamRef* stream) {
    if (!stream) return EdsResult::internalError;
    auto* memory = new GPhotoMemoryStream;
    memory->capacity = size;
    *stream = memory;
    return EdsResult::ok;
}

EdsError VendorSdkGPhoto::EdsCreateEvfImageRef(EdsStreamRef stream, EdsEvfImageRef* image) {
    auto* memory = dynamic_cast<GPhotoMemoryStream*>(stream);
    if (!memory || !image) return EdsResult::internalError;
    auto* evf = new GPhotoEvfImage;
    // Raises a fresh stream's count from 1 to 2; the image's destructor gives this one back.
    memory->retain();
    evf->stream = memory;
    *image = evf;
    return EdsResult::ok;
}

// Takes one preview and replaces the stream's content with it. If the capture fails the stream
// keeps the frame before, so the result must be looked at before the bytes are used. A frame over
// the bound empties the stream though the call succeeds.
EdsError VendorSdkGPhoto::EdsDownloadEvfImage(EdsCameraRef ref, EdsEvfImageRef image) {
    GPhotoCamera* camera = openCamera(ref);
    auto* evf = dynamic_cast<GPhotoEvfImage*>(image);
    if (!camera || !evf || !evf->stream) return EdsResult::internalError;
    CameraFile* file = nullptr;
    if (gp_file_new(&file) < GP_OK) return EdsResult::internalError;
    const int result = camera->check(gp_camera_capture_preview(camera->camera, file, d->context));
    // Points into the file object, so the bytes are copied before gp_file_free.
    const char* data = nullptr;
    unsigned long length = 0;
    if (result >= GP_OK && gp_file_get_data_and_size(file, &data, &length) >= GP_OK) {
        // The stream grows to hold the frame, up to a bound no viewfinder reaches.
        if (length <= largestEvfStream) evf->stream->bytes = QByteArray(data, qsizetype(length));
        else evf->stream->bytes.clear();
    }
    gp_file_free(file);
    return edsResultFor(result);
}

// The pointer is into the stream itself: it holds until the next download into that stream or its
// last release. An empty stream gives null and success.
EdsError VendorSdkGPhoto::EdsGetPointer(EdsStreamRef stream, void** pointer) {
    auto* memory = dynamic_cast<GPhotoMemoryStream*>(stream);
    if (!memory || !pointer) return EdsResult::internalError;
    *pointer = memory->bytes.isEmpty() ? nullptr : memory->bytes.data();
    return EdsResult::ok;
}

EdsError VendorSdkGPhoto::EdsGetLength(EdsStreamRef stream, quint64* length) {
    auto* memory = dynamic_cast<GPhotoMemoryStream*>(stream);
    if (!memory || !length) return EdsResult::internalError;
    *length = quint64(memory->bytes.size());
    return EdsResult::ok;
}

// Fills in the size and the name; the other fields stay 0. The size is 0 as well when the camera
// does not state one. The name comes from the item, cut to 255 bytes.
EdsError VendorSdkGPhoto::EdsGetDirectoryItemInfo(EdsDirectoryItemRef ref, EdsDirectoryItemInfo* info) {
    auto* item = dynamic_cast<GPhotoDirectoryItem*>(ref);
    if (!item || !info || !item->camera || !item->camera->camera || item->camera->gone) return EdsResult::internalError;
    std::memset(info, 0, sizeof *info);
    CameraFileInfo fileInfo;
    const int result = item->camera->check(gp_camera_file_get_info(item->camera->camera, item->folder.constData(),
                                                                   item->name.constData(), &fileInfo, d->context));
    if (result < GP_OK) return edsResultFor(result);
    if (fileInfo.file.fields & GP_FILE_INFO_SIZE) info->size = quint64(fileInfo.file.size);
    std::strncpy(info->szFileName, item->name.constData(), sizeof info->szFileName - 1);
    return EdsResult::ok;
}

// Disposition and access are not looked at: the file is always created or emptied, and opened for
// reading and writing. A missing folder or a link in the last place of the path makes it fail.
EdsError VendorSdkGPhoto::EdsCreateFileStream(const char* path, quint32, quint32, EdsStreamRef* stream) {
    if (!path || !stream) return EdsResult::internalError;
    *stream = nullptr;
    // Never through a symbolic link; only its owner may read it.
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return EdsResult::internalError;
    auto* file = new GPhotoFileStream;
    file->fd = fd;
    *stream = file;
    return EdsResult::ok;
}

// Fetches the whole file into the stream's descriptor; the size argument is not used. The stream
// must come from EdsCreateFileStream, as a memory stream is refused.
EdsError VendorSdkGPhoto::EdsDownload(EdsDirectoryItemRef ref, quint64, EdsStreamRef stream) {
    auto* item = dynamic_cast<GPhotoDirectoryItem*>(ref);
    auto* target = dynamic_cast<GPhotoFileStream*>(stream);
    if (!item || !target || target->fd < 0 || !item->camera || !item->camera->camera || item->camera->gone)
        return EdsResult::internalError;
    // libgphoto2 closes the descriptor it is given: it gets its own copy.
    const int fd = ::dup(target->fd);
    if (fd < 0) return EdsResult::internalError;
    CameraFile* file = nullptr;
    // On success the file object takes over the copy and closes it in gp_file_free. On failure the
    // copy is still ours to close.
    if (gp_file_new_from_fd(&file, fd) < GP_OK) {
        ::close(fd);
        return EdsResult::internalError;
    }
    const int result = item->camera->check(gp_camera_file_get(item->camera->camera, item->folder.constData(),
                                                              item->name.constData(), GP_FILE_TYPE_NORMAL, file,
                                                              d->context));
    gp_file_free(file);
    return edsResultFor(result);
}

// Sends nothing to the camera and only checks the kind of reference. The item still has to be
// released.
EdsError VendorSdkGPhoto::EdsDownloadComplete(EdsDirectoryItemRef ref) {
    return dynamic_cast<GPhotoDirectoryItem*>(ref) ? EdsResult::ok : EdsResult::internalError;
}

// Answers from the figures kept in the volume, so it needs no session and does not ask the camera.
EdsError VendorSdkGPhoto::EdsGetVolumeInfo(EdsVolumeRef ref, EdsVolumeInfo* info) {
    auto* volume = dynamic_cast<GPhotoVolume*>(ref);
    if (!volume || !info) return EdsResult::internalError;
    std::memset(info, 0, sizeof *info);
    info->maxCapacity = volume->capacity;
    info->freeSpaceInBytes = volume->freeBytes;
    std::strncpy(info->szVolumeLabel, volume->label.constData(), sizeof info->szVolumeLabel - 1);
    return EdsResult::ok;
}

// --- descriptor 0 ------------------------------------------------------------

namespace {

// F_GETFD changes nothing and fails when the descriptor is closed, which makes it a harmless test.
bool descriptorZeroIsOpen() { return fcntl(0, F_GETFD) != -1; }

}  // namespace

// Makes sure 0 is open, then keeps a copy of it for the destructor to restore from.
GPhotoDescriptorZeroGuard::GPhotoDescriptorZeroGuard() {
    occupyDescriptorZero();
    // The copy gets number 3 or higher, clear of the standard descriptors. If it fails, m_saved is
    // negative and the destructor can only put the placeholder in.
    m_saved = fcntl(0, F_DUPFD_CLOEXEC, 3);
}

GPhotoDescriptorZeroGuard::~GPhotoDescriptorZeroGuard() {
    if (m_saved >= 0) {
        // F_DUPFD takes the lowest free descriptor: 0 when the library closed
        // it, and never one that another thread holds.
        if (!descriptorZeroIsOpen()) {
            // If 0 is still free the copy becomes 0 and stays. If another thread has taken 0 since
            // the check, the copy lands elsewhere, say at 5, and is closed again.
            const int restored = fcntl(m_saved, F_DUPFD, 0);
            if (restored > 0) ::close(restored);
        }
        ::close(m_saved);
    }
    // Covers the cases where there was no saved copy or restoring it failed; otherwise 0 is open
    // by now and this does nothing.
    occupyDescriptorZero();
}

// With something open at 0, later opens in the process get other numbers. Reading the placeholder
// gives end of file at once, and writes to it vanish.
void GPhotoDescriptorZeroGuard::occupyDescriptorZero() {
    if (descriptorZeroIsOpen()) return;
    // open() too takes the lowest free descriptor; when another thread took 0
    // first, the copy is not needed.
    const int placeholder = ::open("/dev/null", O_RDWR);
    if (placeholder > 0) ::close(placeholder);
}
