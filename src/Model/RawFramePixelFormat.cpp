/*
 * Labels the viewfinder pixel layouts, turns raw numbers into layouts and steps through them in a
 * ring. The conversion and the stepping rely on the enum's values running from 0 without gaps, in
 * the order of allCases.
 */
#include "RawFramePixelFormat.h"

QString label(RawFramePixelFormat format) {
    switch (format) {
    case RawFramePixelFormat::yuyv: return QStringLiteral("YUYV");
    case RawFramePixelFormat::uyvy: return QStringLiteral("UYVY");
    case RawFramePixelFormat::yvyu: return QStringLiteral("YVYU");
    case RawFramePixelFormat::vyuy: return QStringLiteral("VYUY");
    case RawFramePixelFormat::rgb565: return QStringLiteral("RGB565");
    case RawFramePixelFormat::yuv422pUV: return QStringLiteral("YUV422P(UV)");
    case RawFramePixelFormat::yuv422pVU: return QStringLiteral("YUV422P(VU)");
    }
    return QString();
}

std::optional<RawFramePixelFormat> rawFramePixelFormatFromRaw(int raw) {
    // The range is checked before the cast, which would itself accept 7.
    if (raw < 0 || raw >= int(RawFramePixelFormats::allCases.size())) return std::nullopt;
    return RawFramePixelFormat(raw);
}

RawFramePixelFormat nextRawFramePixelFormat(RawFramePixelFormat format) {
    const int count = int(RawFramePixelFormats::allCases.size());
    // After yuv422pVU, (6 + 1) % 7 = 0 leads back to yuyv.
    return RawFramePixelFormats::allCases[(int(format) + 1) % count];
}
