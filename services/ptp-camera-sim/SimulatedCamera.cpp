/*
 * Plays the camera behind the PTP operations: it keeps cards, objects and property values in
 * memory and answers each request from them. handle() is the entry point; it checks that the
 * profile supports the operation and that a session is open, then passes it to one method.
 * Captures and finished movies become objects through addObject() and are made known by
 * announceObject(). With an EOS profile, news collects in m_pendingRecords until the host polls
 * eosEvents(); otherwise new objects are reported at once through eventRaised. hostLeft() ends the
 * session but leaves objects and property values as they are.
 */
#include "SimulatedCamera.h"

#include <QTimeZone>

#include <algorithm>

using Ptp::Response::ok;

namespace {

// The same number has two meanings: as a storage id it stands for all cards, as a parent it stands
// for the top level.
constexpr uint32_t allStorages = 0xFFFFFFFF;
constexpr uint32_t topLevel = 0xFFFFFFFF;
constexpr uint64_t defaultCapacity = 64000000000ull;

// Gives UTC without a zone mark, for example 20240305T140709 for 14:07:09 on 5 March 2024.
QString ptpDate(const QDateTime& when) { return when.toUTC().toString(QStringLiteral("yyyyMMdd'T'hhmmss")); }

SimulatedCamera::Answer failure(uint16_t code) { return SimulatedCamera::Answer{code, {}, std::nullopt}; }

SimulatedCamera::Answer withData(QByteArray data) { return SimulatedCamera::Answer{ok, {}, std::move(data)}; }

}  // namespace

SimulatedCamera::SimulatedCamera(CameraProfile profile, FaultScript script, QObject* parent)
    : QObject(parent), m_profile(std::move(profile)), m_script(std::move(script)) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < m_script.cardFreeBytes.size(); ++i) {
        const uint64_t free = m_script.cardFreeBytes.at(i);
        // The card's position goes into the upper 16 bits and 1 into the lower, so the ids run
        // 0x00010001, 0x00020001 and so on. The capacity grows with the free space, so that free
        // never exceeds it: 100 GB free gives a 100 GB card, 10 GB free a 64 GB one.
        m_cards.append(Card{uint32_t(((i + 1) << 16) | 1), std::max(defaultCapacity, free), free});
    }
    // The script must list at least one card: first() needs a non-empty list, here and in
    // capture() and stopMovie().
    const uint32_t first = m_cards.first().id;
    const uint32_t dcim = addObject(first, 0, Ptp::Format::association, QStringLiteral("DCIM"), {}, {});
    m_pictureFolder = addObject(first, dcim, Ptp::Format::association, QStringLiteral("100CANON"), {}, {});
    // addObject() takes the file's size off the card, so the free space a host sees at the start
    // is already below the script's figure.
    addObject(first, m_pictureFolder, Ptp::Format::exifJpeg, QStringLiteral("IMG_0001.JPG"),
              m_media.still(m_script.stillSize), m_script.stillSize);
    if (m_script.extraFileBytes > 0) {
        QByteArray bytes(qsizetype(m_script.extraFileBytes), '\0');
        // A linear congruential generator with a fixed start value, so the file has the same bytes
        // in every run. The top byte is used because the low bits of such a generator repeat after
        // short periods.
        uint32_t state = 0x9E3779B9u;
        for (char& b : bytes) {
            state = state * 1664525u + 1013904223u;
            b = char(state >> 24);
        }
        addObject(first, m_pictureFolder, 0x3000, QStringLiteral("DATA0001.BIN"), std::move(bytes), {});
    }
}

SimulatedCamera::~SimulatedCamera() = default;

// The server asks this before it runs an operation. One listed here waits for the host's End Data;
// one that is not listed runs at once with empty host data, so a new operation that carries host
// data needs an entry.
bool SimulatedCamera::takesHostData(uint16_t op) {
    return op == PtpOp::setDevicePropValue || op == PtpOp::eosSetDevicePropValueEx;
}

