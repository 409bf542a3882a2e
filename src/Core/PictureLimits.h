#pragma once

#include <QtGlobal>

// The largest picture the views take from the service: a body over
// maxPictureBytes or a picture over maxPicturePixels is not decoded.
namespace PictureLimits {

inline constexpr qint64 maxPictureBytes = qint64(20) * 1024 * 1024;
inline constexpr qint64 maxPicturePixels = qint64(50) * 1000 * 1000;

}  // namespace PictureLimits
