#pragma once

#include <QString>

// Copies the first video track and the first audio track (when there is one)
// of an MPEG-4 or QuickTime movie into a new QuickTime movie without decoding
// them: qtdemux → qtmux, the compressed samples and their timing unchanged.
//
// Blocking, for any thread. The file is written under a temporary name and
// moved to `destination` only when it is complete.
namespace MovieRemuxer {

// An empty text when the copy is complete, otherwise what went wrong.
QString remux(const QString& source, const QString& destination);

}  // namespace MovieRemuxer
