#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Addresses that came from the service (images, overlays, branding, pages)
// are loaded only over http or https: a "file:" or any other scheme in an
// answer must never reach local files. Gives the URL when `text` is an
// absolute http(s) address with a host, and nothing otherwise.
std::optional<QUrl> webURL(const QString& text);