// Runs for CloseSession as well as for a lost connection. Clearing m_sentInitialRecords makes the
// next session's first event poll list all properties again, which is why older pending records
// can go. A running movie is not stopped.
void SimulatedCamera::hostLeft() {
    m_sessionOpen = false;
    m_sentInitialRecords = false;
    m_pendingRecords.clear();
}

SimulatedCamera::Answer SimulatedCamera::handle(const Ptp::Container& request, const QByteArray& hostData) {
    // A missing parameter reads as 0, so GetObjectHandles without a parent lists everything on the
    // chosen storage.
    const auto param = [&request](int i) -> uint32_t {
        return i < request.parameters.size() ? request.parameters.at(i) : 0;
    };
    const uint16_t op = request.code;
    // The profile's list decides first, even for GetDeviceInfo: an operation with a case below is
    // still refused when the profile does not name it.
    if (!m_profile.deviceInfo.operations.contains(op)) return failure(Ptp::Response::operationNotSupported);
    // Answered before the session check, so a host can ask what the camera is before it opens a
    // session.
    if (op == PtpOp::getDeviceInfo) return deviceInfo();
    if (op == PtpOp::openSession) {
        if (m_sessionOpen) return failure(Ptp::Response::sessionAlreadyOpen);
        if (param(0) == 0) return failure(Ptp::Response::invalidParameter);
        m_sessionOpen = true;
        return {};
    }
    if (!m_sessionOpen) return failure(Ptp::Response::sessionNotOpen);

    switch (op) {
    case PtpOp::closeSession: hostLeft(); return {};
    case PtpOp::getStorageIds:
    case PtpOp::eosGetStorageIds: return storageIds();
    case PtpOp::getStorageInfo:
    case PtpOp::eosGetStorageInfo: return storageInfo(param(0));
    case PtpOp::getNumObjects: {
        const Answer handles = objectHandles(param(0), param(2));
        // A failure carries no data, so this return has to come before handles.data is read.
        if (handles.code != ok) return handles;
        // The array is a 4-byte count and 4 bytes per handle: three objects make 16 bytes, and (16
        // - 4) / 4 = 3.
        return Answer{ok, {uint32_t((handles.data->size() - 4) / 4)}, std::nullopt};
    }
    case PtpOp::getObjectHandles: return objectHandles(param(0), param(2));
    case PtpOp::getObjectInfo: return objectInfo(param(0));
    case PtpOp::getObject: return objectData(param(0), 0, std::nullopt);
    case PtpOp::getPartialObject: return objectData(param(0), param(1), param(2));
    case PtpOp::deleteObject: return deleteObject(param(0));
    case PtpOp::initiateCapture: return capture();
    case PtpOp::getDevicePropDesc: return propertyDescription(uint16_t(param(0)));
    case PtpOp::getDevicePropValue: {
        const PropertySpec* p = property(uint16_t(param(0)));
        if (!p) return failure(Ptp::Response::devicePropNotSupported);
        return withData(Ptp::encodePropertyValue(p->dataType, p->value));
    }
    case PtpOp::setDevicePropValue: {
        const PropertySpec* p = property(uint16_t(param(0)));
        if (!p) return failure(Ptp::Response::devicePropNotSupported);
        Ptp::Reader r(hostData);
        // Read at the property's own width, with 16 bits for whatever is neither uint8 nor uint32.
        // Fewer bytes than that set failed(), and the property keeps its value.
        const uint32_t value = p->dataType == Ptp::DataType::uint8    ? r.u8()
                               : p->dataType == Ptp::DataType::uint32 ? r.u32()
                                                                      : r.u16();
        if (r.failed()) return failure(Ptp::Response::invalidParameter);
        return setProperty(p->code, value);
    }
    case PtpOp::eosGetDeviceInfoEx: return eosDeviceInfoEx();
    case PtpOp::eosGetEvent: return eosEvents();
    case PtpOp::eosSetDevicePropValueEx: return eosSetPropertyEx(hostData);
    case PtpOp::eosRequestDevicePropValue:
        // Nothing is returned directly: the value arrives as a record in the next event poll. An
        // unknown code queues nothing and is still acknowledged.
        if (const PropertySpec* p = property(uint16_t(param(0)))) queuePropertyValue(*p);
        return {};
    case PtpOp::eosRemoteReleaseOn:
        // 1: half press (focus only); 2 and 3: pressed completely.
        if (param(0) >= 2) return capture();
        return {};
    // startMovie() reads this switch only for its log line, so recording also starts with the
    // switch off.
    case PtpOp::eosMovieSelectSwOn: m_movieMode = true; return {};
    case PtpOp::eosMovieSelectSwOff: m_movieMode = false; return {};
    case PtpOp::eosGetViewFinderData: return viewfinderFrame();
    default:
        // Remote and event mode, release off, transfer complete, the host
        // capacity, the UI lock and keep-alive: acknowledged.
        return {};
    }
}

