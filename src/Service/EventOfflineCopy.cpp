#include "EventOfflineCopy.h"

#include "Core/PathSegment.h"
#include "Core/UserDefaults.h"
#include "Service/OfflineAssets.h"
#include "Service/OfflineCache.h"

#include <QFile>
#include <QFileInfo>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Any JSON answer; nothing of it is kept.
struct OfflineCopyAnswer {
    static OfflineCopyAnswer fromDocument(const QJsonDocument&) { return {}; }
};

constexpr QByteArrayView offlineCopyHttps("https://");
// The same with its slashes escaped as JSON may write them.
constexpr QByteArrayView offlineCopyEscapedHttps("https:\\/\\/");

// ASCII bytes against lower-case ones, ignoring case.
bool sameIgnoringCase(QByteArrayView bytes, QByteArrayView lower) {
    return bytes.size() == lower.size() && bytes.compare(lower, Qt::CaseInsensitive) == 0;
}

bool endsIgnoringCase(QByteArrayView bytes, QByteArrayView lowerEnd) {
    return bytes.size() >= lowerEnd.size() && sameIgnoringCase(bytes.last(lowerEnd.size()), lowerEnd);
}

bool containsIgnoringCase(QByteArrayView bytes, QByteArrayView lower) {
    for (qsizetype k = 0; k + lower.size() <= bytes.size(); ++k) {
        if (sameIgnoringCase(bytes.sliced(k, lower.size()), lower)) return true;
    }
    return false;
}

// The first quote followed by "https:" in [from, end), or null.
const char* findQuotedHttps(const char* from, const char* end) {
    constexpr char quotedHttps[] = "\"https:";
    constexpr size_t length = sizeof quotedHttps - 1;
#if defined(__SSE2__)
    // Sixteen places at a time: a quote with an "h" after it, then the rest.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i h = _mm_set1_epi8('h');
    while (end - from >= 17) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, quote), _mm_cmpeq_epi8(next, h))));
        while (mask) {
            const char* mark = from + std::countr_zero(mask);
            if (size_t(end - mark) >= length && std::memcmp(mark + 2, quotedHttps + 2, length - 2) == 0) return mark;
            mask &= mask - 1;
        }
        from += 16;
    }
#endif
    if (size_t(end - from) < length) return nullptr;
    return static_cast<const char*>(::memmem(from, size_t(end - from), quotedHttps, length));
}

QString offlineCopyExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash) return QString();
    return path.mid(dot + 1);
}

}  // namespace

QList<EventOfflineCopy::Document> EventOfflineCopy::documents(const QString& serverID) {
    const QString event = QStringLiteral("device/events/") + PathSegment::encode(serverID);
    return {
        {event, {}},
        {event + QStringLiteral("/analytics"), {}},
        {QStringLiteral("device/templates"), {{QStringLiteral("overlayType"), QStringLiteral("any")}}},
        {QStringLiteral("device/attract-screens"), {}},
        {QStringLiteral("device/fonts"), {}},
        {QStringLiteral("device/filters"), {}},
        {QStringLiteral("device/sticker-sets"), {}},
    };
}

bool EventOfflineCopy::AddressSet::insert(const QUrl& url) {
    // One lookup: the set grows only when the address is new.
    const qsizetype before = m_seen.size();
    m_seen.insert(url.toEncoded(QUrl::FullyEncoded));
    if (m_seen.size() == before) return false;
    m_list.append(url);
    return true;
}

bool EventOfflineCopy::AddressSet::insertEncoded(const QByteArray& encoded) {
    const qsizetype before = m_seen.size();
    m_seen.insert(encoded);
    if (m_seen.size() == before) return false;
    m_list.append(QUrl::fromEncoded(encoded, QUrl::StrictMode));
    return true;
}

