#pragma once

#include <QString>

#include <optional>

namespace QCoro {
template <typename T> class Task;
}

// Fire-and-forget reports of what guests did with their captures: printed
// copies and digital shares. On a signed-in device they go through the
// outbox (kept while the service is out of reach); on a sharing station they
// go to the station's own endpoint with the station code and are lost when
// they fail. Callers never wait and never learn the outcome.
namespace ShareActivity {

void reportPrint(int copies, const std::optional<QString>& eventID);
void send(const QString& kind, const QString& method, const std::optional<QString>& eventID,
          const std::optional<QString>& mediaID);

// The reports' work, for callers that need to know when it is done (tests).
QCoro::Task<void> deliverPrint(int copies, std::optional<QString> eventID);
QCoro::Task<void> deliverActivity(QString kind, QString method, std::optional<QString> eventID,
                                  std::optional<QString> mediaID);

}  // namespace ShareActivity
