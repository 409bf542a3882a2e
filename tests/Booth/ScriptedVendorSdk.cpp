/*
 * Stands in for a camera SDK in memory, so a controller can be driven without hardware. Calls that
 * go through record() are logged and take a queued result, then a standing one, then the fallback
 * the method worked out; EdsRelease, EdsGetPointer and EdsGetLength skip it, so they are neither
 * logged nor scriptable. References are created by hand() and checked by live(). Handlers run on
 * the calling thread with the lock held, and may call back in because the mutex is recursive.
 * Initialising or opening a session is not enforced: the order of calls shows only in the log.
 */
#include "ScriptedVendorSdk.h"

#include <QFile>

#include <cstring>

// What stands behind every reference given out, whatever its kind; each kind uses only some of the
// fields. Objects stay allocated after their release, so an address is not reused while the SDK
// lives and a late use can be told from a valid one.
struct ScriptedVendorSdk::Object : VendorSdkObject {
    enum class Kind { cameraList, camera, volume, memoryStream, fileStream, evfImage, directoryItem };
    explicit Object(Kind k) : kind(k) {
        // The SDK keeps one count of its own, so nothing the controller does
        // frees an object before the SDK goes.
        retain();
    }
    Kind kind;
    // Starts at 1 for the reference hand() gives the caller; EdsRelease takes it to 0, and from
    // then on live() refuses the object.
    int clientReferences = 1;
    // Position in m_volumes for a volume. Only the position is kept, so a later setVolumes()
    // changes what an old reference reports.
    int index = 0;
    QByteArray bytes;
    QString path;
    // For a viewfinder image, the memory stream its downloads fill.
    Object* stream = nullptr;
    CameraFile file;
};

namespace {

// Lower-case hex without padding: 8 gives "0x8" and 255 gives "0xff". Prefixes passed to script()
// must be spelled the same way.
QString scriptedHex(quint64 value) { return QStringLiteral("0x") + QString::number(value, 16); }

}  // namespace

ScriptedVendorSdk::ScriptedVendorSdk() = default;

// Frees every object, released or not, so references must not be used once the SDK is gone.
ScriptedVendorSdk::~ScriptedVendorSdk() {
    for (Object* object : m_objects) delete object;
}

void ScriptedVendorSdk::script(const QString& callPrefix, QList<EdsError> results) {
    std::lock_guard lock(m_mutex);
    // Appends, so a second script() for the same prefix queues behind results still waiting,
    // whereas always() replaces its earlier result.
    m_scripted[callPrefix].append(results);
}

void ScriptedVendorSdk::always(const QString& callPrefix, EdsError result) {
    std::lock_guard lock(m_mutex);
    m_always[callPrefix] = result;
}

void ScriptedVendorSdk::setCameraCount(int count) {
    std::lock_guard lock(m_mutex);
    m_cameraCount = count;
}

void ScriptedVendorSdk::setDeviceDescription(const QByteArray& bytes) {
    std::lock_guard lock(m_mutex);
    m_deviceDescription = bytes;
}

void ScriptedVendorSdk::setPortName(const QByteArray& bytes) {
    std::lock_guard lock(m_mutex);
    m_portName = bytes;
}

void ScriptedVendorSdk::setProperty(EdsPropertyID property, quint32 value) {
    std::lock_guard lock(m_mutex);
    m_properties.insert(property, value);
}

// Reads the same table EdsSetPropertyData writes, so it shows the controller's successful changes
// as well as what the test set. Empty when neither has set the property.
std::optional<quint32> ScriptedVendorSdk::property(EdsPropertyID property) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_properties.constFind(property);
    if (it == m_properties.constEnd()) return std::nullopt;
    return *it;
}

void ScriptedVendorSdk::setVolumes(QList<Volume> volumes) {
    std::lock_guard lock(m_mutex);
    m_volumes = std::move(volumes);
}

void ScriptedVendorSdk::setEvfFrames(QList<QByteArray> frames) {
    std::lock_guard lock(m_mutex);
    m_evfFrames = std::move(frames);
}

void ScriptedVendorSdk::setStillOnPress(std::optional<CameraFile> file) {
    std::lock_guard lock(m_mutex);
    m_stillOnPress = std::move(file);
}

void ScriptedVendorSdk::fireCameraAdded() {
    std::unique_lock lock(m_mutex);
    // The lock stays held during the handler. It may call the SDK on this thread, but must not
    // wait for another thread that does, or both would block.
    if (m_cameraAdded) m_cameraAdded(m_cameraAddedContext);
}

