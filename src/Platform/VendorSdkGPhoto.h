#pragma once

#include "Platform/VendorSdk.h"

#include <QStringList>

#include <memory>

class UserDefaults;

// The vendor SDK on libgphoto2, for Linux.
//
// Cameras are those libgphoto2 detects on USB plus the PTP/IP addresses it
// is given (the user default "dslrPtpIpAddresses": texts "ptpip:HOST:PORT",
// "HOST:PORT" or "HOST", HOST an IPv4 address, PORT 15740 when left out); an
// address counts only while something accepts a connection on it. While the
// SDK runs and no camera reference is held, the camera list is looked at
// every 2 s and the camera-added handler called when a camera is there.
//
// Properties and commands go through libgphoto2's configuration entries:
// save target "capturetarget", aperture, shutter speed, ISO speed and white
// balance "aperture", "shutterspeed", "iso", "whitebalance" (their texts
// turned into the vendor's codes with CanonEOSValues), AE mode
// "autoexposuremode", viewfinder mode "evfmode", viewfinder output "output",
// movie recording "movierecordtarget" (4 "Card", 0 "None"); the shutter
// button is "eosremoterelease" (InitiateCapture on a plain PTP camera), the
// movie switch "eosmoviemode". A viewfinder frame is a capture preview. Files
// arrive straight into the file stream's descriptor.
//
// Events come from libgphoto2's event wait, run on the SDK's own thread
// between calls while a session is open: a new file is the object event
// 0x208, "PTP Property d101 changed" and its kind the property event of that
// property, an I/O failure (the camera went away) the state event 0x301.
// Results: success 0, busy 0x81, no space 0x8D07, anything else 0x2.
//
// Made on any thread; every call after that on one thread, which runs an
// event loop (the SDK thread). A camera that vanishes mid-write must not end
// the process: SIGPIPE is ignored once the SDK starts.
class VendorSdkGPhoto : public VendorSdk {
public:
    static inline const QString addressesKey = QStringLiteral("dslrPtpIpAddresses");

    // `ptpIpAddresses`: the texts of the user default (entries that do not
    // parse are skipped).
    explicit VendorSdkGPhoto(QStringList ptpIpAddresses = {});
    ~VendorSdkGPhoto() override;

    // "ptpip:HOST:PORT:PORT" for a text of the user default, or empty.
    static QString ptpIpPortPath(const QString& address);
    // The addresses the user defaults name, however they were given (a list,
    // or one text with commas or spaces between them).
    static QStringList addressesFrom(const UserDefaults& defaults);

    EdsError EdsInitializeSDK() override;
    EdsError EdsTerminateSDK() override;
    EdsError EdsSetCameraAddedHandler(EdsCameraAddedHandler handler, void* context) override;
    EdsError EdsGetCameraList(EdsCameraListRef* list) override;
    EdsError EdsGetChildCount(EdsBaseRef parent, quint32* count) override;
    EdsError EdsGetChildAtIndex(EdsBaseRef parent, qint32 index, EdsBaseRef* child) override;
    quint32 EdsRelease(EdsBaseRef ref) override;
    EdsError EdsSetObjectEventHandler(EdsCameraRef camera, EdsObjectEvent event, EdsObjectEventHandler handler,
                                      void* context) override;
    EdsError EdsSetPropertyEventHandler(EdsCameraRef camera, EdsPropertyEvent event, EdsPropertyEventHandler handler,
                                        void* context) override;
    EdsError EdsSetCameraStateEventHandler(EdsCameraRef camera, EdsStateEvent event, EdsStateEventHandler handler,
                                           void* context) override;
    EdsError EdsOpenSession(EdsCameraRef camera) override;
    EdsError EdsCloseSession(EdsCameraRef camera) override;
    EdsError EdsGetDeviceInfo(EdsCameraRef camera, EdsDeviceInfo* info) override;
    EdsError EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID property, qint32 parameter, quint32 size,
                                void* data) override;
    EdsError EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID property, qint32 parameter, quint32 size,
                                const void* data) override;
    EdsError EdsSetCapacity(EdsCameraRef camera, EdsCapacity capacity) override;
    EdsError EdsSendCommand(EdsCameraRef camera, EdsCameraCommand command, qint32 parameter) override;
    EdsError EdsCreateMemoryStream(quint64 size, EdsStreamRef* stream) override;
    EdsError EdsCreateEvfImageRef(EdsStreamRef stream, EdsEvfImageRef* image) override;
    EdsError EdsDownloadEvfImage(EdsCameraRef camera, EdsEvfImageRef image) override;
    EdsError EdsGetPointer(EdsStreamRef stream, void** pointer) override;
    EdsError EdsGetLength(EdsStreamRef stream, quint64* length) override;
    EdsError EdsGetDirectoryItemInfo(EdsDirectoryItemRef item, EdsDirectoryItemInfo* info) override;
    EdsError EdsCreateFileStream(const char* path, quint32 disposition, quint32 access, EdsStreamRef* stream) override;
    EdsError EdsDownload(EdsDirectoryItemRef item, quint64 size, EdsStreamRef stream) override;
    EdsError EdsDownloadComplete(EdsDirectoryItemRef item) override;
    EdsError EdsGetVolumeInfo(EdsVolumeRef volume, EdsVolumeInfo* info) override;

    struct State;

private:
    std::unique_ptr<State> d;
};

// libgphoto2's PTP/IP driver closes descriptor 0 each time it ends a session
// (also after a session that failed to open): one of its connection's socket
// fields, used only by some makers' cameras, starts at 0 instead of "none".
// Whatever the process holds on descriptor 0 at that moment is gone, and the
// next file or socket opened lands on 0 and is closed by the next session end
// (the debug log, a download, another camera's connection).
//
// Descriptor 0 is therefore never left free while libgphoto2 runs: a guard
// around each call that can end a session keeps a copy of what 0 held and
// puts it back when the library closed it.
class GPhotoDescriptorZeroGuard {
public:
    GPhotoDescriptorZeroGuard();
    ~GPhotoDescriptorZeroGuard();
    GPhotoDescriptorZeroGuard(const GPhotoDescriptorZeroGuard&) = delete;
    GPhotoDescriptorZeroGuard& operator=(const GPhotoDescriptorZeroGuard&) = delete;

    // Puts /dev/null on descriptor 0 when nothing is open there, so no file
    // or socket of the process can be given descriptor 0 later.
    static void occupyDescriptorZero();

private:
    int m_saved = -1;  // a copy of what descriptor 0 held, or -1
};
