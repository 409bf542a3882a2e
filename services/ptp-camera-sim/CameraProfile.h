#pragma once

// The two kinds of camera the simulator can be.
//
// "standard": a plain PTP camera. It lists, sends and deletes its files,
// takes a picture on InitiateCapture (announcing it with the ObjectAdded and
// CaptureComplete events on the event connection) and describes its exposure
// properties through GetDevicePropDesc.
//
// "eos": a camera with the vendor's EOS extension (vendor extension id 0xB).
// Besides the standard operations it answers the extension's own: remote
// mode and event mode, GetDeviceInfoEx (0x9108), GetEvent (0x9116) with its
// change records, SetDevicePropValueEx, the remote release, the movie switch,
// the host capacity announcement and viewfinder frames (GetViewFinderData).
// Its properties are only read through GetEvent: a record per property value
// (0xC189) and, after all of them, a record per list of allowed values
// (0xC18A); a new file on the card is announced by an ObjectAddedEx record
// (0xC181).

#include "PtpCodec.h"

#include <QList>
#include <QString>

#include <optional>

// Operation codes the simulator answers.
namespace PtpOp {
inline constexpr uint16_t getDeviceInfo = 0x1001;
inline constexpr uint16_t openSession = 0x1002;
inline constexpr uint16_t closeSession = 0x1003;
inline constexpr uint16_t getStorageIds = 0x1004;
inline constexpr uint16_t getStorageInfo = 0x1005;
inline constexpr uint16_t getNumObjects = 0x1006;
inline constexpr uint16_t getObjectHandles = 0x1007;
inline constexpr uint16_t getObjectInfo = 0x1008;
inline constexpr uint16_t getObject = 0x1009;
inline constexpr uint16_t deleteObject = 0x100B;
inline constexpr uint16_t initiateCapture = 0x100E;
inline constexpr uint16_t getDevicePropDesc = 0x1014;
inline constexpr uint16_t getDevicePropValue = 0x1015;
inline constexpr uint16_t setDevicePropValue = 0x1016;
inline constexpr uint16_t getPartialObject = 0x101B;

inline constexpr uint16_t eosGetStorageIds = 0x9101;
inline constexpr uint16_t eosGetStorageInfo = 0x9102;
inline constexpr uint16_t eosGetDeviceInfoEx = 0x9108;
inline constexpr uint16_t eosSetDevicePropValueEx = 0x9110;
inline constexpr uint16_t eosSetRemoteMode = 0x9114;
inline constexpr uint16_t eosSetEventMode = 0x9115;
inline constexpr uint16_t eosGetEvent = 0x9116;
inline constexpr uint16_t eosTransferComplete = 0x9117;
inline constexpr uint16_t eosPCHDDCapacity = 0x911A;
inline constexpr uint16_t eosSetUILock = 0x911B;
inline constexpr uint16_t eosResetUILock = 0x911C;
inline constexpr uint16_t eosKeepDeviceOn = 0x911D;
inline constexpr uint16_t eosRequestDevicePropValue = 0x9127;
inline constexpr uint16_t eosRemoteReleaseOn = 0x9128;
inline constexpr uint16_t eosRemoteReleaseOff = 0x9129;
inline constexpr uint16_t eosMovieSelectSwOn = 0x9133;
inline constexpr uint16_t eosMovieSelectSwOff = 0x9134;
inline constexpr uint16_t eosGetViewFinderData = 0x9153;
}  // namespace PtpOp

// Events of the standard and records of the EOS GetEvent answer.
namespace PtpEvent {
inline constexpr uint16_t objectAdded = 0x4002;
inline constexpr uint16_t storeFull = 0x400A;
inline constexpr uint16_t captureComplete = 0x400D;

inline constexpr uint32_t eosObjectAddedEx = 0xC181;
inline constexpr uint32_t eosPropValueChanged = 0xC189;
inline constexpr uint32_t eosAvailListChanged = 0xC18A;
}  // namespace PtpEvent

// Property codes.
namespace PtpProp {
inline constexpr uint16_t batteryLevel = 0x5001;
inline constexpr uint16_t whiteBalance = 0x5005;
inline constexpr uint16_t fNumber = 0x5007;
inline constexpr uint16_t exposureTime = 0x500D;
inline constexpr uint16_t exposureIndex = 0x500F;

inline constexpr uint16_t eosAperture = 0xD101;
inline constexpr uint16_t eosShutterSpeed = 0xD102;
inline constexpr uint16_t eosIsoSpeed = 0xD103;
inline constexpr uint16_t eosAutoExposureMode = 0xD105;
inline constexpr uint16_t eosWhiteBalance = 0xD109;
inline constexpr uint16_t eosAvailableShots = 0xD11B;
inline constexpr uint16_t eosCaptureDestination = 0xD11C;
inline constexpr uint16_t eosEvfOutputDevice = 0xD1B0;
inline constexpr uint16_t eosEvfMode = 0xD1B1;
inline constexpr uint16_t eosEvfRecordStatus = 0xD1B8;
}  // namespace PtpProp

// One property: its code, width, value and allowed values (empty: any).
struct PropertySpec {
    uint16_t code = 0;
    uint16_t dataType = Ptp::DataType::uint16;
    uint32_t value = 0;
    QList<uint32_t> allowed;
    bool settable = true;
};

struct CameraProfile {
    QString name;  // "standard" or "eos"
    bool eos = false;
    Ptp::DeviceInfo deviceInfo;
    QList<PropertySpec> properties;

    // The profile of that name for the given model text, or none for an
    // unknown name.
    static std::optional<CameraProfile> make(const QString& name, const QString& model);
};
