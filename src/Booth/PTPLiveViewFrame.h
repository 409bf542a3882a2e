#pragma once

#include "Model/RawFramePixelFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <optional>

// Turns the data block a camera returns for GetViewFinderData into a
// picture.
//
// The block is a chain of records, each a u32 length (its 8-byte header
// included), a u32 type and the payload; the next record starts right after.
// Types 1 and 11 hold a JPEG; type 9 holds 32 bytes of its own and then an
// uncompressed 720 × 480 frame of 2 bytes per pixel whose layout the caller
// names. A chain that breaks off (a length below 8 or past the end) ends the
// walk; the whole block is then searched for a JPEG.
//
// Raw frames are converted with integer arithmetic in one pass into a kept
// RGB buffer, and JPEGs are decoded (TurboJPEG, 32-bit RGB; Qt's reader for
// what TurboJPEG cannot read) into a kept picture of their own: a
// frame the caller has let go of is reused by the next one, so a running
// live view allocates no frame memory. GUI thread (or any one
// thread) only.
class PTPLiveViewFrame {
public:
    PTPLiveViewFrame() = delete;

    static constexpr int rawWidth = 720;
    static constexpr int rawHeight = 480;
    static constexpr qsizetype rawHeaderBytes = 32;
    static constexpr qsizetype rawPayloadBytes = rawHeaderBytes + qsizetype(rawWidth) * rawHeight * 2;  // 691,232

    // The picture in a viewfinder block; none when no record gives one.
    static std::optional<QImage> extractLiveViewImage(QByteArrayView data, RawFramePixelFormat rawFrameFormat);
    // The first JPEG in `data`: from its FF D8 to its FF D9 (or to the end
    // when the end marker is missing); none without a start marker or with
    // fewer than 4 bytes.
    static std::optional<QByteArrayView> findJPEG(QByteArrayView data);
    // An RGB888 picture of `width` × `height` from 2-bytes-per-pixel data;
    // none when the data are too short for the layout.
    static std::optional<QImage> decodeRawFrame(QByteArrayView data, int width, int height,
                                                RawFramePixelFormat format);
    // The converters into `rgb` (3 bytes per pixel, rows without padding).
    static void decodeYUV422(QByteArrayView data, int width, int height, RawFramePixelFormat format,
                             uchar* rgb, qsizetype rgbStride);
    static void decodeRGB565(QByteArrayView data, int width, int height, uchar* rgb, qsizetype rgbStride);
    // Writes the first type-9 payload of a process run to
    // "raw_frame_debug.bin" in the user's Documents folder, once.
    static void saveDebugRawFrameOnce(QByteArrayView payload);
    static bool hasSavedDebugRawFrame();
    // Packed layouts are converted with vector instructions where the
    // processor has them; off, every pixel takes the scalar road (tests
    // compare the two).
    static void setVectorConversionEnabled(bool enabled);
};
