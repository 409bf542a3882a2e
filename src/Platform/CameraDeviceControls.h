#pragma once

#include "Platform/CameraDevice.h"

// The exposure and white-balance modes of a webcam, through its V4L2 controls.
namespace CameraDeviceControls {


// Opens the device for its controls and sets continuous automatic exposure
// (or locks the current exposure) and automatic white balance (or locks the
// current one), each only where the device has that control and mode. False
// when the device cannot be opened ("locked for configuration"); devices
// without a node (the demo camera) have no such controls and succeed.
bool applyExposureModes(const CameraDevice& device, bool autoExposure, bool autoWhiteBalance);

}  // namespace CameraDeviceControls
