#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Helpers shared by the movie encoders of this folder.
namespace MovieFiles {

// A new file in the temporary folder: a fresh upper-case UUID between
// `prefix` and `suffix` ("<UUID>-final.mp4", "dslr-rotated-<UUID>.mov").
QString temporaryPath(const QString& prefix, const QString& suffix);

// The extension a downloaded movie or sound keeps: the URL path's own,
// lower-cased, when it is one of the encoders' media types, else "mp4".
QString assetExtension(const QUrl& url);

// Calls `completion` with `result` on the GUI thread, later.
void completeOnGuiThread(std::function<void(std::optional<QUrl>)> completion, std::optional<QUrl> result);

}  // namespace MovieFiles
