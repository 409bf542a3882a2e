#include "MacWebDashboardViewModel.h"

#include "Service/APIClient.h"
#include "Service/WebHandoff.h"

#include <QCoro/QCoroTask>

MacWebDashboardViewModel::MacWebDashboardViewModel(QObject* parent, APIClient* client)
    : QObject(parent), m_client(client ? client : &APIClient::shared()) {}

void MacWebDashboardViewModel::setPath(const QString& path) {
    if (path == m_path) return;
    m_path = path;
    Q_EMIT pathChanged();
    open();
}

void MacWebDashboardViewModel::open() { start(0); }

void MacWebDashboardViewModel::signedOut(int signInRetries) { start(signInRetries); }

void MacWebDashboardViewModel::start(int retries) {
    const quint64 generation = ++m_generation;
    m_url.clear();
    m_errorMessage.clear();
    m_carriedRetries = retries;
    m_holdsWebView = false;
    Q_EMIT stateChanged();
    [](QPointer<MacWebDashboardViewModel> self, QPointer<APIClient> client, QString path,
       quint64 generation) -> QCoro::Task<void> {
        const QString unusable = QStringLiteral("Couldn't open the dashboard.");
        const WebHandoff::Outcome outcome = co_await WebHandoff::open(client, path, unusable);
        if (!self || generation != self->m_generation) co_return;
        self->m_url = outcome.url.value_or(QUrl());
        self->m_errorMessage = outcome.errorMessage;
        self->m_holdsWebView = outcome.url.has_value();
        Q_EMIT self->stateChanged();
        Q_EMIT self->opened();
    }(this, m_client, m_path, generation);
    // The token was read and the request is on its way: the next web view is
    // made now, behind the spinner, so that its page and renderer are set up
    // while the service answers rather than after.
    if (generation == m_generation && !m_holdsWebView && m_errorMessage.isEmpty()) {
        m_holdsWebView = true;
        Q_EMIT stateChanged();
    }
}