SimulatedCamera::Answer SimulatedCamera::deviceInfo() const { return withData(m_profile.deviceInfo.encoded()); }

SimulatedCamera::Answer SimulatedCamera::storageIds() const {
    QList<uint32_t> ids;
    for (const Card& c : m_cards) ids.append(c.id);
    Ptp::Writer w;
    w.u32Array(ids);
    return withData(w.data());
}

// The pointer leads into m_cards and holds only as long as that list is not changed.
const SimulatedCamera::Card* SimulatedCamera::card(uint32_t id) const {
    for (const Card& c : m_cards)
        if (c.id == id) return &c;
    return nullptr;
}

SimulatedCamera::Answer SimulatedCamera::storageInfo(uint32_t storage) const {
    const Card* c = card(storage);
    if (!c) return failure(Ptp::Response::invalidStorageId);
    Ptp::StorageInfo info;
    info.maxCapacity = c->capacity;
    info.freeSpaceInBytes = c->freeBytes;
    // Counts 8,000,000 bytes per picture, so 64 GB free gives 8000. The limit keeps a huge card
    // from wrapping around in the 32-bit field.
    info.freeSpaceInImages = uint32_t(std::min<uint64_t>(c->freeBytes / 8000000, 0xFFFFFFFF));
    info.description = QStringLiteral("SD");
    info.volumeLabel = QStringLiteral("EOS_DIGITAL");
    return withData(info.encoded());
}

SimulatedCamera::Answer SimulatedCamera::objectHandles(uint32_t storage, uint32_t parent) const {
    if (storage != allStorages && !card(storage)) return failure(Ptp::Response::invalidStorageId);
    QList<uint32_t> handles;
    // On a fresh card the top level gives only DCIM, DCIM as parent gives only 100CANON, and
    // parent 0 gives both folders and the files. Folders are not searched recursively, and an
    // unknown parent yields an empty list, not an error.
    for (const Object& o : m_objects) {
        if (storage != allStorages && o.storage != storage) continue;
        // Parent 0 lists everything, 0xFFFFFFFF the top level only.
        if (parent == topLevel ? o.parent != 0 : (parent != 0 && o.parent != parent)) continue;
        handles.append(o.handle);
    }
    Ptp::Writer w;
    w.u32Array(handles);
    return withData(w.data());
}

SimulatedCamera::Answer SimulatedCamera::objectInfo(uint32_t handle) const {
    for (const Object& o : m_objects) {
        if (o.handle != handle) continue;
        Ptp::ObjectInfo info;
        info.storageId = o.storage;
        info.format = o.format;
        info.compressedSize = uint32_t(o.data.size());
        info.imageWidth = uint32_t(o.pixelSize.width());
        info.imageHeight = uint32_t(o.pixelSize.height());
        info.parent = o.parent;
        info.associationType = o.format == Ptp::Format::association ? 1 : 0;
        info.filename = o.name;
        info.captureDate = ptpDate(o.created);
        return withData(info.encoded());
    }
    return failure(Ptp::Response::invalidObjectHandle);
}

