#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class NetworkPathMonitor;
class QNetworkAccessManager;
class QNetworkReply;

// The state and the download of RemoteGIFView: the GIF at `url` is fetched
// once each time the view comes on screen (`active` becomes true) and each
// time `url` changes; a new address cancels the running download.
//
// - Only http and https addresses are fetched; any other address leaves the
//   view as it is (clear, or the previous GIF).
// - While the network path is down the request waits for it (the path
//   monitor's next satisfied report) instead of failing; once sent it has
//   `Options::timeoutMs` of silence before it gives up.
// - Any answer body is kept in `data`, whatever its status or type, then
//   `loaded()` is emitted, and only then `aspectRatio` is set from the first
//   frame (width ÷ height in pixels) when the bytes hold a picture at least
//   1 pixel high; otherwise it keeps its value.
// - A failure (transport error, time-out, cancellation) changes nothing and
//   reports nothing; the previous GIF stays until a new one arrives.
//
// Lives and works on the GUI thread.
class RemoteGIFViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    // Whether the view is on screen; loads start only while it is.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QByteArray data READ data NOTIFY dataChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY dataChanged)
    // undefined until known, else width ÷ height of the first frame.
    Q_PROPERTY(QVariant aspectRatio READ aspectRatioValue NOTIFY aspectRatioChanged)
    // The space the view offers and the GIF's size inside it: that space
    // while the proportions are unknown, else the largest size of them in it.
    Q_PROPERTY(QSizeF offeredSize READ offeredSize WRITE setOfferedSize NOTIFY offeredSizeChanged)
    Q_PROPERTY(QSizeF gifSize READ gifSize NOTIFY gifSizeChanged)

public:
    struct Options {
        int timeoutMs = 120000;
    };

    explicit RemoteGIFViewModel(QObject* parent = nullptr);
    ~RemoteGIFViewModel() override;

    // For tests: the access manager and path monitor used from now on (both
    // must outlive the model; the monitor is started here when needed).
    void useNetwork(QNetworkAccessManager* network) { m_network = network; }
    void usePathMonitor(NetworkPathMonitor* monitor);
    void setOptions(Options options) { m_options = options; }

    const QUrl& url() const { return m_url; }
    void setUrl(const QUrl& url);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    const QByteArray& data() const { return m_data; }
    bool hasData() const { return m_hasData; }
    std::optional<double> aspectRatio() const { return m_aspectRatio; }
    QVariant aspectRatioValue() const { return m_aspectRatio ? QVariant(*m_aspectRatio) : QVariant(); }
    QSizeF offeredSize() const { return m_offeredSize; }
    void setOfferedSize(QSizeF size);
    QSizeF gifSize() const;

    // Whether a download is under way (waiting for the network or sent).
    bool isLoading() const;
    bool isWaitingForNetwork() const { return m_waitingForPath; }

    // Width ÷ height of the first picture the bytes hold, when it is at
    // least 1 pixel high; nothing for bytes that hold no picture.
    static std::optional<double> firstFrameAspectRatio(const QByteArray& bytes);

Q_SIGNALS:
    void urlChanged();
    void activeChanged();
    void dataChanged();
    void aspectRatioChanged();
    void offeredSizeChanged();
    void gifSizeChanged();
    // The downloaded bytes have been stored (the view's onLoaded).
    void loaded();

private:
    void restartLoad();
    void cancelLoad();
    void onPath(bool satisfied);
    void send();
    void finished(QNetworkReply* reply);
    NetworkPathMonitor* pathMonitor();
    void releaseOwnMonitor();

    Options m_options;
    QUrl m_url;
    bool m_active = true;
    QByteArray m_data;
    bool m_hasData = false;
    std::optional<double> m_aspectRatio;
    QSizeF m_offeredSize;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<NetworkPathMonitor> m_monitor;
    bool m_ownsMonitor = false;
    bool m_pathKnown = false;
    bool m_pathSatisfied = false;
    bool m_waitingForPath = false;
    QPointer<QNetworkReply> m_reply;
};
