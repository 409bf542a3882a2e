#pragma once

#include "Model/SystemCheckItem.h"
#include "Service/APIClient.h"

#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// What a run of EventOfflineCopy::prepare uses.
struct EventOfflineCopyOptions {
    using Prefetch = std::function<QCoro::Task<int>(QList<QUrl>)>;
    APIClient* client = nullptr;            // null: APIClient::shared()
    std::optional<QString> storageSuffix;   // none: EventOfflineCopy::configuredStorageSuffix()
    Prefetch prefetch;                      // null: OfflineAssets::prefetch
};

// Makes an event ready to run without a network: refreshes the saved copies
// of the event's seven service documents through the request routine, finds
// the media addresses inside the saved copies by a text scan, has the
// offline media store fetch them, and sums it all up as one check outcome
// (never an error: an event that is not ready offline may still start).
//
// Addresses are collected only when they are https on the service origin's
// host or one of its subdomains, or on the object-storage domain of the user
// default "serviceStorageDomainSuffix" (lower case, leading dot, at least two
// labels: a suffix like ".com" is ignored); service calls and web pages
// ("/api/", "/s/", "/p/", "/pab/events/") and extensions outside the media
// list are not. GUI thread.
class EventOfflineCopy {
public:
    static inline const QString storageSuffixKey = QStringLiteral("serviceStorageDomainSuffix");
    static inline const QString defaultStorageSuffix = QStringLiteral(".vorquillane.com");

    // Pieces of a saved copy longer than this are not taken for addresses.
    static constexpr qsizetype maximumAddressLength = 65536;

    struct Document {
        QString path;
        APIClient::QueryItems queryItems;
    };
    // The seven documents, in the order they are refreshed.
    static QList<Document> documents(const QString& serverID);

    // Media addresses in the order first found, each once.
    // Each is known by its fully encoded form.
    class AddressSet {
    public:
        bool insert(const QUrl& url);
        // An address given by its fully encoded form, already normalised.
        bool insertEncoded(const QByteArray& encoded);
        const QList<QUrl>& list() const { return m_list; }
        qsizetype size() const { return m_list.size(); }

    private:
        QList<QUrl> m_list;
        QSet<QByteArray> m_seen;
    };

    // The scan of one saved copy (UTF-8 bytes; anything else finds nothing).
    class Scanner {
    public:
        // `originHost` is compared lower case; `storageSuffix` counts only when
        // usableStorageSuffix() keeps it.
        Scanner(const QString& originHost, const QString& storageSuffix);
        void scan(QByteArrayView utf8, AddressSet& found) const;
        // The address a piece stands for, when it is one to fetch.
        std::optional<QUrl> mediaAddress(QByteArrayView piece) const;

        // The same judgement read off the bytes for a plain address (an ASCII
        // "https://host/path" with a lower-case host, no port, user, query,
        // fragment, escape, "." or ".." segment, and only unreserved path
        // bytes), where the normalised form is the piece itself. Unsure for
        // anything else, which mediaAddress() then decides.
        enum class Plain { Unsure, Dropped, Taken };
        Plain plainMediaAddress(QByteArrayView piece) const;

    private:
        bool mayBeMedia(QByteArrayView piece) const;

        QString m_host;
        QString m_dotHost;
        std::optional<QString> m_suffix;
        QByteArray m_hostBytes;
        QByteArray m_dotHostBytes;
        QByteArray m_suffixBytes;
        QList<QByteArray> m_extensionBytes;   // the media extensions, lower case
    };

    // The suffix lower-cased when it begins with "." and has two or more
    // non-empty labels; none otherwise.
    static std::optional<QString> usableStorageSuffix(const QString& suffix);
    // The configured suffix (the default when none is stored).
    static QString configuredStorageSuffix();

    static bool isValidUtf8(QByteArrayView bytes);

    using Prefetch = EventOfflineCopyOptions::Prefetch;
    using Options = EventOfflineCopyOptions;

    // The whole run. No service id: ok "Downloaded" with nothing done. No
    // token: the requests are skipped but the saved copies still checked.
    static QCoro::Task<SystemCheckStatus> prepare(std::optional<QString> serverID, std::optional<QString> token,
                                                  Options options = {});
};
