#pragma once

#include <QByteArray>
#include <QLatin1StringView>

#include <optional>
#include <utility>
#include <vector>

// Where one top-level list of an object's text sits, and each of its
// elements, found by a small scanner that matches brackets and texts
// without parsing, so that the elements can be parsed apart.
struct JsonListSpans {
    qsizetype open = 0;   // the list's '['
    qsizetype close = 0;  // its ']'
    std::vector<std::pair<qsizetype, qsizetype>> elements;  // [begin, end)

    // The list under `key` for texts as the service writes them: an object
    // whose keys carry no escapes, holding `key` once, its value a list,
    // nested no deeper than the parser takes even counting the two levels
    // around the elements. No value for anything else (the caller then
    // parses the whole text); the spans say nothing of the text's validity.
    static std::optional<JsonListSpans> find(const QByteArray& bytes, QLatin1StringView key);
};
