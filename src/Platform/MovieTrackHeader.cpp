/*
 * Walks the nested boxes of a movie file down to the header of its first video track, and reads or
 * overwrites the 36 matrix bytes there. Both public functions open the file themselves and share
 * one search: from moov through each trak, whose mdia/hdlr tells whether it is video, to the
 * position inside tkhd. Each box is confined to its parent's range, so a damaged size ends the
 * search with nothing instead of leading outside.
 */
#include "Platform/MovieTrackHeader.h"

#include <QFile>

#include <array>
#include <cmath>

namespace movie_track_header_detail {

// Offsets count from the start of the file, so a box can be passed on as the range in which to
// look for its children.
struct Box {
    QByteArray type;
    qint64 start = 0;        // offset of the box's first byte
    qint64 payload = 0;      // offset of its contents
    qint64 end = 0;          // offset just after it
};

quint32 bigEndian32(const uchar* p) {
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

quint64 bigEndian64(const uchar* p) {
    return quint64(bigEndian32(p)) << 32 | bigEndian32(p + 4);
}

// The box at `offset` inside [offset, limit) of the file, or nothing when
// its header does not fit there.
std::optional<Box> readBox(QFile& file, qint64 offset, qint64 limit) {
    if (limit - offset < 8 || !file.seek(offset)) return std::nullopt;
    uchar header[16];
    if (file.read(reinterpret_cast<char*>(header), 8) != 8) return std::nullopt;
    Box box;
    box.type = QByteArray(reinterpret_cast<const char*>(header + 4), 4);
    box.start = offset;
    quint64 size = bigEndian32(header);
    box.payload = offset + 8;
    // A size field of 1 means that the real size follows in 64 bits, which makes the header 16
    // bytes long; 0 means that the box runs to the end of the enclosing range.
    if (size == 1) {
        if (limit - offset < 16 || file.read(reinterpret_cast<char*>(header + 8), 8) != 8) return std::nullopt;
        size = bigEndian64(header + 8);
        box.payload = offset + 16;
    } else if (size == 0) {
        size = quint64(limit - offset);
    }
    // A size smaller than the header would keep the callers' loops from moving on, and one past
    // the limit would leave the parent. At offset 100 with limit 200, a short header allows sizes
    // 8 to 100. The check also keeps the cast below in range.
    if (size < quint64(box.payload - offset) || size > quint64(limit - offset)) return std::nullopt;
    box.end = offset + qint64(size);
    return box;
}

// Looks at direct children only, in file order; a child whose header cannot be read ends the
// search.
std::optional<Box> findChild(QFile& file, const Box& parent, const QByteArray& type) {
    qint64 offset = parent.payload;
    while (std::optional<Box> box = readBox(file, offset, parent.end)) {
        if (box->type == type) return box;
        offset = box->end;
    }
    return std::nullopt;
}

// The file offset of the first video track's 36-byte matrix.
std::optional<qint64> videoMatrixOffset(QFile& file) {
    const qint64 size = file.size();
    qint64 offset = 0;
    std::optional<Box> moov;
    while (std::optional<Box> box = readBox(file, offset, size)) {
        if (box->type == "moov") {
            moov = box;
            break;
        }
        offset = box->end;
    }
    if (!moov) return std::nullopt;
    offset = moov->payload;
    while (std::optional<Box> trak = readBox(file, offset, moov->end)) {
        // Moved on before the checks below, so that each `continue` goes to the next track.
        offset = trak->end;
        if (trak->type != "trak") continue;
        const std::optional<Box> mdia = findChild(file, *trak, "mdia");
        const std::optional<Box> hdlr = mdia ? findChild(file, *mdia, "hdlr") : std::nullopt;
        // hdlr: version and flags (4), pre-defined (4), handler type (4).
        if (!hdlr || hdlr->end - hdlr->payload < 12 || !file.seek(hdlr->payload + 8) || file.read(4) != "vide")
            continue;
        const std::optional<Box> tkhd = findChild(file, *trak, "tkhd");
        // The first video track decides: if its tkhd is missing or too short, no later track is
        // tried.
        if (!tkhd || !file.seek(tkhd->payload)) return std::nullopt;
        const QByteArray version = file.read(1);
        if (version.size() != 1) return std::nullopt;
        // Version 0 keeps times in 32 bits, version 1 in 64: the matrix
        // follows 36 or 48 bytes of times, ids, layer, group and volume.
        const qint64 matrix = tkhd->payload + (version[0] == 1 ? 52 : 40);
        if (matrix + 36 > tkhd->end) return std::nullopt;
        return matrix;
    }
    return std::nullopt;
}

// The signed cast brings back negative entries: 0xFFFF0000 becomes -65536 and so -1.0.
double fixed16(quint32 value) {
    return double(qint32(value)) / 65536.0;
}

// The range is checked before the casts, since converting a double that does not fit is undefined.
// 0.5 gives 32768; 32768.0 would need 2147483648 and is refused, as are infinities and NaN.
std::optional<quint32> toFixed16(double value) {
    const double scaled = std::round(value * 65536.0);
    if (!std::isfinite(scaled) || scaled < -2147483648.0 || scaled > 2147483647.0) return std::nullopt;
    return quint32(qint32(scaled));
}

void putBigEndian32(uchar* p, quint32 value) {
    p[0] = uchar(value >> 24);
    p[1] = uchar(value >> 16);
    p[2] = uchar(value >> 8);
    p[3] = uchar(value);
}

}  // namespace movie_track_header_detail

namespace MovieTrackHeader {

using namespace movie_track_header_detail;

std::optional<QTransform> videoMatrix(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const std::optional<qint64> offset = videoMatrixOffset(file);
    if (!offset || !file.seek(*offset)) return std::nullopt;
    const QByteArray bytes = file.read(36);
    if (bytes.size() != 36) return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    // a b u / c d v / tx ty w; u, v and w (2.30 numbers) stay 0, 0, 1.
    return QTransform(fixed16(bigEndian32(p)), fixed16(bigEndian32(p + 4)), fixed16(bigEndian32(p + 12)),
                      fixed16(bigEndian32(p + 16)), fixed16(bigEndian32(p + 24)), fixed16(bigEndian32(p + 28)));
}

bool setVideoMatrix(const QString& path, const QTransform& transform) {
    const std::array<double, 6> entries{transform.m11(), transform.m12(), transform.m21(),
                                        transform.m22(), transform.dx(),  transform.dy()};
    std::array<quint32, 6> fixed{};
    // All six entries are converted before the file is opened, so one that does not fit leaves it
    // untouched.
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::optional<quint32> value = toFixed16(entries[i]);
        if (!value) return false;
        fixed[i] = *value;
    }
    uchar matrix[36];
    putBigEndian32(matrix, fixed[0]);
    putBigEndian32(matrix + 4, fixed[1]);
    putBigEndian32(matrix + 8, 0);
    putBigEndian32(matrix + 12, fixed[2]);
    putBigEndian32(matrix + 16, fixed[3]);
    putBigEndian32(matrix + 20, 0);
    putBigEndian32(matrix + 24, fixed[4]);
    putBigEndian32(matrix + 28, fixed[5]);
    putBigEndian32(matrix + 32, quint32(1) << 30);

    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const std::optional<qint64> offset = videoMatrixOffset(file);
    if (!offset || !file.seek(*offset)) return false;
    // As many bytes are written as were there, so box sizes and the media offsets stored elsewhere
    // in the file stay valid.
    return file.write(reinterpret_cast<const char*>(matrix), 36) == 36 && file.flush();
}

}  // namespace MovieTrackHeader
