#pragma once

// The camera vendor's SDK as the DSLR controller uses it: the calls, codes,
// records and events it relies on, behind an interface of our own so that
// the libgphoto2 stand-in (VendorSdkGPhoto) and the scripted camera of the
// tests can take its place.
//
// Calls are made from one thread, the controller's SDK thread, one at a
// time; every call returns a 32-bit result, 0 for success. References
// (cameras, lists, volumes, directory items, streams, viewfinder images) are
// handed out counted: whoever receives one from a call owns it and gives it
// back with EdsRelease. Handlers are plain functions with a context pointer;
// the SDK may call them on any thread and expects 0 back. Registering a null
// handler removes the one registered before.

#include <QtGlobal>

#include <atomic>
#include <cstdint>

using EdsError = quint32;
using EdsPropertyID = quint32;
using EdsCameraCommand = quint32;
using EdsObjectEvent = quint32;
using EdsPropertyEvent = quint32;
using EdsStateEvent = quint32;

// Every reference is one of these; the SDK behind the interface derives its
// own kinds from it.
class VendorSdkObject {
public:
    virtual ~VendorSdkObject() = default;
    // Counts: a new object starts at 1.
    quint32 retain() { return ++m_references; }
    quint32 release() {
        const quint32 left = --m_references;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<quint32> m_references{1};
};

using EdsBaseRef = VendorSdkObject*;
using EdsCameraListRef = EdsBaseRef;
using EdsCameraRef = EdsBaseRef;
using EdsVolumeRef = EdsBaseRef;
using EdsDirectoryItemRef = EdsBaseRef;
using EdsStreamRef = EdsBaseRef;
using EdsEvfImageRef = EdsBaseRef;

// Results the controller tells apart.
namespace EdsResult {
inline constexpr EdsError ok = 0;
inline constexpr EdsError internalError = 0x2;  // also: a stream or viewfinder reference could not be made
inline constexpr EdsError deviceBusy = 0x81;
inline constexpr EdsError ptpDeviceBusy = 0x2019;
inline constexpr EdsError autofocusFailed = 0x8D01;
inline constexpr EdsError cardNotUsable = 0x8D07;
// The camera is in a movie or live-view state.
inline constexpr EdsError movieOrLiveViewState = 0x8D09;
inline constexpr EdsError movieOrLiveViewStateC = 0x8D0C;
inline constexpr EdsError movieOrLiveViewStateD = 0x8D0D;
inline constexpr EdsError movieOrLiveViewStateE = 0x8D0E;
}  // namespace EdsResult

// Properties (4-byte values, in-property index 0).
namespace EdsProperty {
inline constexpr EdsPropertyID saveTo = 0x0B;          // 1 camera card, 2 host
inline constexpr EdsPropertyID whiteBalance = 0x106;
inline constexpr EdsPropertyID aeMode = 0x400;
inline constexpr EdsPropertyID isoSpeed = 0x402;
inline constexpr EdsPropertyID aperture = 0x405;        // Av
inline constexpr EdsPropertyID shutterSpeed = 0x406;    // Tv
inline constexpr EdsPropertyID evfOutputDevice = 0x500; // bit 2: this computer
inline constexpr EdsPropertyID evfMode = 0x501;         // 1 on
inline constexpr EdsPropertyID record = 0x510;          // 4 start, 0 stop
}  // namespace EdsProperty

namespace EdsSaveTo {
inline constexpr quint32 camera = 1;
inline constexpr quint32 host = 2;
}  // namespace EdsSaveTo

namespace EdsEvfOutput {
inline constexpr quint32 tft = 1;
inline constexpr quint32 pc = 2;
}  // namespace EdsEvfOutput

// Commands.
namespace EdsCommand {
inline constexpr EdsCameraCommand pressShutterButton = 0x04;
inline constexpr EdsCameraCommand movieSelectSwOn = 0x107;
inline constexpr EdsCameraCommand movieSelectSwOff = 0x108;
}  // namespace EdsCommand

// Parameters of the shutter-button command.
namespace EdsShutterButton {
inline constexpr qint32 off = 0;
inline constexpr qint32 completely = 3;
inline constexpr qint32 completelyNonAF = 0x10003;
}  // namespace EdsShutterButton

// Events, and the masks that ask for all of a kind.
namespace EdsEvent {
inline constexpr EdsObjectEvent objectAll = 0x200;
inline constexpr EdsObjectEvent dirItemCreated = 0x204;
inline constexpr EdsObjectEvent dirItemRequestTransfer = 0x208;
inline constexpr EdsPropertyEvent propertyAll = 0x100;
inline constexpr EdsPropertyEvent propertyChanged = 0x101;
inline constexpr EdsStateEvent stateAll = 0x300;
inline constexpr EdsStateEvent shutdown = 0x301;
}  // namespace EdsEvent

// EdsCreateFileStream's disposition and access.
inline constexpr quint32 kEdsFileCreateDisposition_CreateAlways = 1;
inline constexpr quint32 kEdsAccess_ReadWrite = 2;

struct EdsDeviceInfo {
    char szPortName[256];
    char szDeviceDescription[256];  // the camera's name, NUL-terminated
    quint32 deviceSubType;
    quint32 reserved;
};

struct EdsCapacity {
    qint32 numberOfFreeClusters;
    qint32 bytesPerSector;
    qint32 reset;
};

struct EdsDirectoryItemInfo {
    quint64 size;
    qint32 isFolder;
    quint32 groupID;
    quint32 option;
    char szFileName[256];  // NUL-terminated, as the camera names the file
    quint32 format;
    quint32 dateTime;
};

struct EdsVolumeInfo {
    quint32 storageType;
    quint32 access;
    quint64 maxCapacity;      // bytes
    quint64 freeSpaceInBytes;
    char szVolumeLabel[256];
};

using EdsCameraAddedHandler = EdsError (*)(void* context);
using EdsObjectEventHandler = EdsError (*)(EdsObjectEvent event, EdsBaseRef object, void* context);
using EdsPropertyEventHandler = EdsError (*)(EdsPropertyEvent event, EdsPropertyID property, quint32 parameter,
                                             void* context);
using EdsStateEventHandler = EdsError (*)(EdsStateEvent event, quint32 parameter, void* context);

class VendorSdk {
public:
    virtual ~VendorSdk() = default;

