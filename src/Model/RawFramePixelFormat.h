#pragma once

#include <QString>

#include <array>
#include <optional>

// How an uncompressed 2-bytes-per-pixel viewfinder frame is laid out. The
// camera does not say; the operator steps through the layouts until the
// picture looks right.
enum class RawFramePixelFormat {
    yuyv = 0,       // packed 4:2:2: Y0 U Y1 V
    uyvy = 1,       // packed 4:2:2: U Y0 V Y1
    yvyu = 2,       // packed 4:2:2: Y0 V Y1 U
    vyuy = 3,       // packed 4:2:2: V Y0 U Y1
    rgb565 = 4,     // little-endian u16: red 15-11, green 10-5, blue 4-0
    yuv422pUV = 5,  // planar 4:2:2: Y plane, U plane, V plane
    yuv422pVU = 6,  // planar 4:2:2: Y plane, V plane, U plane
};

namespace RawFramePixelFormats {
inline constexpr std::array<RawFramePixelFormat, 7> allCases{
    RawFramePixelFormat::yuyv,   RawFramePixelFormat::uyvy,      RawFramePixelFormat::yvyu,
    RawFramePixelFormat::vyuy,   RawFramePixelFormat::rgb565,    RawFramePixelFormat::yuv422pUV,
    RawFramePixelFormat::yuv422pVU};
}

// "YUYV", "UYVY", "YVYU", "VYUY", "RGB565", "YUV422P(UV)", "YUV422P(VU)".
QString label(RawFramePixelFormat format);
// The case of a raw value 0…6; none otherwise.
std::optional<RawFramePixelFormat> rawFramePixelFormatFromRaw(int raw);
// The layout after `format`, the last one wrapping round to the first.
RawFramePixelFormat nextRawFramePixelFormat(RawFramePixelFormat format);
