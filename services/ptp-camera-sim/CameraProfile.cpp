/*
 * Builds the fixed description of one simulated camera. CameraProfile::make first fills the device
 * information that both kinds share, then branches on the name: the standard camera gets its small
 * property table, the eos camera gets the extension's operations, events and properties. The
 * helper functions above it supply the longer code lists. Nothing is kept between calls, so every
 * profile starts from fresh lists.
 */
#include "CameraProfile.h"

namespace {

QList<uint32_t> eosApertureCodes() {
    return {0x2C, 0x2D, 0x30, 0x33, 0x35, 0x38, 0x3B, 0x3D, 0x40, 0x43, 0x45, 0x48, 0x4B, 0x4D, 0x50};
}

// Like the aperture and ISO lists, these are raw property codes, not exposure times. The value
// that make() starts the property with, 0x68, has to stay in the list, or the camera would begin
// on a setting it does not allow.
QList<uint32_t> eosShutterCodes() {
    return {0x04, 0x10, 0x13, 0x15, 0x18, 0x1B, 0x1C, 0x20, 0x24, 0x25, 0x28, 0x2B, 0x2D, 0x30,
            0x33, 0x35, 0x38, 0x3B, 0x3D, 0x40, 0x43, 0x44, 0x48, 0x4B, 0x4C, 0x50, 0x54, 0x55,
            0x58, 0x5C, 0x5D, 0x60, 0x63, 0x65, 0x68, 0x6B, 0x6D, 0x70, 0x73, 0x75, 0x78, 0x7B,
            0x7D, 0x80, 0x83, 0x85, 0x88, 0x8B, 0x8D, 0x90, 0x93, 0x95, 0x98};
}

QList<uint32_t> eosIsoCodes() {
    return {0x00, 0x48, 0x4B, 0x4D, 0x50, 0x53, 0x55, 0x58, 0x5B, 0x5D, 0x60, 0x63,
            0x65, 0x68, 0x6B, 0x6D, 0x70, 0x73, 0x75, 0x78, 0x7B, 0x7D, 0x80};
}

QList<uint16_t> standardOperations() {
    using namespace PtpOp;
    return {getDeviceInfo,  openSession,      closeSession,   getStorageIds,     getStorageInfo,
            getNumObjects,  getObjectHandles, getObjectInfo,  getObject,         deleteObject,
            initiateCapture, getDevicePropDesc, getDevicePropValue, setDevicePropValue, getPartialObject};
}

}  // namespace

std::optional<CameraProfile> CameraProfile::make(const QString& name, const QString& model) {
    using Ptp::DataType::uint8;
    using Ptp::DataType::uint16;
    using Ptp::DataType::uint32;

    // What is set from here to the first name check applies to both kinds; each branch then adds
    // to it or takes away from it.
    CameraProfile profile;
    profile.name = name;
    Ptp::DeviceInfo& info = profile.deviceInfo;
    info.operations = standardOperations();
    info.events = {PtpEvent::objectAdded, PtpEvent::storeFull, PtpEvent::captureComplete};
    info.captureFormats = {Ptp::Format::exifJpeg};
    info.imageFormats = {Ptp::Format::association, Ptp::Format::exifJpeg, Ptp::Format::quickTime, Ptp::Format::mp4};
    info.model = model;
    info.deviceVersion = QStringLiteral("1.0.0");
    info.serialNumber = QStringLiteral("PTPSIM0001");

    if (name == QLatin1String("standard")) {
        info.vendorExtensionId = 0;
        info.manufacturer = QStringLiteral("Vorquillane");
        // Each row follows the field order of PropertySpec: code, type, starting value, allowed
        // values, settable. Reordering that struct would shift these rows. A starting value must
        // be among the allowed ones when any are listed, as 560 is for fNumber.
        profile.properties = {
            {PtpProp::batteryLevel, uint8, 80, {}, false},
            {PtpProp::whiteBalance, uint16, 2, {1, 2, 4, 5, 6}, true},
            {PtpProp::fNumber, uint16, 560, {400, 560, 800, 1100}, true},
            {PtpProp::exposureTime, uint32, 80, {40, 80, 160, 333}, true},
            {PtpProp::exposureIndex, uint16, 400, {100, 200, 400, 800, 1600}, true},
        };
        // The advertised codes come from the table itself, so a new row is listed without a second
        // edit. The eos branch has no such step, because its properties are read through GetEvent.
        for (const PropertySpec& p : profile.properties) info.deviceProperties.append(p.code);
        return profile;
    }
    // An unknown name ends here, and the half-filled profile is dropped.
    if (name != QLatin1String("eos")) return std::nullopt;

    profile.eos = true;
    info.vendorExtensionId = 0x0000000B;
    info.vendorExtensionDesc = QStringLiteral("EOS");
    info.manufacturer = QStringLiteral("Canon Inc.");
    using namespace PtpOp;
    // The shared list contains InitiateCapture, so it is removed again: an eos profile advertises
    // the remote release operations instead.
    info.operations.removeAll(initiateCapture);
    info.operations << eosGetStorageIds << eosGetStorageInfo << eosGetDeviceInfoEx << eosSetDevicePropValueEx
                    << eosSetRemoteMode << eosSetEventMode << eosGetEvent << eosTransferComplete
                    << eosPCHDDCapacity << eosSetUILock << eosResetUILock << eosKeepDeviceOn
                    << eosRequestDevicePropValue << eosRemoteReleaseOn << eosRemoteReleaseOff
                    << eosMovieSelectSwOn << eosMovieSelectSwOff << eosGetViewFinderData;
    // These constants are declared 32 bits wide, but values such as 0xC181 fit in 16, so the casts
    // lose nothing.
    info.events << uint16_t(PtpEvent::eosObjectAddedEx) << uint16_t(PtpEvent::eosPropValueChanged)
                << uint16_t(PtpEvent::eosAvailListChanged);
    profile.properties = {
        {PtpProp::eosAperture, uint16, 0x30, eosApertureCodes(), true},
        {PtpProp::eosShutterSpeed, uint16, 0x68, eosShutterCodes(), true},
        {PtpProp::eosIsoSpeed, uint16, 0x58, eosIsoCodes(), true},
        {PtpProp::eosAutoExposureMode, uint16, 3, {}, true},
        {PtpProp::eosWhiteBalance, uint8, 0, {0, 1, 2, 3, 4, 5, 8}, true},
        {PtpProp::eosAvailableShots, uint32, 999, {}, false},
        {PtpProp::eosCaptureDestination, uint32, 2, {}, true},
        {PtpProp::eosEvfOutputDevice, uint16, 1, {0, 1, 2, 3}, true},
        {PtpProp::eosEvfMode, uint16, 0, {0, 1}, true},
        {PtpProp::eosEvfRecordStatus, uint32, 0, {0, 4}, true},
    };
    return profile;
}
