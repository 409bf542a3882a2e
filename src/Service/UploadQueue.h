#pragma once

#include "Model/BoothMedia.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <chrono>
#include <optional>

class APIClient;
class UploadConnection;
class QTimer;

namespace QCoro {
template <typename T> class Task;
}

struct UploadQueueTiming {
    std::chrono::milliseconds wakeInterval{30000};
    std::chrono::milliseconds firstRetryWait{1000};
    std::chrono::milliseconds secondRetryWait{2000};
    std::chrono::milliseconds chunkTimeout{60000};
};

// Every capture the booth produces: its bytes in "PendingUploads", its record
// in "upload-queue.json" (both in the user's Application Support folder), sent
// to the service in 512 KiB chunks one capture after the other, retried on a
// timer, when the network returns, on every new capture and when the shell
// asks.
class UploadQueue : public QObject {
    Q_OBJECT
public:
    using Timing = UploadQueueTiming;
    static constexpr qint64 chunkSize = 524288;
    static constexpr qint64 maxChunkCount = 150;

    // `client` null means APIClient::shared() (whose base URL the chunks go to).
    explicit UploadQueue(APIClient* client = nullptr, Timing timing = Timing(), QObject* parent = nullptr);
    ~UploadQueue() override;

    static UploadQueue& shared();

    const QList<BoothMedia>& items() const { return m_items; }
    bool isProcessing() const { return m_isProcessing; }
    static QString queueFileURL();

    BoothMedia enqueue(const QByteArray& data, const QString& mediaType, const QString& fileExtension,
                       const QString& eventServerID, const QString& sessionID, const QDateTime& capturedAt,
                       bool isOriginal, bool keepLocalCopy, bool isBoomerang,
                       const std::optional<QString>& templateID);
    // One upload run; returns at once when a run is under way.
    QCoro::Task<void> processQueue();
    // Removes every record not yet uploaded, with its file.
    void cancelAll();

    std::optional<BoothMedia::Status> status(const QUuid& id) const;
    std::optional<QString> serverMediaID(const QUuid& id) const;
    std::optional<QString> serverMediaURL(const QUuid& id) const;
    std::optional<QString> shareURL(const QUuid& id) const;

    // The network became usable or not: a return after an outage starts a run.
    void networkPathChanged(bool usable);

Q_SIGNALS:
    void itemsChanged();

private:
    struct UploadResult {
        bool success = false;
        std::optional<QString> mediaID;
        std::optional<QString> mediaURL;
        std::optional<QString> shareURL;
    };

    void loadQueue();
    void keepAside(const QString& path, bool move);
    void saveQueue();
    void reportTooLarge(const BoothMedia& item, qint64 size);
    void startAutoRetry();
    QCoro::Task<void> wake();
    QCoro::Task<UploadResult> upload(BoothMedia item, QString token);
    QCoro::Task<UploadResult> sendChunk(QByteArray chunk, BoothMedia item, qint64 chunkIndex, qint64 chunkCount,
                                        QString token);
    BoothMedia* find(const QUuid& id);
    const BoothMedia* find(const QUuid& id) const;
    APIClient& client() const;

    APIClient* m_client;
    Timing m_timing;
    UploadConnection* m_connection;
    QList<BoothMedia> m_items;
    bool m_isProcessing = false;
    bool m_wasOnline = true;
    // Status of the latest answer of the current capture's chunks: the HTTP
    // status of a rejection, -1 for an answer that was not HTTP, none after a
    // transport failure or an acceptance.
    std::optional<int> m_lastRejectedStatus;
    QTimer* m_wakeTimer = nullptr;
    qint64 m_wakeups = 0;
    QSet<QUuid> m_reportedTooLarge;
};