void ScriptedVendorSdk::fireObjectEvent(EdsObjectEvent event, CameraFile file) {
    std::unique_lock lock(m_mutex);
    fireObjectEventLocked(lock, event, std::move(file));
}

// The unnamed lock parameter is there to make callers show that they already hold the mutex.
void ScriptedVendorSdk::fireObjectEventLocked(std::unique_lock<std::recursive_mutex>&, EdsObjectEvent event,
                                              CameraFile file) {
    // Leaving before the item is made keeps referencesHeld() unchanged when nobody is there to
    // release it.
    if (!m_objectHandler) return;
    auto item = std::make_unique<Object>(Object::Kind::directoryItem);
    item->file = std::move(file);
    // The handler receives the item's single reference and has to release it. The event is passed
    // on as given; the event named at registration is only logged and does not filter.
    m_objectHandler(event, hand(std::move(item)), m_objectContext);
}

// Does not touch the property table. Call setProperty() first if the handler is to read a new
// value.
void ScriptedVendorSdk::firePropertyEvent(EdsPropertyID property, EdsPropertyEvent event) {
    std::unique_lock lock(m_mutex);
    if (m_propertyHandler) m_propertyHandler(event, property, 0, m_propertyContext);
}

void ScriptedVendorSdk::fireStateEvent(EdsStateEvent event) {
    std::unique_lock lock(m_mutex);
    if (m_stateHandler) m_stateHandler(event, 0, m_stateContext);
}

QStringList ScriptedVendorSdk::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

QStringList ScriptedVendorSdk::callsStartingWith(const QString& prefix) const {
    QStringList out;
    // calls() returns a copy taken under the lock, so the filtering runs without holding up the
    // SDK thread.
    for (const QString& call : calls())
        if (call.startsWith(prefix)) out << call;
    return out;
}

// Empties the log only: queued and standing results, file stream paths and the count of late uses
// stay.
void ScriptedVendorSdk::clearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

QStringList ScriptedVendorSdk::fileStreamPaths() const {
    std::lock_guard lock(m_mutex);
    return m_fileStreamPaths;
}

int ScriptedVendorSdk::referencesHeld() const {
    std::lock_guard lock(m_mutex);
    int held = 0;
    // Counts objects, which equals references because each object is handed out with exactly one.
    for (const Object* object : m_objects) held += object->clientReferences > 0 ? 1 : 0;
    return held;
}

int ScriptedVendorSdk::usesAfterRelease() const {
    std::lock_guard lock(m_mutex);
    return m_usesAfterRelease;
}

bool ScriptedVendorSdk::hasCameraAddedHandler() const {
    std::lock_guard lock(m_mutex);
    return m_cameraAdded != nullptr;
}

bool ScriptedVendorSdk::hasCameraHandlers() const {
    std::lock_guard lock(m_mutex);
    // True while any one of the three is set, so a false answer proves that all of them were
    // removed.
    return m_objectHandler || m_propertyHandler || m_stateHandler;
}

// Expects the caller to hold the lock. Arguments are evaluated first, so live() has already
// counted a late use even when a script overrides the fallback. A scripted success also overrides
// a fallback of internalError, for instance for a released reference.
EdsError ScriptedVendorSdk::record(const QString& call, EdsError fallback) {
    m_calls << call;
    std::optional<QString> best;
    // With one result queued for "EdsSendCommand" and one for "EdsSendCommand 0x4", the call
    // "EdsSendCommand 0x4 0x3" takes the longer prefix's result first and the shorter one's next
    // time. Used-up lists remain in the map, hence the isEmpty() test. Matching is plain text:
    // "EdsDownload" also catches "EdsDownloadComplete" and "EdsDownloadEvfImage", while
    // "EdsDownload " with a space does not.
    for (auto it = m_scripted.cbegin(); it != m_scripted.cend(); ++it)
        if (!it.value().isEmpty() && call.startsWith(it.key()) && (!best || it.key().size() > best->size()))
            best = it.key();
    if (best) return m_scripted[*best].takeFirst();
    // Reached only when no queued result matched, so best is still empty and the search for the
    // longest prefix starts afresh.
    for (auto it = m_always.cbegin(); it != m_always.cend(); ++it)
        if (call.startsWith(it.key()) && (!best || it.key().size() > best->size())) best = it.key();
    if (best) return m_always.value(*best);
    return fallback;
}

