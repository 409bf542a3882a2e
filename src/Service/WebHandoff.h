#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class APIClient;

// The sign-in hand-off of the web surfaces (the dashboard sections and the
// notifications panel): with the device token from the keychain, POST
// device/web-handoff {"next": path}, and the answer's one-time link. The web
// views never hold the token themselves.
namespace WebHandoff {

// Either the link or the sentence to show.
struct Outcome {
    std::optional<QUrl> url;
    QString errorMessage;
};

// The link is used only when it is an absolute http(s) address; any other
// answer gives `unusableLinkText`, as does a failure without a text of its
// own. No token: "Please sign in again." and nothing is sent. Never throws.
// The texts are read by reference: the caller awaits the task, so they
// outlive it.
QCoro::Task<Outcome> open(QPointer<APIClient> client, const QString& next, const QString& unusableLinkText);

// Whether a link from the service may be loaded: http or https with a host.
bool isLoadableLink(const QUrl& url);

}  // namespace WebHandoff