std::optional<QString> EventOfflineCopy::usableStorageSuffix(const QString& suffix) {
    const QString lower = suffix.trimmed().toLower();
    if (!lower.startsWith(QLatin1Char('.'))) return std::nullopt;
    const QStringList labels = lower.mid(1).split(QLatin1Char('.'));
    if (labels.size() < 2) return std::nullopt;
    for (const QString& label : labels) {
        if (label.isEmpty()) return std::nullopt;
    }
    return lower;
}

QString EventOfflineCopy::configuredStorageSuffix() {
    return UserDefaults::standard().string(storageSuffixKey).value_or(defaultStorageSuffix);
}

bool EventOfflineCopy::isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Thirty-two, then eight ASCII bytes at a time.
        if (end - p >= 32) {
            quint64 words[4];
            std::memcpy(words, p, 32);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
                p += 32;
                continue;
            }
        }
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        unsigned int low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;   // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end - p < length) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        }
        p += length;
    }
    return true;
}

EventOfflineCopy::Scanner::Scanner(const QString& originHost, const QString& storageSuffix)
    : m_host(originHost.toLower()), m_dotHost(QLatin1Char('.') + originHost.toLower()),
      m_suffix(usableStorageSuffix(storageSuffix)), m_hostBytes(m_host.toUtf8()), m_dotHostBytes(m_dotHost.toUtf8()),
      m_suffixBytes(m_suffix ? m_suffix->toUtf8() : QByteArray()) {
    for (const QString& extension : OfflineAssets::extensions()) m_extensionBytes.append(extension.toUtf8());
}

bool EventOfflineCopy::Scanner::mayBeMedia(QByteArrayView piece) const {
    // Necessary conditions read off the bytes, so that the parser sees only
    // likely addresses; a piece these cannot judge goes on to the parser.
    const qsizetype n = piece.size();
    for (qsizetype k = 0; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(piece[k]);
        if (c == '%' || c >= 0x80) return true;
    }
    qsizetype i = piece.startsWith(offlineCopyHttps) ? offlineCopyHttps.size() : offlineCopyEscapedHttps.size();
    qsizetype j = i;
    while (j < n && piece[j] != '/' && piece[j] != '\\' && piece[j] != '?' && piece[j] != '#') ++j;
    QByteArrayView host = piece.sliced(i, j - i);
    if (host.contains('@')) return false;
    if (host.startsWith('[')) return true;
    if (const qsizetype colon = host.indexOf(':'); colon >= 0) host = host.first(colon);
    // The piece is ASCII from here: compared ignoring case, with no lower-case copy.
    const bool onService = sameIgnoringCase(host, m_hostBytes) || endsIgnoringCase(host, m_dotHostBytes);
    const bool onStorage = !m_suffixBytes.isEmpty() && endsIgnoringCase(host, m_suffixBytes);
    if (!onService && !onStorage) return false;
    qsizetype q = j;
    while (q < n && piece[q] != '?' && piece[q] != '#') ++q;
    const QByteArrayView path = piece.sliced(j, q - j);
    const qsizetype slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0 || dot < slash || path.size() - dot - 1 > 5) return false;
    const QByteArrayView extension = path.sliced(dot + 1);
    return std::any_of(m_extensionBytes.cbegin(), m_extensionBytes.cend(),
                       [&](const QByteArray& known) { return sameIgnoringCase(extension, known); });
}