ScriptedVendorSdk::Object* ScriptedVendorSdk::live(EdsBaseRef ref) {
    auto* object = static_cast<Object*>(ref);
    // Looked up by address before anything is read through it, so a null or foreign pointer gives
    // nullptr without counting as a late use.
    if (!ref || !m_objects.count(object)) return nullptr;
    if (object->clientReferences <= 0) {
        // Counted per reference, not per call: EdsDownload with a released item and a released
        // stream adds two.
        ++m_usesAfterRelease;
        return nullptr;
    }
    return object;
}

// Ownership passes from the unique_ptr to m_objects, which the destructor empties; the caller gets
// only a counted reference.
EdsBaseRef ScriptedVendorSdk::hand(std::unique_ptr<Object> object) {
    Object* raw = object.release();
    m_objects.insert(raw);
    return raw;
}

EdsError ScriptedVendorSdk::EdsInitializeSDK() {
    std::lock_guard lock(m_mutex);
    return record(QStringLiteral("EdsInitializeSDK"));
}

// Logged only. Handlers and objects stay as they are, so a test can still check afterwards what
// the controller failed to give back.
EdsError ScriptedVendorSdk::EdsTerminateSDK() {
    std::lock_guard lock(m_mutex);
    return record(QStringLiteral("EdsTerminateSDK"));
}

EdsError ScriptedVendorSdk::EdsSetCameraAddedHandler(EdsCameraAddedHandler handler, void* context) {
    std::lock_guard lock(m_mutex);
    // Stored before the result is known, so a scripted failure still leaves the handler in place.
    // A null handler removes it and is logged with " none".
    m_cameraAdded = handler;
    m_cameraAddedContext = context;
    return record(QStringLiteral("EdsSetCameraAddedHandler") + (handler ? QString() : QStringLiteral(" none")));
}

EdsError ScriptedVendorSdk::EdsGetCameraList(EdsCameraListRef* list) {
    std::lock_guard lock(m_mutex);
    *list = nullptr;
    const EdsError result = record(QStringLiteral("EdsGetCameraList"));
    if (result == EdsResult::ok) *list = hand(std::make_unique<Object>(Object::Kind::cameraList));
    return result;
}

EdsError ScriptedVendorSdk::EdsGetChildCount(EdsBaseRef parent, quint32* count) {
    std::lock_guard lock(m_mutex);
    Object* object = live(parent);
    // Anything that is not a live camera list counts as a camera here, and its children are the
    // volumes.
    const bool isList = object && object->kind == Object::Kind::cameraList;
    const EdsError result = record(QStringLiteral("EdsGetChildCount ") + (isList ? "list" : "camera"),
                                   object ? EdsResult::ok : EdsResult::internalError);
    *count = result == EdsResult::ok ? quint32(isList ? m_cameraCount : m_volumes.size()) : 0;
    return result;
}

EdsError ScriptedVendorSdk::EdsGetChildAtIndex(EdsBaseRef parent, qint32 index, EdsBaseRef* child) {
    std::lock_guard lock(m_mutex);
    *child = nullptr;
    Object* object = live(parent);
    const bool isList = object && object->kind == Object::Kind::cameraList;
    // The index is logged in decimal, as in "EdsGetChildAtIndex list 0". The range checks come
    // after this, so a call past the end is logged and uses up a scripted result too.
    const EdsError result = record(QStringLiteral("EdsGetChildAtIndex %1 %2").arg(isList ? "list" : "camera").arg(index),
                                   object ? EdsResult::ok : EdsResult::internalError);
    if (result != EdsResult::ok) return result;
    // Each successful call makes a new object, so asking twice for the same index gives two
    // references, each needing its own release.
    if (isList) {
        if (index >= m_cameraCount) return EdsResult::internalError;
        *child = hand(std::make_unique<Object>(Object::Kind::camera));
    } else {
        if (index >= m_volumes.size()) return EdsResult::internalError;
        auto volume = std::make_unique<Object>(Object::Kind::volume);
        volume->index = index;
        *child = hand(std::move(volume));
    }
    return result;
}

quint32 ScriptedVendorSdk::EdsRelease(EdsBaseRef ref) {
    std::lock_guard lock(m_mutex);
    auto* object = static_cast<Object*>(ref);
    if (!ref || !m_objects.count(object)) return 0xFFFFFFFF;
    // A second release returns 0 just as the first does; only the late-use count tells them apart.
    if (object->clientReferences <= 0) {
        ++m_usesAfterRelease;
        return 0;
    }
    return quint32(--object->clientReferences);
}

