#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class APIClient;

// The state of the notifications panel (NotificationsPanelOverlay): the
// signed-in link of "/notifications-panel" from the sign-in hand-off, the
// sentence of its failure, or neither while it runs (the spinner). `load()`
// runs when the panel appears and on "Try again"; the link already shown
// stays while a new load runs. Only the newest load writes its outcome.
// GUI thread only.
class NotificationsPanelOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool showsPage READ showsPage NOTIFY stateChanged)
    Q_PROPERTY(bool showsError READ showsError NOTIFY stateChanged)

public:
    static constexpr const char* panelPath = "/notifications-panel";

    // `client` null means APIClient::shared().
    explicit NotificationsPanelOverlayModel(QObject* parent = nullptr, APIClient* client = nullptr);

    const QUrl& url() const { return m_url; }
    const QString& errorMessage() const { return m_errorMessage; }
    bool showsPage() const { return !m_url.isEmpty(); }
    bool showsError() const { return m_url.isEmpty() && !m_errorMessage.isEmpty(); }

    Q_INVOKABLE void load();

Q_SIGNALS:
    void stateChanged();
    // A load ended (tests wait for it).
    void loaded();

private:
    QPointer<APIClient> m_client;
    QUrl m_url;
    QString m_errorMessage;
    quint64 m_generation = 0;
};
