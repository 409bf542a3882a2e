#pragma once

#include "Core/PictureLimits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// HEIC and HEIF stills, decoded through libheif.
//
// The format is registered with Qt's image reader ("heic" and "heif",
// recognised by their content), so every picture read through QImageReader
// or shown by a QML Image (the account photo, event covers) may be HEIC.
// Registration happens when the program starts, through the object that
// every target linking the core library gets (HeifImageFormatImport.cpp).
//
// Limits: a file over `maxBytes` is not read; a picture over `maxPixels` or
// over Qt's allocation limit (QImageReader::allocationLimit) is not
// decoded. A file that is not HEIF, is cut short or is damaged gives no
// picture. Each failure writes one line to the debug log and nothing else;
// the caller keeps what it showed before (initials, a placeholder).
//
// The primary picture is decoded, with its rotation and mirroring applied,
// to 32-bit pixels (premultiplied when it has alpha). Any thread.
namespace HeifImageFormat {

struct Limits {
    qint64 maxBytes = PictureLimits::maxPictureBytes;
    qint64 maxPixels = PictureLimits::maxPicturePixels;
};

// Whether the bytes open as a HEIF still does: an "ftyp" box naming a HEIC
// or HEIF brand. Needs the first 12 bytes.
bool looksLikeHeif(const QByteArray& head);

// The primary picture's size as shown (rotation applied); invalid when the
// bytes give none within the limits (logged).
QSize size(const QByteArray& bytes, const Limits& limits = {});

// The primary picture, null when the bytes give none within the limits
// (logged).
QImage decode(const QByteArray& bytes, const Limits& limits = {});

}  // namespace HeifImageFormat