// Serves whole and partial reads; without a length it returns everything from the offset on.
SimulatedCamera::Answer SimulatedCamera::objectData(uint32_t handle, uint64_t offset,
                                                    std::optional<uint32_t> length) const {
    for (const Object& o : m_objects) {
        if (o.handle != handle) continue;
        if (o.format == Ptp::Format::association) return failure(Ptp::Response::invalidObjectHandle);
        // An offset equal to the size is allowed and gives an empty part, so a host reading piece
        // by piece may ask once more at the end.
        if (offset > uint64_t(o.data.size())) return failure(Ptp::Response::invalidParameter);
        // mid() stops at the end of the data: offset 900 and length 200 in a 1000-byte object give
        // 100 bytes, and the response parameter below reports those 100.
        const QByteArray part = o.data.mid(qsizetype(offset), length ? qsizetype(*length) : -1);
        Answer answer = withData(part);
        if (length) answer.parameters = {uint32_t(part.size())};
        return answer;
    }
    return failure(Ptp::Response::invalidObjectHandle);
}

// Only files can be deleted; a folder's handle is refused as invalid. The space goes back to the
// card before removeAt(), because the object's size and storage are still needed for it.
SimulatedCamera::Answer SimulatedCamera::deleteObject(uint32_t handle) {
    for (qsizetype i = 0; i < m_objects.size(); ++i) {
        if (m_objects.at(i).handle != handle) continue;
        if (m_objects.at(i).format == Ptp::Format::association) return failure(Ptp::Response::invalidObjectHandle);
        for (Card& c : m_cards)
            if (c.id == m_objects.at(i).storage) c.freeBytes += uint64_t(m_objects.at(i).data.size());
        m_objects.removeAt(i);
        return {};
    }
    return failure(Ptp::Response::invalidObjectHandle);
}

// Points into m_profile, so a value written through the result is what later descriptions, reads
// and event lists show.
PropertySpec* SimulatedCamera::property(uint16_t code) {
    for (PropertySpec& p : m_profile.properties)
        if (p.code == code) return &p;
    return nullptr;
}

// The cast only reuses the search above; the result is const again, so const callers cannot change
// a property through it.
const PropertySpec* SimulatedCamera::property(uint16_t code) const {
    return const_cast<SimulatedCamera*>(this)->property(code);
}

SimulatedCamera::Answer SimulatedCamera::propertyDescription(uint16_t code) const {
    const PropertySpec* p = property(code);
    if (!p) return failure(Ptp::Response::devicePropNotSupported);
    Ptp::DevicePropDesc desc;
    desc.code = p->code;
    desc.dataType = p->dataType;
    desc.settable = p->settable;
    desc.factoryDefault = p->value;
    desc.current = p->value;
    desc.values = p->allowed;
    return withData(desc.encoded());
}

// Changes a property for both the standard and the EOS operation. All checks come before the
// assignment, so a refused value leaves the old one in place.
SimulatedCamera::Answer SimulatedCamera::setProperty(uint16_t code, uint32_t value) {
    PropertySpec* p = property(code);
    if (!p) return failure(Ptp::Response::devicePropNotSupported);
    if (!p->settable) return failure(Ptp::Response::invalidParameter);
    // An empty list of allowed values means that no restriction applies.
    if (!p->allowed.isEmpty() && !p->allowed.contains(value)) return failure(Ptp::Response::invalidParameter);
    const uint32_t before = p->value;
    p->value = value;
    Q_EMIT logLine(QStringLiteral("property %1 = %2").arg(Ptp::hex(code), Ptp::hex(value)));
    // Queued even when the value is the same as before, so an EOS host gets a record for every
    // accepted write.
    if (m_profile.eos) queuePropertyValue(*p);
    // Only a change counts: writing 4 twice does not restart the movie's clock.
    if (code == PtpProp::eosEvfRecordStatus && before != value) {
        if (value == 4) startMovie();
        else if (value == 0) stopMovie();
    }
    return {};
}

