#pragma once

// The texts and addresses every picker entry builder writes (inline: shared
// by the builders' files).

#include "Core/WebURL.h"

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace LibraryEntriesText {

// " · " between the parts of a subtitle.
inline QString dot() { return QStringLiteral(" \u00B7 "); }

// "1 size", "0 sizes", "3 sizes".
inline QString count(qsizetype n, const char* singular, const char* plural) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? singular : plural);
}

// "1080×1920".
inline QString size(qint64 w, qint64 h) { return QString::number(w) + QStringLiteral("\u00D7") + QString::number(h); }

// An http(s) address, else none.
inline std::optional<QUrl> url(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return webURL(*text);
}

}  // namespace LibraryEntriesText
