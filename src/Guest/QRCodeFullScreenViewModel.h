#pragma once

#include "Guest/LocalMediaServer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class QTimer;
class UploadQueue;

namespace QCoro {
template <typename T> class Task;
}

struct QRCodeFullScreenTiming {
    // No code is drawn before this, even when the link is known at once.
    std::chrono::milliseconds openingDelay{520};
    // How often the offline road asks the local server for its link.
    std::chrono::milliseconds offlinePoll{300};
    // How often the online road asks the upload queue for the service link.
    std::chrono::milliseconds onlinePoll{500};
    // On the online road, the local server starts once this much has been
    // waited (with the default polls, in the 13th pass).
    std::chrono::milliseconds localFallbackAfter{6000};
};

// What the full-screen QR code's link search works with (tests replace them).
struct QRCodeFullScreenDependencies {
    using PathCheck = std::function<QCoro::Task<bool>()>;
    UploadQueue* uploadQueue = nullptr;        // null: UploadQueue::shared()
    LocalMediaServer* localServer = nullptr;   // null: LocalMediaServer::shared()
    PathCheck pathCheck;                       // empty: hasInternetPath()
    QRCodeFullScreenTiming timing;
};

// The full-screen QR code of the share screen: finds the link that opens the
// guest's capture on a phone and says what the screen shows.
//
// The link search starts when the view comes on screen (appear()):
//   - offline road, when the one-shot path check finds no network and there
//     is a payload: the payload is served by the local media server and its
//     link is asked for every offlinePoll until it comes; the upload queue is
//     not consulted, and the road is not revisited;
//   - online road otherwise: every onlinePoll the upload queue is asked for
//     the capture's share link, else its media address; a text that reads as
//     an http(s) URL ends the search. After localFallbackAfter the payload (if
//     any) is served locally and the local link is shown meanwhile; the
//     service link replaces it when it arrives.
// When the search ends with a link, one line goes to the debug log: "DEBUG:
// QR link ready after <ms> ms — <host>". disappear() (or destruction) ends
// the search; the local server keeps serving what it was given.
//
// Everything runs on the GUI thread. The upload queue, the local server, the
// path check and the timing are injectable; by default the shared ones and
// hasInternetPath().
class QRCodeFullScreenViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mediaWord READ mediaWord WRITE setMediaWord NOTIFY mediaWordChanged)
    Q_PROPERTY(QString padQRTitle READ padQRTitle NOTIFY mediaWordChanged)
    Q_PROPERTY(QString padQRHint READ padQRHint NOTIFY mediaWordChanged)
    Q_PROPERTY(QString waitingText READ waitingText CONSTANT)
    Q_PROPERTY(QString doneLabel READ doneLabel CONSTANT)
    Q_PROPERTY(QUrl resolvedURL READ resolvedURLValue NOTIFY resolvedURLChanged)
    Q_PROPERTY(bool hasFinishedOpening READ hasFinishedOpening NOTIFY hasFinishedOpeningChanged)
    Q_PROPERTY(bool showsQRCode READ showsQRCode NOTIFY qrImageChanged)
    // A variant holding the QImage (QML has no type of its own for one).
    Q_PROPERTY(QVariant qrImage READ qrImageVariant NOTIFY qrImageChanged)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY viewSizeChanged)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY viewSizeChanged)
    Q_PROPERTY(double cardSide READ cardSide NOTIFY viewSizeChanged)
    Q_PROPERTY(double headSize READ headSize NOTIFY viewSizeChanged)
    Q_PROPERTY(double pillWidth READ pillWidth NOTIFY viewSizeChanged)
