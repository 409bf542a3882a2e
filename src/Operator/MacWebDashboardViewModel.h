#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class APIClient;

// The state of a web dashboard section (MacWebDashboardView): the one-time
// signed-in link of `path` from the sign-in hand-off, or the sentence of its
// failure; neither while a hand-off runs (the spinner).
//
// `open()` runs when the view appears, when `path` changes, on "Try again"
// and when the page's web view reports the web session signed out. Only the
// newest hand-off writes its outcome, so an older one finishing late never
// replaces a newer link. `carriedRetries` is the sign-in retry count the
// next web view starts from: the count of the one it replaces after a
// sign-out retry, 0 after any other open.
//
// `holdsWebView` says whether the section keeps a web view: each open first
// drops the one it had (with its coordinator), then, once the token has been
// read and the request sent, a new one is made hidden behind the spinner; it
// is shown and given the link when the answer brings one, and dropped when
// the hand-off fails. So every link still gets a web view of its own, but
// the view's page is set up while the service answers. GUI thread only.
class MacWebDashboardViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(QUrl url READ url NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool showsPage READ showsPage NOTIFY stateChanged)
    Q_PROPERTY(bool showsError READ showsError NOTIFY stateChanged)
    Q_PROPERTY(int carriedRetries READ carriedRetries NOTIFY stateChanged)
    Q_PROPERTY(bool holdsWebView READ holdsWebView NOTIFY stateChanged)

public:
    // `client` null means APIClient::shared().
    explicit MacWebDashboardViewModel(QObject* parent = nullptr, APIClient* client = nullptr);

    const QString& path() const { return m_path; }
    // A changed path opens its page.
    void setPath(const QString& path);
    const QUrl& url() const { return m_url; }
    const QString& errorMessage() const { return m_errorMessage; }
    bool showsPage() const { return !m_url.isEmpty(); }
    bool showsError() const { return m_url.isEmpty() && !m_errorMessage.isEmpty(); }
    int carriedRetries() const { return m_carriedRetries; }
    bool holdsWebView() const { return m_holdsWebView; }

    // A new hand-off for `path`; the section shows the spinner until it ends.
    Q_INVOKABLE void open();
    // The web view landed on the sign-in page and asks for a new link; its
    // retry count carries over to the view the link brings.
    Q_INVOKABLE void signedOut(int signInRetries);

Q_SIGNALS:
    void pathChanged();
    void stateChanged();
    // A hand-off ended (tests wait for it).
    void opened();

private:
    void start(int retries);

    QPointer<APIClient> m_client;
    QString m_path;
    QUrl m_url;
    QString m_errorMessage;
    int m_carriedRetries = 0;
    bool m_holdsWebView = false;
    quint64 m_generation = 0;
};
