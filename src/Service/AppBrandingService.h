#pragma once

#include "Core/Published.h"
#include "Model/AppBranding.h"

#include <QObject>
#include <QPointer>
#include <QCoro/QCoroTask>

#include <optional>

class QNetworkAccessManager;

// Fetches the sign-in screen's branding from the service (GET "app-branding"
// under the API base, without a token) and publishes the latest copy. Every
// failure is silent and keeps the branding already held.
class AppBrandingService : public QObject {
    Q_OBJECT
    VQ_PUBLISHED(std::optional<AppBranding>, branding, setBranding)
public:
    // `network` empty means a network access manager of the service's own.
    explicit AppBrandingService(QNetworkAccessManager* network = nullptr, QObject* parent = nullptr);
    ~AppBrandingService() override;

    static AppBrandingService& shared();

    // Starts a fetch and returns at once; every call fetches again.
    Q_INVOKABLE void loadIfNeeded();

    // The fetch itself, for callers that wait for it.
    QCoro::Task<> load();

private:
    QPointer<QNetworkAccessManager> m_network;
};