public:
    using Timing = QRCodeFullScreenTiming;
    using Payload = LocalMediaServer::MediaPayload;
    using PathCheck = QRCodeFullScreenDependencies::PathCheck;

    using Dependencies = QRCodeFullScreenDependencies;

    static constexpr double qrPixelSize = 640;

    explicit QRCodeFullScreenViewModel(QObject* parent = nullptr);
    QRCodeFullScreenViewModel(std::optional<QUuid> localMediaID, std::optional<Payload> localFallbackPayload,
                              const QString& mediaWord, Dependencies dependencies = Dependencies(),
                              QObject* parent = nullptr);
    ~QRCodeFullScreenViewModel() override;

    // A one-shot look at the network: a fresh path monitor's first report, on
    // a serial queue labelled "qr.path".
    static QCoro::Task<bool> hasInternetPath();

    void setLocalMediaID(std::optional<QUuid> id) { m_localMediaID = id; }
    void setLocalFallbackPayload(std::optional<Payload> payload) { m_localFallbackPayload = std::move(payload); }
    const QString& mediaWord() const { return m_mediaWord; }
    void setMediaWord(const QString& word);

    // "Scan to get your photos" for "photo", else "Scan to get your <word>".
    QString padQRTitle() const;
    QString padQRHint() const;
    QString waitingText() const { return tr("Preparing your photo link…"); }
    QString doneLabel() const { return tr("Done"); }

    const std::optional<QUrl>& resolvedURL() const { return m_resolvedURL; }
    QUrl resolvedURLValue() const { return m_resolvedURL.value_or(QUrl()); }
    bool hasFinishedOpening() const { return m_hasFinishedOpening; }
    // The code of resolvedURL at 640 pixels, once the opening delay is over.
    std::optional<QImage> qrImage() const;
    QImage qrImageValue() const { return qrImage().value_or(QImage()); }
    QVariant qrImageVariant() const { return qrImageValue(); }
    bool showsQRCode() const { return qrImage().has_value(); }
    // Whether the search is still looking (tests).
    bool isSearching() const { return m_searching; }

    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size);
    bool isLandscape() const { return isLandscape(m_viewSize); }
    double cardSide() const { return cardSide(m_viewSize); }
    // PadHead's title size: 40 beside the card, 50 above it.
    double headSize() const { return isLandscape() ? 40 : 50; }
    double pillWidth() const { return isLandscape() ? 300 : 340; }
    static bool isLandscape(QSizeF size) { return size.width() > size.height(); }
    // Landscape: the smaller of the height minus 220 and 360; portrait: of the
    // width minus 200 and 460; never below 0.
    static double cardSide(QSizeF size);

    // The view came on screen: the opening delay and the link search start
    // (once; later calls do nothing).
    Q_INVOKABLE void appear();
    // The view went away: the search ends.
    Q_INVOKABLE void disappear();

signals:
    void mediaWordChanged();
    void resolvedURLChanged();
    void hasFinishedOpeningChanged();
    void qrImageChanged();
    void viewSizeChanged();
    // "Done" and the back button: the caller closes the screen.
    void done();

private:
    QCoro::Task<void> checkPathThenSearch();
    void takeRoad(bool online);
    void offlinePass();
    void onlinePass();
    void schedule(void (QRCodeFullScreenViewModel::*pass)(), std::chrono::milliseconds wait);
    void setResolvedURL(const QUrl& url);
    void finishOpening();
    void endSearch();
    UploadQueue& uploadQueue() const;
    LocalMediaServer& localServer() const;

    std::optional<QUuid> m_localMediaID;
    std::optional<Payload> m_localFallbackPayload;
    QString m_mediaWord;
    Dependencies m_dependencies;

    std::optional<QUrl> m_resolvedURL;
    bool m_hasFinishedOpening = false;
    QSizeF m_viewSize;

    bool m_appeared = false;
    bool m_searching = false;
    QElapsedTimer m_searchClock;
    QTimer* m_openingTimer;
    QTimer* m_passTimer;
    void (QRCodeFullScreenViewModel::*m_nextPass)() = nullptr;
    std::chrono::milliseconds m_waited{0};
    bool m_localInUse = false;
};
