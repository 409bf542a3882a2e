/*
 * Sends reports of prints and shares by one of two routes. A station code, when there is one,
 * wins, and the report is posted to the station endpoint. Otherwise the event's path is built and
 * the report goes to the outbox with the current token; without a token it is dropped. The
 * functions reportPrint and send start the coroutines and discard the tasks, while the deliver
 * functions can be awaited.
 */
#include "ShareActivity.h"

#include "Core/PathSegment.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/OfflineOutbox.h"

#include <QCoro/QCoroTask>

namespace ShareActivity {

namespace {

// The answer of station/activity: optional, ignored.
struct StationActivityAnswer {
    // Accepts a document of any shape, so an unexpected one is not treated as a failure here.
    static StationActivityAnswer fromDocument(const QJsonDocument&) { return {}; }
};

// Body and code are taken by value so that they live in the coroutine's frame across the wait.
// Exceptions end here, so an awaiting caller can't tell a failed report from a delivered one.
QCoro::Task<void> sendToStation(QJsonObject body, QString code) {
    try {
        co_await APIClient::shared().request<StationActivityAnswer>(QStringLiteral("station/activity"),
                                                                    QStringLiteral("POST"), std::nullopt,
                                                                    AnyEncodable(body), code);
    } catch (...) {
    }
}

QString reportPath(const QString& eventID, const QString& suffix) {
    return QStringLiteral("device/events/") + PathSegment::encode(eventID) + suffix;
}

}  // namespace

QCoro::Task<void> deliverPrint(int copies, std::optional<QString> eventID) {
    // A print without an event is dropped on both routes, unlike an activity, which a station
    // still sends.
    if (!eventID) co_return;
    if (const std::optional<QString> code = EventStore::stationCode()) {
        QJsonObject body;
        // The station endpoint takes prints and activities alike, so the body names the kind; on
        // the device route below the path says it.
        body.insert(QStringLiteral("kind"), QStringLiteral("print"));
        body.insert(QStringLiteral("count"), copies);
        co_await sendToStation(body, *code);
        co_return;
    }
    const std::optional<QString> token = EventStore::currentToken();
    if (!token) co_return;
    const QString path = reportPath(*eventID, QStringLiteral("/register-print"));
    QJsonObject body;
    body.insert(QStringLiteral("count"), copies);
    co_await OfflineOutbox::report(path, AnyEncodable(body), *token);
}

QCoro::Task<void> deliverActivity(QString kind, QString method, std::optional<QString> eventID,
                                  std::optional<QString> mediaID) {
    QJsonObject body;
    body.insert(QStringLiteral("kind"), kind);
    body.insert(QStringLiteral("method"), method);
    if (mediaID) body.insert(QStringLiteral("mediaId"), *mediaID);
    if (const std::optional<QString> code = EventStore::stationCode()) {
        co_await sendToStation(body, *code);
        co_return;
    }
    // Checked after the station route, because only the device route needs the event, for its
    // path.
    if (!eventID) co_return;
    const std::optional<QString> token = EventStore::currentToken();
    if (!token) co_return;
    const QString path = reportPath(*eventID, QStringLiteral("/activity"));
    co_await OfflineOutbox::report(path, AnyEncodable(body), *token);
}

void reportPrint(int copies, const std::optional<QString>& eventID) {
    if (!eventID) return;
    // Dropping the task does not cancel it: a QCoro task starts at once and runs on by itself.
    // That is why deliverPrint takes its arguments by value, as the caller's references may be
    // gone by then.
    deliverPrint(copies, eventID);
}

void send(const QString& kind, const QString& method, const std::optional<QString>& eventID,
          const std::optional<QString>& mediaID) {
    deliverActivity(kind, method, eventID, mediaID);
}

}  // namespace ShareActivity
