#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class ColorCube;
class QNetworkAccessManager;

// Downloads ".cube" colour tables by URL and keeps their text in memory for
// the life of the process; concurrent requests for one URL share a download.
//
// Only http and https addresses are loaded, only a 2xx answer's body is
// kept, and a body over 64 MiB is refused. A failure leaves nothing cached
// (the next request downloads again) and is logged as "DEBUG: RemoteLUTCache
// failed to load <url>: <reason>"; a text that is no usable address gives
// nothing without a request or a log line.
//
// Beside each text it can keep that text's parsed table, so that a table is
// parsed once per process: parsing a 33³ text takes far longer than applying
// it to a small picture.
//
// Lives on the main thread; call it there. Entries are never evicted.
class RemoteLUTCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maximumBytes = qint64(64) << 20;

    // `network` null: the cache's own access manager with the process's URL cache.
    explicit RemoteLUTCache(QNetworkAccessManager* network = nullptr, QObject* parent = nullptr);
    ~RemoteLUTCache() override;

    static RemoteLUTCache& shared();

    // The bytes at `urlText` (cached under the text exactly as given), or
    // nothing when they cannot be had.
    QCoro::Task<std::optional<QByteArray>> cubeData(QString urlText);

    bool isCached(const QString& urlText) const { return m_cache.contains(urlText); }

    // What parsing the text cached under `urlText` gave, when it was kept:
    // the table, or null for a text that is no table. Nothing when no
    // parse was kept.
    std::optional<std::shared_ptr<const ColorCube>> parsedTable(const QString& urlText) const;
    // Keeps what parsing the text cached under `urlText` gave (see
    // ColorFilterProcessor::parsedCube); ignored when no text is cached there.
    void keepParsedTable(const QString& urlText, std::shared_ptr<const ColorCube> table);

private:
    QCoro::Task<std::optional<QByteArray>> download(QString urlText);

    QNetworkAccessManager* m_network = nullptr;
    QHash<QString, QByteArray> m_cache;
    QHash<QString, std::shared_ptr<const ColorCube>> m_tables;
    QHash<QString, QFuture<std::optional<QByteArray>>> m_inFlight;
};
