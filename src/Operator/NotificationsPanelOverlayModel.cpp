/*
 * Fetches the panel's link in a coroutine and publishes link or error text in one stateChanged,
 * followed by loaded.
 */
#include "NotificationsPanelOverlayModel.h"

#include "Service/APIClient.h"
#include "Service/WebHandoff.h"

#include <QCoro/QCoroTask>

NotificationsPanelOverlayModel::NotificationsPanelOverlayModel(QObject* parent, APIClient* client)
    : QObject(parent), m_client(client ? client : &APIClient::shared()) {}

void NotificationsPanelOverlayModel::load() {
    const quint64 generation = ++m_generation;
    if (!m_errorMessage.isEmpty()) {
        m_errorMessage.clear();
        Q_EMIT stateChanged();
    }
    // The lambda captures nothing: its closure is gone after this statement, while parameters live
    // on in the coroutine's frame.
    [](QPointer<NotificationsPanelOverlayModel> self, QPointer<APIClient> client, QString path,
       quint64 generation) -> QCoro::Task<void> {
        const QString unusable = QStringLiteral("Couldn't open notifications.");
        const WebHandoff::Outcome outcome = co_await WebHandoff::open(client, path, unusable);
        if (!self || generation != self->m_generation) co_return;
        // A failed reload keeps the old link, so showsPage() stays true and showsError() false
        // despite the error text.
        if (outcome.url) self->m_url = *outcome.url;
        self->m_errorMessage = outcome.errorMessage;
        Q_EMIT self->stateChanged();
        Q_EMIT self->loaded();
    }(this, m_client, QString::fromLatin1(panelPath), generation);
}
