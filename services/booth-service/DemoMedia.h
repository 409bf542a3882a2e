#pragma once

#include <QHash>
#include <QJsonValue>
#include <QString>

struct ServiceContext;

// The demo's media: real files built into the service (a JPEG photo, a PNG
// frame with a transparent middle, an H.264 clip, an AAC tone, a colour look
// and a web page), hosted at "<origin>/media/…" like any other file, so no
// demo address points at a host that cannot be reached.
namespace DemoMedia {

// The key of the overlay movie among the addresses: it stands for no
// extension, so documents' movie addresses keep pointing at the clip.
inline constexpr const char* overlayMovieKey = "overlay-movie";

// The hosted address for each file extension the demo documents use ("jpg",
// "png", "mp4", "mov", "m4a", "cube", "html", "gif"), the overlay movie under
// overlayMovieKey, and each attract library variant's clip under
// "attract-<album>-<orientation>" (albums "glow" and "confetti", orientations
// "portrait" and "landscape"). The files are added to the
// data folder once, as the demo account's (they go when it goes); later
// starts reuse them.
QHash<QString, QString> addresses(ServiceContext& context, const QString& accountId);

// `value` with every http(s) address that is not on `origin` replaced by the
// hosted demo file of the same extension. An address whose extension has no
// demo file is left as it is (and reported on stderr).
QJsonValue pointedAtDemoFiles(const QJsonValue& value, const QString& origin,
                              const QHash<QString, QString>& addresses);

}  // namespace DemoMedia