EdsError ScriptedVendorSdk::EdsSetObjectEventHandler(EdsCameraRef camera, EdsObjectEvent event,
                                                     EdsObjectEventHandler handler, void* context) {
    std::lock_guard lock(m_mutex);
    const bool known = live(camera);
    // A camera already released changes nothing, so handlers have to be removed before the camera
    // is released. There is one slot for all cameras: registering on another replaces the first.
    // The property and state handlers below work the same way.
    if (known) {
        m_objectHandler = handler;
        m_objectContext = context;
    }
    return record(QStringLiteral("EdsSetObjectEventHandler ") + scriptedHex(event) + (handler ? "" : " none"),
                  known ? EdsResult::ok : EdsResult::internalError);
}

EdsError ScriptedVendorSdk::EdsSetPropertyEventHandler(EdsCameraRef camera, EdsPropertyEvent event,
                                                       EdsPropertyEventHandler handler, void* context) {
    std::lock_guard lock(m_mutex);
    const bool known = live(camera);
    if (known) {
        m_propertyHandler = handler;
        m_propertyContext = context;
    }
    return record(QStringLiteral("EdsSetPropertyEventHandler ") + scriptedHex(event) + (handler ? "" : " none"),
                  known ? EdsResult::ok : EdsResult::internalError);
}

EdsError ScriptedVendorSdk::EdsSetCameraStateEventHandler(EdsCameraRef camera, EdsStateEvent event,
                                                          EdsStateEventHandler handler, void* context) {
    std::lock_guard lock(m_mutex);
    const bool known = live(camera);
    if (known) {
        m_stateHandler = handler;
        m_stateContext = context;
    }
    return record(QStringLiteral("EdsSetCameraStateEventHandler ") + scriptedHex(event) + (handler ? "" : " none"),
                  known ? EdsResult::ok : EdsResult::internalError);
}

EdsError ScriptedVendorSdk::EdsOpenSession(EdsCameraRef camera) {
    std::lock_guard lock(m_mutex);
    return record(QStringLiteral("EdsOpenSession"), live(camera) ? EdsResult::ok : EdsResult::internalError);
}

EdsError ScriptedVendorSdk::EdsCloseSession(EdsCameraRef camera) {
    std::lock_guard lock(m_mutex);
    return record(QStringLiteral("EdsCloseSession"), live(camera) ? EdsResult::ok : EdsResult::internalError);
}

EdsError ScriptedVendorSdk::EdsGetDeviceInfo(EdsCameraRef camera, EdsDeviceInfo* info) {
    std::lock_guard lock(m_mutex);
    const EdsError result =
        record(QStringLiteral("EdsGetDeviceInfo"), live(camera) ? EdsResult::ok : EdsResult::internalError);
    if (result == EdsResult::ok) {
        // The description may fill the whole array, with no room kept for a terminator, while the
        // port name stops one byte short. Only the text's own bytes are written ("usb:001,004"
        // writes 11), so what follows them is whatever *info held before.
        std::memcpy(info->szDeviceDescription, m_deviceDescription.constData(),
                    std::min<size_t>(size_t(m_deviceDescription.size()), sizeof info->szDeviceDescription));
        std::memcpy(info->szPortName, m_portName.constData(),
                    std::min<size_t>(size_t(m_portName.size()), sizeof info->szPortName - 1));
    }
    return result;
}

EdsError ScriptedVendorSdk::EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID property, qint32 parameter, quint32 size,
                                               void* data) {
    std::lock_guard lock(m_mutex);
    // Only 4-byte values with parameter 0 are served; a property missing from the table fails as
    // well.
    const bool known = live(ref) && size == 4 && parameter == 0;
    const auto it = m_properties.constFind(property);
    const EdsError result = record(QStringLiteral("EdsGetPropertyData ") + scriptedHex(property),
                                   known && it != m_properties.constEnd() ? EdsResult::ok : EdsResult::internalError);
    if (result == EdsResult::ok) {
        // A scripted success for a property missing from the table reads as 0.
        const quint32 value = it != m_properties.constEnd() ? *it : 0;
        std::memcpy(data, &value, sizeof value);
    }
    return result;
}