// The length is known only at the end, so a 0 holds its place and is patched. With 2 events and 3
// properties the total is 4 + 12 + 16 + 8 = 40 bytes: the length itself, then three arrays, each
// with its 4-byte count.
SimulatedCamera::Answer SimulatedCamera::eosDeviceInfoEx() const {
    QList<uint32_t> events, properties;
    for (uint16_t e : m_profile.deviceInfo.events) events.append(e);
    for (const PropertySpec& p : m_profile.properties) properties.append(p.code);
    Ptp::Writer w;
    w.u32(0);  // the length of the whole, filled in below
    // A third list follows whose meaning is not known; hosts expect it not empty.
    w.u32Array(events).u32Array(properties).u32Array({0});
    w.patchU32(0, uint32_t(w.size()));
    return withData(w.data());
}

void SimulatedCamera::queuePropertyValue(const PropertySpec& property) {
    Ptp::Writer w;
    // The first field is the record's own length, itself included: four fields of 4 bytes make 16.
    w.u32(16).u32(PtpEvent::eosPropValueChanged).u32(property.code).u32(property.value);
    m_pendingRecords.append(w.data());
}

// Builds one poll answer: the full property listing on a session's first poll, then what has been
// queued, then a closing record.
SimulatedCamera::Answer SimulatedCamera::eosEvents() {
    Ptp::Writer w;
    if (!m_sentInitialRecords) {
        // Every value first: a list of allowed values is only taken for a
        // property whose value the host has already seen.
        m_sentInitialRecords = true;
        for (const PropertySpec& p : m_profile.properties)
            w.u32(16).u32(PtpEvent::eosPropValueChanged).u32(p.code).u32(p.value);
        for (const PropertySpec& p : m_profile.properties) {
            if (p.allowed.isEmpty()) continue;
            // Five fixed fields take 0x14 (20) bytes and each allowed value 4 more, so a list of
            // three values makes a 32-byte record.
            w.u32(uint32_t(0x14 + 4 * p.allowed.size())).u32(PtpEvent::eosAvailListChanged).u32(p.code);
            w.u32(3).u32(uint32_t(p.allowed.size()));
            for (uint32_t v : p.allowed) w.u32(v);
        }
    }
    w.bytes(m_pendingRecords);
    // Emptied once copied, so each record is delivered in one poll only.
    m_pendingRecords.clear();
    // An 8-byte record of type 0 ends the list. It is sent even when nothing has happened, so the
    // answer is never empty.
    w.u32(8).u32(0);
    return withData(w.data());
}

SimulatedCamera::Answer SimulatedCamera::eosSetPropertyEx(const QByteArray& hostData) {
    Ptp::Reader r(hostData);
    const uint32_t size = r.u32();
    const uint32_t code = r.u32();
    // The size field covers itself and the code, 8 bytes, so 12 or more leaves room for a 32-bit
    // value; a size of 10 means a 16-bit one.
    const uint32_t value = size >= 12 ? r.u32() : r.u16();
    // Without the range check the cast below would drop the upper bits and 0x1D102 would set
    // property 0xD102.
    if (r.failed() || code > 0xFFFF) return failure(Ptp::Response::invalidParameter);
    return setProperty(uint16_t(code), value);
}

SimulatedCamera::Answer SimulatedCamera::viewfinderFrame() {
    const PropertySpec* output = property(PtpProp::eosEvfOutputDevice);
    // Frames flow only while bit 1 of the output device is set: values 2 and 3 pass, 1 is answered
    // with "not ready".
    if (!output || !(output->value & 2)) return failure(Ptp::Response::canonNotReady);
    if (m_script.liveView == LiveViewKind::raw) {
        Ptp::Writer w;
        const QByteArray frame = rawFrame();
        w.u32(uint32_t(8 + frame.size())).u32(9).bytes(frame);
        return withData(w.data());
    }
    QByteArray jpeg;
    switch (m_script.liveView) {
    // Raw has already returned above; the case only completes the switch.
    case LiveViewKind::raw: break;
    case LiveViewKind::jpeg: jpeg = m_media.liveViewFrame(++m_liveViewCounter); break;
    // The bytes stay empty, so the host gets a well-formed block of just the 8-byte header.
    case LiveViewKind::empty: break;
    case LiveViewKind::garbage: jpeg = QByteArray(4096, 'x'); break;
    // 17 MiB that begin with the JPEG start marker FF D8 and are zeros after it. The whole is
    // larger than maximumPacketLength, but it travels in Data packets of dataChunk bytes.
    case LiveViewKind::huge: {
        jpeg = QByteArray(17 * 1024 * 1024, '\0');
        jpeg[0] = char(0xFF);
        jpeg[1] = char(0xD8);
        break;
    }
    }
    // One block: its length (header included), its type 1 (a JPEG), the bytes.
    Ptp::Writer w;
    w.u32(uint32_t(8 + jpeg.size())).u32(1).bytes(jpeg);
    return withData(w.data());
}

