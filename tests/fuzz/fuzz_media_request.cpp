// Any bytes from a phone as the local media server's request head. Input: a
// byte that seeds how the stream is split into reads, a byte whose low bit
// says whether the phone then stops sending, and the stream itself.
//
// Checked for every input:
//   - the outcome (state, path, token) is the same whether the stream arrives
//     whole or in reads of 1 to 4,096 bytes;
//   - the reader never keeps more than 8,192 bytes plus one read;
//   - it agrees with a plain reference written from the rules alone;
//   - the served token is named only by its exact text after "/media/".

#include "Guest/LocalMediaRequest.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view servedToken = "00112233445566778899aabbccddeeff";

struct Outcome {
    LocalMediaRequest::State state;
    std::optional<std::string> path;
    std::optional<std::string> token;
    bool operator==(const Outcome&) const = default;
};

std::optional<std::string> utf8(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return text->toStdString();
}

Outcome outcomeOf(const LocalMediaRequest& request) {
    return {request.state(), utf8(request.path()), utf8(request.token())};
}

void require(bool condition) {
    if (!condition) std::abort();
}

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
bool referenceValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length;
        uint32_t scalar;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            scalar = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            scalar = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            scalar = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            scalar = (scalar << 6) | (next & 0x3F);
        }
        if ((length == 3 && scalar < 0x800) || (length == 4 && scalar < 0x10000)) return false;
        if (scalar >= 0xD800 && scalar <= 0xDFFF) return false;
        if (scalar > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

// The rules, written plainly on the whole stream.
Outcome referenceOutcome(std::string_view stream, bool finished) {
    const size_t limit = LocalMediaRequest::headLimit;
    const std::string_view considered = stream.substr(0, limit + 1);
    Outcome outcome{LocalMediaRequest::State::needMore, std::nullopt, std::nullopt};
    std::string_view head;
    if (const size_t blank = considered.find("\r\n\r\n"); blank != std::string_view::npos) {
        head = considered.substr(0, blank);
    } else if (stream.size() > limit) {
        outcome.state = LocalMediaRequest::State::tooLarge;
        return outcome;
    } else if (finished) {
        head = stream;
    } else {
        return outcome;
    }
    outcome.state = LocalMediaRequest::State::complete;

    const std::string_view line = head.substr(0, head.find("\r\n"));
    if (!referenceValidUtf8(line)) return outcome;
    std::vector<std::string_view> pieces;
    for (size_t start = 0; start <= line.size();) {
        const size_t space = line.find(' ', start);
        const size_t end = space == std::string_view::npos ? line.size() : space;
        if (end > start) pieces.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.size() < 2) return outcome;
    const std::string_view path = pieces[1];
    outcome.path = std::string(path);
    constexpr std::string_view prefix = "/media/";
    if (path.substr(0, prefix.size()) == prefix) {
        const std::string_view rest = path.substr(prefix.size());
        outcome.token = std::string(rest.substr(0, rest.find('?')));
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    uint32_t splitState = data[0] * 2654435761u + 1;
    const bool finished = data[1] & 1;
    const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);

    LocalMediaRequest whole;
    whole.feed(QByteArrayView(stream.data(), qsizetype(stream.size())));
    if (finished) whole.finish();

    LocalMediaRequest split;
    for (size_t at = 0; at < stream.size();) {
        splitState = splitState * 1103515245u + 12345u;
        const size_t read = 1 + (splitState >> 8) % LocalMediaRequest::readSize;
        const size_t length = std::min(read, stream.size() - at);
        split.feed(QByteArrayView(stream.data() + at, qsizetype(length)));
        require(split.bufferedSize() <= LocalMediaRequest::headLimit + LocalMediaRequest::readSize);
        at += length;
    }
    if (finished) split.finish();

    const Outcome expected = referenceOutcome(stream, finished);
    require(outcomeOf(whole) == expected);
    require(outcomeOf(split) == expected);

    // Only the exact text names the served capture.
    if (expected.token && *expected.token == servedToken) {
        const std::string& path = *expected.path;
        require(path.compare(0, 7 + servedToken.size(), std::string("/media/") + std::string(servedToken)) == 0);
        require(path.size() == 7 + servedToken.size() || path[7 + servedToken.size()] == '?');
    }
    return 0;
}
