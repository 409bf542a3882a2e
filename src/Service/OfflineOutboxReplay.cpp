// The outbox's replay: pending reports first, in order, then one PATCH per
// event with pending changes, all on the plain session.

#include "Core/DebugLog.h"
#include "Core/PathSegment.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/HttpTransfer.h"
#include "Service/OfflineAssets.h"
#include "Service/OfflineOutbox.h"
#include "Service/OfflineOutboxStore.h"

#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QNetworkRequest>

namespace OfflineOutbox {

namespace {

// Each flag marks a pass under way, including the time it is suspended in a send with the lock
// released; without it a second flush() would send the same entries again.
bool postsRunning = false;     // guarded by Store::lock()
bool changesRunning = false;   // guarded by Store::lock()

std::optional<QString> deviceToken() { return KeychainStore::get(QStringLiteral("deviceToken")); }

QNetworkRequest jsonRequest(const QUrl& url, const QString& token) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
}

// A status after which the entry stays for a later replay: the service may
// take it then. Everything else is an answer about the entry itself.
bool keepForLater(int status) {
    // 200 and 404 both give false, so the caller takes the entry off its queue; 302, 401 and 503
    // give true, so it stays and the pass stops.
    return status == 401 || status == 408 || status == 429 || (status >= 300 && status <= 399) || status >= 500;
}

// Takes the lock itself, so a caller must have let go of it first: QMutex is not recursive and
// would deadlock.
void setRunning(bool& flag, bool value) {
    QMutexLocker lock(&Store::lock());
    flag = value;
}

QCoro::Task<void> flushPosts() {
    {
        QMutexLocker lock(&Store::lock());
        if (postsRunning) co_return;
        // Nothing pending: the keyring is not asked for the token.
        if (Store::loadPosts().isEmpty()) co_return;
        postsRunning = true;
    }
    const auto token = deviceToken();
    // Without a device token the loop is skipped and the reports stay queued. Each round reads the
    // first entry afresh, so reports queued during a send go out in the same pass.
    while (token) {
        QJsonObject entry;
        {
            QMutexLocker lock(&Store::lock());
            const QList<QJsonObject>& posts = Store::loadPosts();
            if (posts.isEmpty()) break;
            entry = posts.first();
        }
        const QString path = entry.value(QStringLiteral("path")).toString();
        // Strict decoding: the default skips characters outside the alphabet, which would send a
        // changed body.
        const auto body = QByteArray::fromBase64Encoding(entry.value(QStringLiteral("body")).toString().toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
        const auto url = APIClient::makeURL(APIClient::baseURL(), path);
        bool send = true;
        // A missing body reads as empty text, which decodes without error, so isString() is what
        // tells it from a body that is really empty.
        if (path.isEmpty() || !entry.value(QStringLiteral("body")).isString() || !body || !url) {
            // A malformed entry can never be sent; dropping it keeps it from
            // holding back every report behind it.
            DebugLog::log(QStringLiteral("DEBUG: unreadable offline report dropped"));
            send = false;
        }
        if (send) {
            const HttpOutcome outcome = co_await sendHttpRequest(OfflineAssets::plainSession(),
                                                                 jsonRequest(*url, *token), "POST", *body,
                                                                 std::chrono::milliseconds(OfflineAssets::plainTimeoutMs));
            if (outcome.failure || outcome.status < 0 || keepForLater(outcome.status)) break;
        }
        QMutexLocker lock(&Store::lock());
        QList<QJsonObject> posts = Store::loadPosts();
        // The queue may have been emptied during the send; the comparison keeps a different entry
        // from being removed unsent.
        if (!posts.isEmpty() && posts.first() == entry) posts.removeFirst();
        Store::storePosts(posts);
    }
    setRunning(postsRunning, false);
}

QCoro::Task<void> flushChanges() {
    QHash<QString, QJsonObject> snapshot;
    {
        QMutexLocker lock(&Store::lock());
        if (changesRunning) co_return;
        // A copy, so the loop below and its references stay valid while the stored changes are
        // edited between sends.
        snapshot = Store::load();
        if (snapshot.isEmpty()) co_return;
        changesRunning = true;
    }
    const auto token = deviceToken();
    if (!token) {
        setRunning(changesRunning, false);
        co_return;
    }
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        const QString& eventID = it.key();
        const QJsonObject& sent = it.value();
        const auto url = APIClient::makeURL(APIClient::baseURL(),
                                            QStringLiteral("device/events/") + PathSegment::encode(eventID));
        if (!url) continue;   // stays pending
        const HttpOutcome outcome = co_await sendHttpRequest(
            OfflineAssets::plainSession(), jsonRequest(*url, *token), "PATCH",
            QJsonDocument(sent).toJson(QJsonDocument::Compact), std::chrono::milliseconds(OfflineAssets::plainTimeoutMs));
        // One such answer ends the pass: this event and those not yet visited stay pending.
        if (outcome.failure || outcome.status < 0 || keepForLater(outcome.status)) break;

        QMutexLocker lock(&Store::lock());
        // Loaded again, since fields may have been queued or cleared during the send. An event
        // cleared meanwhile gives an empty object here and is not written back.
        QHash<QString, QJsonObject> changes = Store::load();
        QJsonObject current = changes.value(eventID);
        // Fields changed again while the PATCH travelled stay with their newer value.
        for (auto field = sent.begin(); field != sent.end(); ++field) {
            // With {"name":"A","size":1} sent and "name" since changed to "B", only "size" is
            // removed and "name":"B" waits for a later pass.
            const QJsonValue now = current.value(field.key());
            if (!now.isUndefined() && now == field.value()) current.remove(field.key());
        }
        if (current.isEmpty())
            changes.remove(eventID);
        else
            changes.insert(eventID, current);
        Store::store(changes);
        // The sent fields are already off the queue here, so a refusal such as 404 is logged and
        // not tried again.
        if (outcome.status < 200 || outcome.status > 299)
            DebugLog::log(QStringLiteral("DEBUG: offline change for event %1 was refused by the server (%2) and dropped")
                              .arg(eventID)
                              .arg(outcome.status));
    }
    setRunning(changesRunning, false);
}

}  // namespace

// The second pass runs even when the first stopped early.
QCoro::Task<void> flush() {
    co_await flushPosts();
    co_await flushChanges();
}

}  // namespace OfflineOutbox