std::optional<QUrl> EventOfflineCopy::Scanner::mediaAddress(QByteArrayView piece) const {
    if (!(piece.startsWith(offlineCopyHttps) || piece.startsWith(offlineCopyEscapedHttps)) ||
        piece.size() > maximumAddressLength || !mayBeMedia(piece)) {
        return std::nullopt;
    }
    QString text = QString::fromUtf8(piece);
    text.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("https")) return std::nullopt;
    // Credentials in an address are never sent anywhere.
    if (!parsed.userInfo().isEmpty()) return std::nullopt;
    const QString host = parsed.host().toLower();
    if (host.isEmpty()) return std::nullopt;
    const bool onService = host == m_host || host.endsWith(m_dotHost);
    const bool onStorage = m_suffix && host.endsWith(*m_suffix);
    if (!onService && !onStorage) return std::nullopt;
    // The path as the server will see it: "." and ".." resolved, so that
    // "/x/../api/" is tested as "/api/".
    const QUrl url = parsed.adjusted(QUrl::NormalizePathSegments);
    const QString path = url.path(QUrl::FullyDecoded).toLower();
    if (path.startsWith(QLatin1String("/api/")) || path.contains(QLatin1String("/pab/events/")) ||
        path.startsWith(QLatin1String("/s/")) || path.startsWith(QLatin1String("/p/")) ||
        path.contains(QLatin1String("/../")) || path.startsWith(QLatin1String("/.."))) {
        return std::nullopt;
    }
    if (!OfflineAssets::extensions().contains(offlineCopyExtension(path))) return std::nullopt;
    return url;
}

EventOfflineCopy::Scanner::Plain EventOfflineCopy::Scanner::plainMediaAddress(QByteArrayView piece) const {
    if (!piece.startsWith(offlineCopyHttps) || piece.size() > maximumAddressLength) return Plain::Unsure;
    const qsizetype n = piece.size();
    const qsizetype hostStart = offlineCopyHttps.size();
    // The host: dot-separated labels of lower-case letters, digits and inner
    // hyphens (no "--", so no encoded international label), each 1 to 63 long.
    qsizetype i = hostStart;
    qsizetype labelStart = i;
    for (; i < n && piece[i] != '/'; ++i) {
        const char c = piece[i];
        if (c == '.') {
            if (i == labelStart || piece[i - 1] == '-' || i - labelStart > 63) return Plain::Unsure;
            labelStart = i + 1;
        } else if (c == '-') {
            if (i == labelStart || piece[i - 1] == '-') return Plain::Unsure;
        } else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return Plain::Unsure;
        }
    }
    if (i == n || i == labelStart || piece[i - 1] == '-' || i - labelStart > 63 || i - hostStart > 253) {
        return Plain::Unsure;
    }
    const QByteArrayView host = piece.sliced(hostStart, i - hostStart);
    // The path: unreserved bytes and single slashes, no "." or ".." segment.
    const QByteArrayView path = piece.sliced(i);
    for (qsizetype k = 0; k < path.size(); ++k) {
        const char c = path[k];
        if (c == '/') {
            // The segment after this slash: not empty, ".", or "..".
            const auto at = [&](qsizetype m) { return m < path.size() ? path[m] : '/'; };
            if (k + 1 < path.size() && path[k + 1] == '/') return Plain::Unsure;
            if (at(k + 1) == '.' && (at(k + 2) == '/' || (at(k + 2) == '.' && at(k + 3) == '/'))) return Plain::Unsure;
        } else if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                     c == '_' || c == '~')) {
            return Plain::Unsure;
        }
    }
    const bool onService = host == QByteArrayView(m_hostBytes) || host.endsWith(m_dotHostBytes);
    const bool onStorage = !m_suffixBytes.isEmpty() && host.endsWith(m_suffixBytes);
    if (!onService && !onStorage) return Plain::Dropped;
    const auto startsIgnoringCase = [&](QByteArrayView lower) {
        return path.size() >= lower.size() && sameIgnoringCase(path.first(lower.size()), lower);
    };
    if (startsIgnoringCase("/api/") || startsIgnoringCase("/s/") || startsIgnoringCase("/p/") ||
        containsIgnoringCase(path, "/pab/events/") || path.startsWith("/..")) {
        return Plain::Dropped;
    }
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0 || dot < path.lastIndexOf('/')) return Plain::Dropped;
    const QByteArrayView extension = path.sliced(dot + 1);
    const bool known = std::any_of(m_extensionBytes.cbegin(), m_extensionBytes.cend(),
                                   [&](const QByteArray& lower) { return sameIgnoringCase(extension, lower); });
    return known ? Plain::Taken : Plain::Dropped;
}