// Appends at the end, which callers rely on when they announce m_objects.last() right afterwards.
// Handles count up, so the handle of a deleted object is not given out again.
uint32_t SimulatedCamera::addObject(uint32_t storage, uint32_t parent, uint16_t format, const QString& name,
                                    QByteArray data, QSize pixelSize) {
    Object o;
    o.handle = m_nextHandle++;
    o.storage = storage;
    o.parent = parent;
    o.format = format;
    o.name = name;
    o.data = std::move(data);
    o.pixelSize = pixelSize;
    o.created = QDateTime::currentDateTimeUtc();
    // The free space is unsigned, so the amount taken is limited to what is left: 5 bytes free and
    // a 10-byte file leave 0 instead of wrapping around. The size comes from o.data because `data`
    // has been moved from.
    for (Card& c : m_cards)
        if (c.id == storage) c.freeBytes -= std::min<uint64_t>(c.freeBytes, uint64_t(o.data.size()));
    m_objects.append(o);
    return o.handle;
}

// Without EOS support two events go out at once, the new object first and then the end of the
// capture; with it a single record waits for the next poll.
void SimulatedCamera::announceObject(const Object& o) {
    if (!m_profile.eos) {
        Q_EMIT eventRaised(Ptp::Container{PtpEvent::objectAdded, 0, {o.handle}});
        Q_EMIT eventRaised(Ptp::Container{PtpEvent::captureComplete, 0, {}});
        return;
    }
    // The record's fields sit at fixed offsets; the name follows at 0x28.
    const QByteArray name = o.name.toUtf8();
    Ptp::Writer w;
    w.u32(0).u32(PtpEvent::eosObjectAddedEx).u32(o.handle).u32(o.storage);
    w.u16(o.format).u16(0).u32(0).u32(0).u32(uint32_t(o.data.size())).u32(o.parent).u32(0);
    // Rounds up to a multiple of 4 with at least one zero: the 12 characters of IMG_0002.JPG take
    // 16 bytes, 11 characters take 12. The record for IMG_0002.JPG is thus 0x28 + 16 = 56 bytes
    // long.
    w.cString(name, int((name.size() + 4) & ~3));
    w.patchU32(0, uint32_t(w.size()));
    m_pendingRecords.append(w.data());
}

