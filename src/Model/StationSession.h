#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The sharing-station code: eight letters or digits, upper case, no
// separators. A device that holds one runs as a station for that code's
// event (the code itself is kept by EventStore, in the keychain).
namespace StationSession {

// The code in `text`, or none. A link gives the value of its first query
// item named exactly "code", when that item has a value; any other text is
// taken whole. The text is upper-cased and kept only in its whole
// characters (grapheme clusters) that begin with a letter or number in the
// Unicode sense; exactly eight of them make the code.
std::optional<QString> normalize(QStringView text);

}  // namespace StationSession