void EventOfflineCopy::Scanner::scan(QByteArrayView utf8, AddressSet& found) const {
    // The pieces are the runs between quotes; only those that begin with
    // "https:" can be addresses, so the scan jumps from one quote followed by
    // "https:" to the next instead of stopping at every quote.
    const char* const begin = utf8.data();
    const char* const end = begin + utf8.size();
    const auto take = [&](const char* piece) {
        const char* quote = static_cast<const char*>(std::memchr(piece, '"', size_t(end - piece)));
        const char* pieceEnd = quote ? quote : end;
        const QByteArrayView address(piece, pieceEnd - piece);
        switch (plainMediaAddress(address)) {
        case Plain::Taken: found.insertEncoded(address.toByteArray()); break;
        case Plain::Dropped: break;
        case Plain::Unsure:
            if (std::optional<QUrl> url = mediaAddress(address)) found.insert(*url);
            break;
        }
        return pieceEnd;
    };
    const char* from = begin;
    if (utf8.size() >= offlineCopyHttps.size() && std::memcmp(begin, "https:", 6) == 0) from = take(begin);
    while (const char* mark = findQuotedHttps(from, end)) from = take(mark + 1);
}

QCoro::Task<SystemCheckStatus> EventOfflineCopy::prepare(std::optional<QString> serverID, std::optional<QString> token,
                                                         Options options) {
    if (!serverID) co_return SystemCheckStatus::ok(QStringLiteral("Downloaded"));
    APIClient& client = options.client ? *options.client : APIClient::shared();
    const QUrl base = client.base();
    const Scanner scanner(base.host(), options.storageSuffix.value_or(configuredStorageSuffix()));
    AddressSet found;

    const QList<Document> list = documents(*serverID);
    for (const Document& document : list) {
        if (token) {
            // The call's temporaries end with this statement, before any wait:
            // a co_await that throws must hold nothing but the task itself.
            QCoro::Task<OfflineCopyAnswer> pending = client.request<OfflineCopyAnswer>(
                document.path, QStringLiteral("GET"),
                document.queryItems.isEmpty() ? std::nullopt
                                              : std::optional<APIClient::QueryItems>(document.queryItems),
                std::nullopt, token);
            try {
                co_await std::move(pending);
            } catch (...) {
                // The answer only matters as the saved copy it leaves.
            }
        }
        const std::optional<QUrl> address = APIClient::makeURL(base, document.path, document.queryItems);
        if (!address) continue;
        QFile file(OfflineCache::fileURL(*address));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        if (!isValidUtf8(bytes)) continue;
        scanner.scan(bytes, found);
    }

    const std::optional<QUrl> eventAddress = APIClient::makeURL(base, list.first().path);
    if (!eventAddress || !QFileInfo::exists(OfflineCache::fileURL(*eventAddress))) {
        co_return SystemCheckStatus::warning(
            QStringLiteral("This event is not saved on this computer yet. Connect to the internet and run the check again."));
    }

    const qsizetype total = found.size();
    int missing = 0;
    if (total > 0) {
        if (options.prefetch) missing = co_await options.prefetch(found.list());
        else missing = co_await OfflineAssets::prefetch(found.list(), [](int, int) {});
    }
    if (missing > 0) {
        co_return SystemCheckStatus::warning(
            QStringLiteral("%1 of %2 event files are not saved on this computer. Connect to the internet and run the check again.")
                .arg(missing)
                .arg(total));
    }
    if (OfflineCache::servedFromSavedCopy()) {
        co_return SystemCheckStatus::ok(
            QStringLiteral("No internet: using the copy saved on this computer (%1 files)").arg(total));
    }
    co_return SystemCheckStatus::ok(QStringLiteral("Saved on this computer (%1 files), ready with no internet").arg(total));
}
