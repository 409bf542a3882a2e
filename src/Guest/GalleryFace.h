#pragma once

#include "Model/BoothMedia.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

class QQmlEngine;

// The gallery button's face: which queued capture it shows, and that
// capture's local file decoded at the face's size.
//
// Local faces reach QML as "image://galleryFace/<ID>.<ext>?t=<file time>":
// the image provider (installed on an engine by installOn) decodes the file
// off the GUI thread at the requested size and keeps the result by id and
// file time, so a face is decoded once per capture file, not at every build.
namespace GalleryFace {

// The capture the face shows: of the items of `eventServerID` (all items
// without one), neither originals nor videos, the newest by `capturedAt`; of
// equal times the one earlier in the queue. One pass, no copies.
const BoothMedia* latestLocalCapture(const QList<BoothMedia>& items, const std::optional<QString>& eventServerID);

// The capture's file in the pending-uploads folder, or nothing when its
// extension is not short (1…8) letters and digits, or the path would leave
// that folder.
std::optional<QString> localFilePath(const BoothMedia& item);

// The provider address of the capture's local file, or empty when the file
// cannot be named (see localFilePath) or does not exist.
QUrl localFaceSource(const BoothMedia& item);

// `path` decoded at the smallest size that covers `side` × `side` (the JPEG
// decoder scales while it decodes), then cut to the centred square. A null
// image for a missing or unreadable file, or one over the reader's
// allocation limit.
QImage decodeFace(const QString& path, int side);

// Registers the "galleryFace" provider on `engine` once.
void installOn(QQmlEngine& engine);

// Decoded faces kept (for tests and benchmarks).
int cachedFaceCount();
void clearFaceCache();

}  // namespace GalleryFace