    virtual EdsError EdsInitializeSDK() = 0;
    virtual EdsError EdsTerminateSDK() = 0;
    virtual EdsError EdsSetCameraAddedHandler(EdsCameraAddedHandler handler, void* context) = 0;

    // The cameras; EdsGetChildCount and EdsGetChildAtIndex then give the
    // cameras of the list, or the volumes of a camera.
    virtual EdsError EdsGetCameraList(EdsCameraListRef* list) = 0;
    virtual EdsError EdsGetChildCount(EdsBaseRef parent, quint32* count) = 0;
    virtual EdsError EdsGetChildAtIndex(EdsBaseRef parent, qint32 index, EdsBaseRef* child) = 0;
    // Gives up one count; gives the counts left (0xFFFFFFFF for no reference).
    virtual quint32 EdsRelease(EdsBaseRef ref) = 0;

    virtual EdsError EdsSetObjectEventHandler(EdsCameraRef camera, EdsObjectEvent event,
                                              EdsObjectEventHandler handler, void* context) = 0;
    virtual EdsError EdsSetPropertyEventHandler(EdsCameraRef camera, EdsPropertyEvent event,
                                                EdsPropertyEventHandler handler, void* context) = 0;
    virtual EdsError EdsSetCameraStateEventHandler(EdsCameraRef camera, EdsStateEvent event,
                                                   EdsStateEventHandler handler, void* context) = 0;

    virtual EdsError EdsOpenSession(EdsCameraRef camera) = 0;
    virtual EdsError EdsCloseSession(EdsCameraRef camera) = 0;
    virtual EdsError EdsGetDeviceInfo(EdsCameraRef camera, EdsDeviceInfo* info) = 0;

    virtual EdsError EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID property, qint32 parameter, quint32 size,
                                        void* data) = 0;
    virtual EdsError EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID property, qint32 parameter, quint32 size,
                                        const void* data) = 0;
    virtual EdsError EdsSetCapacity(EdsCameraRef camera, EdsCapacity capacity) = 0;
    virtual EdsError EdsSendCommand(EdsCameraRef camera, EdsCameraCommand command, qint32 parameter) = 0;

    // Live view: a memory stream, a viewfinder image on it, one frame's JPEG
    // downloaded into the stream, then its bytes.
    virtual EdsError EdsCreateMemoryStream(quint64 size, EdsStreamRef* stream) = 0;
    virtual EdsError EdsCreateEvfImageRef(EdsStreamRef stream, EdsEvfImageRef* image) = 0;
    virtual EdsError EdsDownloadEvfImage(EdsCameraRef camera, EdsEvfImageRef image) = 0;
    virtual EdsError EdsGetPointer(EdsStreamRef stream, void** pointer) = 0;
    virtual EdsError EdsGetLength(EdsStreamRef stream, quint64* length) = 0;

    // Downloads of new files.
    virtual EdsError EdsGetDirectoryItemInfo(EdsDirectoryItemRef item, EdsDirectoryItemInfo* info) = 0;
    virtual EdsError EdsCreateFileStream(const char* path, quint32 disposition, quint32 access,
                                         EdsStreamRef* stream) = 0;
    virtual EdsError EdsDownload(EdsDirectoryItemRef item, quint64 size, EdsStreamRef stream) = 0;
    virtual EdsError EdsDownloadComplete(EdsDirectoryItemRef item) = 0;
    virtual EdsError EdsGetVolumeInfo(EdsVolumeRef volume, EdsVolumeInfo* info) = 0;
};
