#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The decisions of the dashboard's embedded web view (MacWebView.qml) and of
// the pop-ups it opens: which links stay inside, which go to the desktop,
// which open a pop-up; where downloads go; when the web session has fallen
// back to the service's sign-in page. One per web view; the view binds its
// hooks to it. GUI thread only.
//
// The service's web domain is the host of the "serviceOrigin" setting, read
// when the coordinator is made (tests set `serviceDomain`).
class MacWebViewCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString serviceDomain READ serviceDomain WRITE setServiceDomain NOTIFY changed)
    Q_PROPERTY(QUrl serviceOrigin READ serviceOrigin CONSTANT)
    // Hand-off retries asked for after landing on the sign-in page; the view a
    // retry brings starts from the count of the one it replaces.
    Q_PROPERTY(int signInRetries READ signInRetries WRITE setSignInRetries NOTIFY changed)
    Q_PROPERTY(bool loadedDashboard READ loadedDashboard NOTIFY changed)
    Q_PROPERTY(QString offlineHtml READ offlineHtml CONSTANT)

public:
    enum Decision { Allow, External, Popup, Refuse };
    Q_ENUM(Decision)

    explicit MacWebViewCoordinator(QObject* parent = nullptr);

    const QString& serviceDomain() const { return m_serviceDomain; }
    void setServiceDomain(const QString& domain);
    QUrl serviceOrigin() const;
    int signInRetries() const { return m_signInRetries; }
    void setSignInRetries(int retries);
    bool loadedDashboard() const { return m_loadedDashboard; }
    static QString offlineHtml();

    // A navigation of `url`, in the main frame or a sub-frame, or asking for
    // a new window. External: the caller cancels and hands the link to
    // `openExternally`; Popup: a pop-up browser loads it; Refuse: nothing
    // (a script address for a new window).
    Q_INVOKABLE Decision decide(const QUrl& url, bool isMainFrame, bool newWindow) const;
    // The host is the service's domain or one of its subdomains.
    bool isServiceHost(const QString& host) const;
    Q_INVOKABLE void openExternally(const QUrl& url) const;

    // A page finished loading with `currentUrl`: counts dashboard pages, and
    // on the service's sign-in page asks once for a new hand-off
    // (`signedOut`) before any dashboard page loaded, else signs the device
    // out (`signOutStarted`, then the cookies of the service's domain go from
    // both web profiles and the sign-in ends).
    Q_INVOKABLE void pageFinished(const QUrl& currentUrl);

    // Downloads: the download request the web profile offers (a
    // QWebEngineDownloadRequest) is saved to the Downloads folder under a
    // free name, revealed in the file manager when done; a failed one's
    // partial file is deleted and `downloadFailed` gives the alert's texts.
    Q_INVOKABLE void beginDownload(QObject* download);
    // The file name kept from a suggested one: its last path component;
    // "download" for "", ".", ".." or a name holding NUL.
    static QString safeFileName(const QString& suggested);
    // The first free path in `folder` for `suggested`: the name itself, then
    // "base (n).ext" for n = 1, 2, …; a name in `taken` (running downloads)
    // counts as used as a file on disk does.
    static QString uniqueDestination(const QString& folder, const QString& suggested, const QSet<QString>& taken = {});
    // The Downloads folder, or the temporary folder without one.
    static QString downloadsFolder();

Q_SIGNALS:
    void changed();
    void signedOut();
    void signOutStarted();
    void downloadFinished(const QString& path);
    void downloadFailed(const QString& message, const QString& reason);

private:
    void signOut();

    QString m_serviceDomain;
    int m_signInRetries = 0;
    bool m_loadedDashboard = false;
    QHash<quint32, QString> m_downloadFiles;
};
