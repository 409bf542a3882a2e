/*
 * Searches for the link to a guest's capture and turns it into a QR image for the view. appear()
 * starts two independent things: the opening delay and the search. The search runs in passes, and
 * each pass that finds no final link books the next one on a single timer. The image needs both a
 * link and the end of the delay, in either order, so setResolvedURL() and finishOpening() each
 * announce it. endSearch() is the common way out for a found service link, disappear() and
 * destruction.
 */
#include "QRCodeFullScreenViewModel.h"

#include "Core/DebugLog.h"
#include "Core/WebURL.h"
#include "Media/QRCodeGenerator.h"
#include "Platform/InternetPathCheck.h"
#include "Platform/WiFiJoinService.h"
#include "Service/UploadQueue.h"

#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <algorithm>

QRCodeFullScreenViewModel::QRCodeFullScreenViewModel(QObject* parent)
    : QRCodeFullScreenViewModel(std::nullopt, std::nullopt, QString(), Dependencies(), parent) {}

QRCodeFullScreenViewModel::QRCodeFullScreenViewModel(std::optional<QUuid> localMediaID,
                                                     std::optional<Payload> localFallbackPayload,
                                                     const QString& mediaWord, Dependencies dependencies,
                                                     QObject* parent)
    : QObject(parent),
      m_localMediaID(localMediaID),
      m_localFallbackPayload(std::move(localFallbackPayload)),
      m_mediaWord(mediaWord),
      m_dependencies(std::move(dependencies)),
      m_openingTimer(new QTimer(this)),
      m_passTimer(new QTimer(this)) {
    m_openingTimer->setSingleShot(true);
    connect(m_openingTimer, &QTimer::timeout, this, &QRCodeFullScreenViewModel::finishOpening);
    m_passTimer->setSingleShot(true);
    // The pass to run is looked up when the timer fires, so one connection serves both roads.
    // endSearch() sets the pointer to null, hence the test.
    connect(m_passTimer, &QTimer::timeout, this, [this] {
        if (m_nextPass) (this->*m_nextPass)();
    });
}

QRCodeFullScreenViewModel::~QRCodeFullScreenViewModel() { endSearch(); }

QCoro::Task<bool> QRCodeFullScreenViewModel::hasInternetPath() {
    return InternetPathCheck::hasInternetPath(QStringLiteral("qr.path"));
}

void QRCodeFullScreenViewModel::setMediaWord(const QString& word) {
    m_mediaWord = word;
    emit mediaWordChanged();
}

QString QRCodeFullScreenViewModel::padQRTitle() const {
    // Only the exact word "photo" becomes a plural; any other word is appended as it stands, so
    // "video" gives "Scan to get your video".
    if (m_mediaWord == QLatin1String("photo")) return tr("Scan to get your photos");
    return tr("Scan to get your ") + m_mediaWord;
}

QString QRCodeFullScreenViewModel::padQRHint() const {
    if (m_mediaWord == QLatin1String("photo"))
        return tr("Point your phone camera at the code and your photos open right away.");
    return tr("Point your phone camera at the code and your ") + m_mediaWord + tr(" opens right away.");
}

std::optional<QImage> QRCodeFullScreenViewModel::qrImage() const {
    // The image is generated anew on each read, and showsQRCode() reads it too.
    if (!m_hasFinishedOpening || !m_resolvedURL) return std::nullopt;
    return QRCodeGenerator::image(m_resolvedURL->toString(QUrl::FullyEncoded), qrPixelSize);
}

void QRCodeFullScreenViewModel::setViewSize(QSizeF size) {
    m_viewSize = size;
    emit viewSizeChanged();
}

double QRCodeFullScreenViewModel::cardSide(QSizeF size) {
    // A 1024 × 768 view gives min(548, 360) = 360, and an 800 × 500 view gives 280. A square
    // counts as portrait. The default view size of -1 × -1 would give -201, which the next line
    // lifts to 0.
    const double side = isLandscape(size) ? std::min(size.height() - 220, 360.0) : std::min(size.width() - 200, 460.0);
    return std::max(side, 0.0);
}

void QRCodeFullScreenViewModel::appear() {
    // m_appeared is not reset by disappear(), so a view that comes back does not search again.
    if (m_appeared) return;
    m_appeared = true;
    m_openingTimer->start(m_dependencies.timing.openingDelay);

    WiFiJoinService::shared().start();
    // Set before the coroutine starts, because a check that completes at once would otherwise find
    // no search running and stop.
    m_searching = true;
    m_searchClock.start();
    checkPathThenSearch();
}

