#include "Media/VideoThumbnailGenerator.h"

#include "Platform/MovieReader.h"

std::optional<QImage> VideoThumbnailGenerator::generate(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
    const QString path = url.toLocalFile();
    const std::optional<MovieInfo> info = MovieReader::inspect(path);
    if (!info || !info->hasVideo) return std::nullopt;
    MovieReader reader(path, MovieReader::Options{});
    if (!reader.startReading()) return std::nullopt;
    const std::optional<MovieReader::Frame> frame = reader.nextFrame();
    reader.cancelReading();
    if (!frame) return std::nullopt;
    // A copy of its own: the decoded buffer goes back to the pool.
    QImage picture = frame->buffer.image().convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) return std::nullopt;
    // QImage::transformed() moves the turned picture back to the origin, so
    // only the matrix's turn and mirroring matter here.
    if (!info->preferredTransform.isIdentity()) picture = picture.transformed(info->preferredTransform);
    if (picture.isNull()) return std::nullopt;
    return picture;
}
