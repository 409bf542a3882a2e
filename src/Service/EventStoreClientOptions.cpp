// The clients an event's gallery e-mail can go to.

#include "EventStore.h"

#include "Model/ClientOptions.h"

QCoro::Task<ClientOptions> EventStore::fetchClientOptions(QString serverID) {
    const QString token = requireToken();
    co_return co_await m_client->request<ClientOptions>(eventPath(serverID, QStringLiteral("/client-options")),
                                                        QStringLiteral("GET"), std::nullopt, std::nullopt, token);
}