EdsError ScriptedVendorSdk::EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID property, qint32 parameter, quint32 size,
                                               const void* data) {
    std::lock_guard lock(m_mutex);
    quint32 value = 0;
    // Another size is not read; the call is then logged with value 0x0 and fails unless scripted
    // otherwise.
    if (size == 4) std::memcpy(&value, data, sizeof value);
    const bool known = live(ref) && size == 4 && parameter == 0;
    const EdsError result = record(QStringLiteral("EdsSetPropertyData %1 %2").arg(scriptedHex(property), scriptedHex(value)),
                                   known ? EdsResult::ok : EdsResult::internalError);
    // Only a success changes the table, so after a scripted failure the old value is still read
    // back. No property event follows by itself; the test fires it.
    if (result == EdsResult::ok) m_properties.insert(property, value);
    return result;
}

EdsError ScriptedVendorSdk::EdsSetCapacity(EdsCameraRef camera, EdsCapacity capacity) {
    std::lock_guard lock(m_mutex);
    // The capacity is only logged. The casts to quint32 keep a negative field to 8 hex digits: -1
    // becomes 0xffffffff.
    return record(QStringLiteral("EdsSetCapacity %1 %2 %3")
                      .arg(scriptedHex(quint32(capacity.numberOfFreeClusters)), scriptedHex(quint32(capacity.bytesPerSector)),
                           scriptedHex(quint32(capacity.reset))),
                  live(camera) ? EdsResult::ok : EdsResult::internalError);
}

EdsError ScriptedVendorSdk::EdsSendCommand(EdsCameraRef camera, EdsCameraCommand command, qint32 parameter) {
    std::unique_lock lock(m_mutex);
    const EdsError result = record(
        QStringLiteral("EdsSendCommand %1 %2").arg(scriptedHex(command), scriptedHex(quint32(parameter))),
        live(camera) ? EdsResult::ok : EdsResult::internalError);
    const bool pressed =
        parameter == EdsShutterButton::completely || parameter == EdsShutterButton::completelyNonAF;
    // The event fires inside the call, before it returns, so the handler's own SDK calls are
    // logged after the press. The still is copied for each press and stays set for the next.
    if (result == EdsResult::ok && command == EdsCommand::pressShutterButton && pressed && m_stillOnPress)
        fireObjectEventLocked(lock, EdsEvent::dirItemRequestTransfer, *m_stillOnPress);
    return result;
}

EdsError ScriptedVendorSdk::EdsCreateMemoryStream(quint64 size, EdsStreamRef* stream) {
    std::lock_guard lock(m_mutex);
    *stream = nullptr;
    // The size is only logged; the stream stays empty until a viewfinder download fills it.
    const EdsError result = record(QStringLiteral("EdsCreateMemoryStream ") + scriptedHex(size));
    if (result == EdsResult::ok) *stream = hand(std::make_unique<Object>(Object::Kind::memoryStream));
    return result;
}

EdsError ScriptedVendorSdk::EdsCreateEvfImageRef(EdsStreamRef stream, EdsEvfImageRef* image) {
    std::lock_guard lock(m_mutex);
    *image = nullptr;
    Object* memory = live(stream);
    const EdsError result =
        record(QStringLiteral("EdsCreateEvfImageRef"), memory ? EdsResult::ok : EdsResult::internalError);
    if (result == EdsResult::ok) {
        auto evf = std::make_unique<Object>(Object::Kind::evfImage);
        // A plain pointer is enough because objects outlive their release. It takes no client
        // reference, so the caller still has to release the stream itself.
        evf->stream = memory;
        *image = hand(std::move(evf));
    }
    return result;
}

EdsError ScriptedVendorSdk::EdsDownloadEvfImage(EdsCameraRef camera, EdsEvfImageRef image) {
    std::lock_guard lock(m_mutex);
    Object* evf = live(image);
    const EdsError result = record(QStringLiteral("EdsDownloadEvfImage"),
                                   live(camera) && evf ? EdsResult::ok : EdsResult::internalError);
    if (result == EdsResult::ok && evf->stream) {
        // With frames A and B, downloads give A, B, B and so on. Without frames the call succeeds
        // with empty bytes. A failed call uses up no frame and leaves the stream's previous bytes.
        evf->stream->bytes = m_evfFrames.isEmpty() ? QByteArray() : m_evfFrames.first();
        if (m_evfFrames.size() > 1) m_evfFrames.removeFirst();
    }
    return result;
}

// The pointer leads into the stream's own bytes and holds only until the next download into that
// stream replaces them. An empty stream gives a null pointer with an ok result.
EdsError ScriptedVendorSdk::EdsGetPointer(EdsStreamRef stream, void** pointer) {
    std::lock_guard lock(m_mutex);
    Object* memory = live(stream);
    *pointer = memory && !memory->bytes.isEmpty() ? memory->bytes.data() : nullptr;
    return memory ? EdsResult::ok : EdsResult::internalError;
}