void QRCodeFullScreenViewModel::disappear() {
    // A cut-short opening delay counts as over.
    if (m_openingTimer->isActive()) {
        // Stopped first, so that finishOpening() does not run a second time from the timer.
        m_openingTimer->stop();
        finishOpening();
    }
    endSearch();
}

QCoro::Task<void> QRCodeFullScreenViewModel::checkPathThenSearch() {
    QPointer<QRCodeFullScreenViewModel> self(this);
    // A copy kept in the coroutine frame, so the callable outlives the await even if the view
    // model and its dependencies are gone.
    const PathCheck check = m_dependencies.pathCheck ? m_dependencies.pathCheck : PathCheck(&hasInternetPath);
    const bool online = co_await check();
    // The view model may have been destroyed during the await, or disappear() may have ended the
    // search; self must be tested before it is used.
    if (!self || !self->m_searching) co_return;
    self->takeRoad(online);
}

void QRCodeFullScreenViewModel::takeRoad(bool online) {
    // Without a payload there is nothing to serve, so an offline device also polls the upload
    // queue.
    if (!online && m_localFallbackPayload) {
        localServer().serve(*m_localFallbackPayload);
        offlinePass();
    } else {
        onlinePass();
    }
}

void QRCodeFullScreenViewModel::offlinePass() {
    if (!m_searching) return;
    if (const std::optional<QUrl> local = localServer().currentURL()) {
        // The link is set before endSearch(), which logs only when there is one.
        setResolvedURL(*local);
        endSearch();
        return;
    }
    schedule(&QRCodeFullScreenViewModel::offlinePass, m_dependencies.timing.offlinePoll);
}

void QRCodeFullScreenViewModel::onlinePass() {
    if (!m_searching) return;
    if (m_localMediaID) {
        // A share link that does not read as a URL is not replaced by the media address.
        std::optional<QString> text = uploadQueue().shareURL(*m_localMediaID);
        if (!text) text = uploadQueue().serverMediaURL(*m_localMediaID);
        if (text) {
            if (const std::optional<QUrl> service = webURL(*text)) {
                // This also overwrites a local link already shown, and the signals make the view
                // draw the new code.
                setResolvedURL(*service);
                endSearch();
                return;
            }
        }
    }
    // m_waited adds up the planned intervals, not clock time: the first pass sees 0 and the 13th
    // sees 12 × 500 = 6000. m_localInUse keeps the payload from being served again in later
    // passes.
    if (!m_localInUse && m_waited >= m_dependencies.timing.localFallbackAfter && m_localFallbackPayload) {
        localServer().serve(*m_localFallbackPayload);
        m_localInUse = true;
    }
    // The server may have no link yet right after serve(), so each pass asks until one comes. The
    // search goes on either way, waiting for the service link.
    if (m_localInUse && !m_resolvedURL) {
        // A local link, once set, is not refreshed.
        if (const std::optional<QUrl> local = localServer().currentURL()) setResolvedURL(*local);
    }
    m_waited += m_dependencies.timing.onlinePoll;
    schedule(&QRCodeFullScreenViewModel::onlinePass, m_dependencies.timing.onlinePoll);
}

void QRCodeFullScreenViewModel::schedule(void (QRCodeFullScreenViewModel::*pass)(), std::chrono::milliseconds wait) {
    m_nextPass = pass;
    // Starting a running timer restarts it, so at most one pass is pending.
    m_passTimer->start(wait);
}

void QRCodeFullScreenViewModel::setResolvedURL(const QUrl& url) {
    m_resolvedURL = url;
    emit resolvedURLChanged();
    emit qrImageChanged();
}

void QRCodeFullScreenViewModel::finishOpening() {
    m_hasFinishedOpening = true;
    emit hasFinishedOpeningChanged();
    emit qrImageChanged();
}

void QRCodeFullScreenViewModel::endSearch() {
    // Makes repeated calls harmless: destruction after disappear() does not log again.
    if (!m_searching) return;
    m_searching = false;
    m_passTimer->stop();
    m_nextPass = nullptr;
    if (!m_resolvedURL) return;
    const QString host = m_resolvedURL->host().isEmpty() ? QStringLiteral("?") : m_resolvedURL->host();
    DebugLog::log(QStringLiteral("DEBUG: QR link ready after %1 ms — %2").arg(m_searchClock.elapsed()).arg(host));
}

UploadQueue& QRCodeFullScreenViewModel::uploadQueue() const {
    // An injected queue is used but not owned; it must outlive this view model.
    return m_dependencies.uploadQueue ? *m_dependencies.uploadQueue : UploadQueue::shared();
}

LocalMediaServer& QRCodeFullScreenViewModel::localServer() const {
    return m_dependencies.localServer ? *m_dependencies.localServer : LocalMediaServer::shared();
}