SimulatedCamera::Answer SimulatedCamera::capture() {
    const QByteArray& still = m_media.still(m_script.stillSize);
    const Card& first = m_cards.first();
    // A still that fills the card exactly is accepted.
    if (first.freeBytes < uint64_t(still.size())) {
        Q_EMIT logLine(QStringLiteral("capture refused: the card is full"));
        return failure(Ptp::Response::storeFull);
    }
    if (m_script.rawPlusJpeg) {
        // The raw file of the pair: the vendor's raw format, written first.
        QByteArray raw = still.left(4096);
        raw.prepend("RAWFILE-");
        // The number is not advanced here but with the JPEG's name below, so a numbered pair
        // shares it, as in IMG_0002.CR3 and IMG_0002.JPG.
        const QString rawName = QStringLiteral("IMG_%1.CR3").arg(m_nextPictureNumber, 4, 10, QLatin1Char('0'));
        addObject(first.id, m_pictureFolder, 0xB108, rawName, raw, m_script.stillSize);
        announceObject(m_objects.last());
    }
    // Names from the script are used up one per capture, in order; after that the names are
    // numbered.
    const QString name = m_script.captureNames.isEmpty()
                             ? QStringLiteral("IMG_%1.JPG").arg(m_nextPictureNumber++, 4, 10, QLatin1Char('0'))
                             : m_script.captureNames.takeFirst();
    const uint32_t handle =
        addObject(first.id, m_pictureFolder, Ptp::Format::exifJpeg, name, still, m_script.stillSize);
    Q_EMIT logLine(QStringLiteral("captured %1 (%2 bytes)").arg(name).arg(still.size()));
    announceObject(m_objects.last());
    Q_UNUSED(handle)
    return {};
}

// Only the start time is kept; the movie file is made when recording stops.
void SimulatedCamera::startMovie() {
    m_movieStarted = QDateTime::currentDateTimeUtc();
    Q_EMIT logLine(m_movieMode ? QStringLiteral("recording a movie")
                               : QStringLiteral("recording a movie (movie switch off)"));
}

void SimulatedCamera::stopMovie() {
    // Nothing to stop if no start was seen, for example when the profile begins with the record
    // status at 4 and the host writes 0.
    if (!m_movieStarted) return;
    const double seconds = double(m_movieStarted->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    m_movieStarted.reset();
    const QString name = QStringLiteral("MVI_%1.MP4").arg(m_nextMovieNumber++, 4, 10, QLatin1Char('0'));
    Q_EMIT logLine(QStringLiteral("movie stopped after %1 s; encoding %2").arg(seconds, 0, 'f', 1).arg(name));
    // The file reaches the card and is announced only in this callback, once its bytes exist. An
    // empty result adds no object and no event, and its movie number stays used.
    SimulatorMedia::makeMovie(seconds, this, [this, name](QByteArray bytes) {
        if (bytes.isEmpty()) {
            Q_EMIT logLine(QStringLiteral("encoding %1 failed").arg(name));
            return;
        }
        addObject(m_cards.first().id, m_pictureFolder, Ptp::Format::mp4, name, std::move(bytes), QSize(640, 360));
        Q_EMIT logLine(QStringLiteral("movie %1 on the card").arg(name));
        announceObject(m_objects.last());
    });
}

// Builds one frame of a single flat colour in the script's layout; its size is the same for every
// layout, 32 + 720 × 480 × 2 = 691232 bytes.
QByteArray SimulatedCamera::rawFrame() const {
    // 32 bytes of the camera's own, then 720 × 480 pixels of 2 bytes.
    constexpr int width = 720, height = 480;
    QByteArray frame(32 + width * height * 2, '\0');
    auto* p = reinterpret_cast<uchar*>(frame.data()) + 32;
    const QString& layout = m_script.rawLayout;
    const int pixels = width * height;
    if (layout == QLatin1String("rgb565")) {
        // Low byte first, the two bytes form 0xF800: all five red bits set, green and blue 0.
        for (int i = 0; i < pixels; ++i) {
            p[2 * i] = 0x00;
            p[2 * i + 1] = 0xF8;
        }
    } else if (layout.startsWith(QLatin1String("yuv422p"))) {
        // Planar: 345600 bytes of Y come first, then U and V with 172800 bytes each. Both are 128,
        // so one fill covers them and the frame is a light grey.
        std::fill(p, p + pixels, uchar(200));
        std::fill(p + pixels, p + 2 * pixels, uchar(128));
    } else {
        // Packed: Y 200 where the layout puts Y, 128 for U and V.
        const bool yFirst = layout == QLatin1String("yuyv") || layout == QLatin1String("yvyu");
        for (int i = 0; i < pixels * 2; i += 2) {
            p[i] = yFirst ? 200 : 128;
            p[i + 1] = yFirst ? 128 : 200;
        }
    }
    return frame;
}