EdsError ScriptedVendorSdk::EdsGetLength(EdsStreamRef stream, quint64* length) {
    std::lock_guard lock(m_mutex);
    Object* memory = live(stream);
    *length = memory ? quint64(memory->bytes.size()) : 0;
    return memory ? EdsResult::ok : EdsResult::internalError;
}

EdsError ScriptedVendorSdk::EdsGetDirectoryItemInfo(EdsDirectoryItemRef item, EdsDirectoryItemInfo* info) {
    std::lock_guard lock(m_mutex);
    Object* object = live(item);
    // The file's own infoResult is just the fallback, so script() and always() take precedence
    // over it.
    const EdsError result = record(QStringLiteral("EdsGetDirectoryItemInfo"),
                                   object ? object->file.infoResult : EdsResult::internalError);
    if (result == EdsResult::ok) {
        info->size = quint64(object->file.data.size());
        info->isFolder = object->file.isFolder ? 1 : 0;
        std::memcpy(info->szFileName, object->file.name.constData(),
                    std::min<size_t>(size_t(object->file.name.size()), sizeof info->szFileName - 1));
    }
    return result;
}

EdsError ScriptedVendorSdk::EdsCreateFileStream(const char* path, quint32 disposition, quint32 access,
                                                EdsStreamRef* stream) {
    std::lock_guard lock(m_mutex);
    *stream = nullptr;
    const EdsError result =
        record(QStringLiteral("EdsCreateFileStream %1 %2").arg(scriptedHex(disposition), scriptedHex(access)));
    if (result == EdsResult::ok) {
        auto file = std::make_unique<Object>(Object::Kind::fileStream);
        file->path = QFile::decodeName(path);
        // Noted before the file is opened, so a path that could not be created is listed too. The
        // logged call text leaves the path out.
        m_fileStreamPaths << file->path;
        QFile created(file->path);
        // Creates the file empty, or truncates an existing one, whatever disposition says. It is
        // closed again on return, and EdsDownload reopens it by path.
        if (!created.open(QIODevice::WriteOnly | QIODevice::Truncate)) return EdsResult::internalError;
        *stream = hand(std::move(file));
    }
    return result;
}

EdsError ScriptedVendorSdk::EdsDownload(EdsDirectoryItemRef item, quint64 size, EdsStreamRef stream) {
    std::lock_guard lock(m_mutex);
    Object* object = live(item);
    Object* file = live(stream);
    // The size is logged in decimal, unlike most other numbers here, and does not limit what is
    // written.
    const EdsError result = record(QStringLiteral("EdsDownload ") + QString::number(size),
                                   object && file ? object->file.downloadResult : EdsResult::internalError);
    // Runs on failure as well, leaving the partial file of a broken transfer: of 5 bytes, 2 are
    // written.
    if (object && file) {
        QFile target(file->path);
        if (target.open(QIODevice::WriteOnly | QIODevice::Truncate))
            target.write(result == EdsResult::ok ? object->file.data
                                                 : object->file.data.left(object->file.data.size() / 2));
    }
    return result;
}

EdsError ScriptedVendorSdk::EdsDownloadComplete(EdsDirectoryItemRef item) {
    std::lock_guard lock(m_mutex);
    return record(QStringLiteral("EdsDownloadComplete"), live(item) ? EdsResult::ok : EdsResult::internalError);
}

EdsError ScriptedVendorSdk::EdsGetVolumeInfo(EdsVolumeRef volume, EdsVolumeInfo* info) {
    std::lock_guard lock(m_mutex);
    Object* object = live(volume);
    // A reference that is not live is logged as "EdsGetVolumeInfo -1".
    const int index = object ? object->index : -1;
    const bool known = index >= 0 && index < m_volumes.size();
    const EdsError result = record(QStringLiteral("EdsGetVolumeInfo %1").arg(index),
                                   known ? m_volumes.at(index).infoResult : EdsResult::internalError);
    // A scripted success can come for a volume no longer in the list, so known is tested again;
    // *info is then left untouched.
    if (result == EdsResult::ok && known) {
        info->maxCapacity = m_volumes.at(index).capacity;
        info->freeSpaceInBytes = m_volumes.at(index).freeBytes;
    }
    return result;
}
