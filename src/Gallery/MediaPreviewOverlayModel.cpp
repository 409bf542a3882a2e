/*
 * Runs the preview of one media item: it picks what the card shows, sizes it, offers the actions
 * that fit, and carries out printing, sharing, QR links and deliveries. Print, share and QR each
 * set m_workingAction, start a coroutine and clear the field when that ends, with results and
 * errors reaching the view through signals. The coroutines hold the model by QPointer, because it
 * can be destroyed while they wait. File reads and decoding started here run on the global thread
 * pool.
 */
#include "MediaPreviewOverlayModel.h"

#include "Core/UuidText.h"
#include "Guest/DeliveryEntryViewModel.h"
#include "Guest/LocalMediaServer.h"
#include "Media/RemoteImageCache.h"
#include "Model/BoothMedia.h"
#include "Model/BoothSettings.h"
#include "Platform/DeviceHandoff.h"
#include "Platform/InternetPathCheck.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/GuestDelivery.h"
#include "Service/NetworkStatus.h"
#include "Service/ShareActivity.h"
#include "Service/UploadQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

namespace {

// runQR() pauses after each look that finds no link, so it gives up after about 20 times
// localLinkPause; a pause of 250 ms, for instance, would make that 5 seconds.
constexpr int galleryLocalLinkTries = 20;

// Reads and decodes a local picture file on a worker; nothing when it
// cannot be read or decoded. `readable` says whether the bytes were read.
struct GalleryFileRead {
    bool readable = false;
    std::optional<QImage> image;
};

// Uses only its argument and locals, so it can run on a pool thread while the model changes or is
// destroyed.
GalleryFileRead readGalleryPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    QImage image = QImage::fromData(bytes);
    return {true, image.isNull() ? std::nullopt : std::optional<QImage>(std::move(image))};
}

std::optional<QImage> decodeGalleryPicture(const QByteArray& bytes) {
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) return std::nullopt;
    return image;
}

// A free coroutine with by-value parameters: they live in its own frame and stay valid after the
// calling lambda has returned. If the overlay has already gone, the caller gets the not-sent text.
QCoro::Task<std::optional<QString>> galleryDeliveryThrough(QPointer<MediaPreviewOverlayModel> self, QString method,
                                                           QString recipient) {
    if (!self) co_return GuestDelivery::notSentText();
    auto call = self->sendDelivery(std::move(method), std::move(recipient));
    co_return co_await std::move(call);
}

}  // namespace

MediaPreviewOverlayModel::MediaPreviewOverlayModel(QObject* parent)
    : MediaPreviewOverlayModel(EventMedia(), nullptr, std::nullopt, Dependencies(), parent) {}

MediaPreviewOverlayModel::MediaPreviewOverlayModel(EventMedia item, BoothSettings* settings,
                                                   std::optional<QString> stationCode, Dependencies dependencies,
                                                   QObject* parent)
    : QObject(parent),
      m_item(std::move(item)),
      m_settings(settings),
      m_stationCode(std::move(stationCode)),
      m_dependencies(std::move(dependencies)),
      m_actions(new ShareTileListModel(this)) {
    // The offered actions depend on connectivity and on the item, so a change of either rebuilds
    // the list; the direct call below fills it the first time, before any signal has come.
    connect(&networkStatus(), &NetworkStatus::isOnlineChanged, this, &MediaPreviewOverlayModel::refreshActions);
    connect(this, &MediaPreviewOverlayModel::itemChanged, this, &MediaPreviewOverlayModel::refreshActions);
    refreshActions();
}

MediaPreviewOverlayModel::~MediaPreviewOverlayModel() = default;

// An injected object wins over the shared instance, here and in the next two accessors. The
// references carry no ownership, so an injected object must outlive its use.
UploadQueue& MediaPreviewOverlayModel::uploadQueue() const {
    return m_dependencies.uploadQueue ? *m_dependencies.uploadQueue : UploadQueue::shared();
}

LocalMediaServer& MediaPreviewOverlayModel::localServer() const {
    return m_dependencies.localServer ? *m_dependencies.localServer : LocalMediaServer::shared();
}

NetworkStatus& MediaPreviewOverlayModel::networkStatus() const {
    return m_dependencies.networkStatus ? *m_dependencies.networkStatus : NetworkStatus::shared();
}

void MediaPreviewOverlayModel::setItem(const EventMedia& item) {
    m_item = item;
    // The old picture and the request mark are dropped before the signals, so a handler sees no
    // picture of the previous item and can already call loadPadImage() for the new one.
    m_padImage.reset();
    m_padImageRequested = false;
    Q_EMIT itemChanged();
    Q_EMIT cardChanged();
    Q_EMIT layoutChanged();
}

QVariantMap MediaPreviewOverlayModel::itemJson() const {
    // Holds five fields at most. localFileURL and templateID are not among them, so code that
    // needs those has to pass the item through setItem().
    QVariantMap json{{QStringLiteral("id"), m_item.id}, {QStringLiteral("mediaType"), m_item.mediaType},
                     {QStringLiteral("url"), m_item.url}};
    if (m_item.previewUrl) json.insert(QStringLiteral("previewUrl"), *m_item.previewUrl);
    if (m_item.animatedPreviewUrl) json.insert(QStringLiteral("animatedPreviewUrl"), *m_item.animatedPreviewUrl);
    return json;
}

void MediaPreviewOverlayModel::setItemJson(const QVariantMap& json) {
    try {
        // A map that fromJson() rejects with an exception leaves the overlay with an empty item;
        // the previous one is not kept.
        setItem(EventMedia::fromJson(QJsonObject::fromVariantMap(json)));
    } catch (const std::exception&) {
        setItem(EventMedia());
    }
}

void MediaPreviewOverlayModel::setSettings(BoothSettings* settings) {
    m_settings = settings;
    Q_EMIT settingsChanged();
}

void MediaPreviewOverlayModel::setStationCodeText(const QString& code) {
    // An empty code becomes nullopt rather than an empty string, because runQR() uses any station
    // code that is present as its token and then skips the device token.
    m_stationCode = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    Q_EMIT settingsChanged();
}

QUrl MediaPreviewOverlayModel::playbackURL() const {
    return m_item.loadableURL(m_item.playbackUrl()).value_or(QUrl());
}

QString MediaPreviewOverlayModel::cardKind() const {
    // A video or GIF without a loadable playback address falls through, and since loadPadImage()
    // starts nothing for these types, it normally ends at the spinner.
    if (m_item.isVideo() && !playbackURL().isEmpty()) return QStringLiteral("video");
    if (m_item.isGif() && !playbackURL().isEmpty()) return QStringLiteral("gif");
    if (m_padImage) return QStringLiteral("image");
    return QStringLiteral("spinner");
}

QList<ShareTileListModel::Tile> MediaPreviewOverlayModel::padActions() const {
    QList<ShareTileListModel::Tile> actions;
    // An offline video on a platform without handoff gets no buttons at all, while an online photo
    // there gets print, qr, email and sms.
    if (!m_item.isGif() && !m_item.isVideo()) actions.append({QStringLiteral("print"), QStringLiteral("printer"), tr("Print")});
    // Offered only where the platform can hand a picture to a nearby device.
    if (DeviceHandoff::isAvailable()) actions.append({QStringLiteral("share"), QStringLiteral("share"), tr("Share")});
    if (networkStatus().isOnline()) {
        actions.append({QStringLiteral("qr"), QStringLiteral("qr"), tr("QR code")});
        actions.append({QStringLiteral("email"), QStringLiteral("mail"), tr("Email")});
        actions.append({QStringLiteral("sms"), QStringLiteral("message"), tr("Text")});
    }
    return actions;
}

void MediaPreviewOverlayModel::refreshActions() { m_actions->setTiles(padActions()); }

void MediaPreviewOverlayModel::activateAction(const QString& key) {
    if (m_workingAction) return;   // every button is disabled while an action runs
    // Print, email and text only raise a flag here, and their work begins later through
    // printItem() or an entry wired by attachDelivery(); share and QR start at once.
    if (key == QLatin1String("print")) setIsShowingPrintCopies(true);
    else if (key == QLatin1String("share")) shareItemNow();
    else if (key == QLatin1String("qr")) showQR();
    else if (key == QLatin1String("email")) setIsShowingEmailEntry(true);
    else if (key == QLatin1String("sms")) setIsShowingTextEntry(true);
}

QString MediaPreviewOverlayModel::workingActionName() const {
    if (!m_workingAction) return {};
    switch (*m_workingAction) {
    case GalleryAction::print: return QStringLiteral("print");
    case GalleryAction::share: return QStringLiteral("share");
    case GalleryAction::qr: return QStringLiteral("qr");
    }
    return {};
}

void MediaPreviewOverlayModel::setWorkingAction(std::optional<GalleryAction> action) {
    m_workingAction = action;
    Q_EMIT workingActionChanged();
}

void MediaPreviewOverlayModel::setActionError(std::optional<QString> error) {
    m_actionError = std::move(error);
    Q_EMIT actionErrorChanged();
}

// runQR() passes true for a link from the local media server and false for the web short link.
void MediaPreviewOverlayModel::setQR(std::optional<QUrl> url, bool local) {
    m_qrURL = std::move(url);
    m_qrIsLocal = local;
    Q_EMIT qrChanged();
}

void MediaPreviewOverlayModel::closeQR() {
    m_qrURL.reset();
    Q_EMIT qrChanged();
}

void MediaPreviewOverlayModel::setIsShowingEmailEntry(bool on) {
    m_isShowingEmailEntry = on;
    Q_EMIT flagsChanged();
}

void MediaPreviewOverlayModel::setIsShowingTextEntry(bool on) {
    m_isShowingTextEntry = on;
    Q_EMIT flagsChanged();
}

void MediaPreviewOverlayModel::setIsShowingPrintCopies(bool on) {
    m_isShowingPrintCopies = on;
    Q_EMIT flagsChanged();
}

void MediaPreviewOverlayModel::setViewSize(QSizeF size) {
    // An unchanged size is dropped, so repeated reports from the view cause no new layout.
    if (m_viewSize == size) return;
    m_viewSize = size;
    Q_EMIT layoutChanged();
}

QSizeF MediaPreviewOverlayModel::cardBox() const {
    const double w = m_viewSize.width();
    const double h = m_viewSize.height();
    // Landscape takes 724 off the width in all and 80% of the height: 1366 x 1024 gives 642 x
    // 819.2. Portrait takes 356 off the height but keeps at least 200: 768 x 1024 gives 691.2 x
    // 668, while a height of 500 would leave 144 and so gives 200.
    if (isLandscape()) return {w - 504 - 100 - 120, 0.8 * h};
    return {0.9 * w, std::max(h - 110 - 60 - 56 - 130, 200.0)};
}

QSizeF MediaPreviewOverlayModel::cardSize(QSizeF box, double aspect) {
    if (box.height() >= box.width() / aspect) return {box.width(), box.width() / aspect};
    return {aspect * box.height(), box.height()};
}

QSizeF MediaPreviewOverlayModel::cardSize() const {
    // A 3:4 shape stands in while there is no picture. The cast below keeps the division from
    // truncating: 1200 / 1600 has to give 0.75, not 0.
    double aspect = 0.75;
    if (m_padImage && m_padImage->height() > 0) aspect = double(m_padImage->width()) / m_padImage->height();
    return cardSize(cardBox(), aspect);
}

void MediaPreviewOverlayModel::loadPadImage() {
    if (m_padImageRequested || m_item.isVideo() || m_item.isGif()) return;
    // Set before the load starts and reset by setItem(), so repeated calls start one load per
    // item, and a failed load is not repeated for the same item.
    m_padImageRequested = true;
    runPadImageLoad();
}

QCoro::Task<void> MediaPreviewOverlayModel::runPadImageLoad() {
    QPointer<MediaPreviewOverlayModel> self(this);
    const QString detail = m_item.detailImageUrl();
    const std::optional<QUrl> url = m_item.loadableURL(detail);
    if (url && url->isLocalFile()) {
        // The path is copied into the lambda, because the worker may still be running when the
        // model has gone.
        auto read = [path = url->toLocalFile()] { return readGalleryPicture(path); };
        QFuture<GalleryFileRead> reading = QtConcurrent::run(QThreadPool::globalInstance(), std::move(read));
        const GalleryFileRead result = co_await std::move(reading);
        if (!self) co_return;
        // A file that was read ends the load here even if it did not decode, which leaves
        // m_padImage empty; an unreadable one leaves at the local file check below.
        if (result.readable) {
            self->m_padImage = result.image;
            Q_EMIT self->cardChanged();
            Q_EMIT self->layoutChanged();
            co_return;
        }
    }
    // Only http(s) goes to the cache; anything else leaves the spinner.
    if (!url || url->isLocalFile()) co_return;
    auto loading = RemoteImageCache::shared().image(url->toString());
    std::optional<QImage> image = co_await std::move(loading);
    if (!self) co_return;
    self->m_padImage = std::move(image);
    Q_EMIT self->cardChanged();
    Q_EMIT self->layoutChanged();
}

// Loads the item's main picture for printing and sharing, with nullopt for a failure. Members are
// read only before the first co_await, so the model may be destroyed during the wait; the callers
// test their own QPointer afterwards.
QCoro::Task<std::optional<QImage>> MediaPreviewOverlayModel::fetchImage() {
    const std::optional<QUrl> url = m_item.loadableURL(m_item.url);
    if (!url) co_return std::nullopt;
    if (url->isLocalFile()) {
        auto read = [path = url->toLocalFile()] { return readGalleryPicture(path).image; };
        QFuture<std::optional<QImage>> reading = QtConcurrent::run(QThreadPool::globalInstance(), std::move(read));
        co_return co_await std::move(reading);
    }
    QNetworkAccessManager& network = m_dependencies.network ? *m_dependencies.network : APIClient::shared().session();
    QNetworkRequest request(*url);
    request.setTransferTimeout(int(m_dependencies.fetchTimeout.count()));
    // The reply returned by get() belongs to the caller, and the unique_ptr deletes it on every
    // way out of the coroutine.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    co_await qCoro(reply.get()).waitForFinished();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A missing status reads as 0 and is refused like anything outside 200 to 299. A 204 would
    // pass, but its empty body then fails to decode.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299 || !reply->isOpen()) co_return std::nullopt;
    const QByteArray bytes = reply->readAll();
    auto decode = [bytes] { return decodeGalleryPicture(bytes); };
    QFuture<std::optional<QImage>> decoding = QtConcurrent::run(QThreadPool::globalInstance(), std::move(decode));
    co_return co_await std::move(decoding);
}

std::optional<QUrl> MediaPreviewOverlayModel::localFile() const {
    // The item's own address counts only while its file still exists; otherwise the pending
    // uploads folder is searched, where files are named by the queue entry's id and extension.
    if (m_item.localFileURL && m_item.localFileURL->isLocalFile() && QFileInfo::exists(m_item.localFileURL->toLocalFile()))
        return m_item.localFileURL;
    for (const BoothMedia& entry : uploadQueue().items()) {
        if (entry.serverMediaID != m_item.id) continue;
        const QString path = QDir(BoothMedia::pendingUploadsDirectory())
                                 .filePath(uuidText(entry.id) + QLatin1Char('.') + entry.fileExtension);
        if (QFileInfo::exists(path)) return QUrl::fromLocalFile(path);
        return std::nullopt;   // later entries are not looked at
    }
    return std::nullopt;
}

QCoro::Task<bool> MediaPreviewOverlayModel::hasInternetPath() {
    return InternetPathCheck::hasInternetPath(QStringLiteral("gallery.qr.path"));
}

QString MediaPreviewOverlayModel::noConnectionText() {
    return tr("No connection, and this capture isn't stored on this device.");
}
QString MediaPreviewOverlayModel::offlineLinkText() {
    return tr("Couldn't start the offline link. Connect this device to Wi-Fi.");
}
QString MediaPreviewOverlayModel::loadFailedText() { return tr("Couldn't load this photo."); }

void MediaPreviewOverlayModel::showQR() {
    // Must come before runQR(), because a QCoro task runs at once up to its first suspension. With
    // no event id and no local file, runQR() sets its error and clears the action before this
    // method returns; marking the action afterwards would leave it set for good.
    setWorkingAction(GalleryAction::qr);
    setActionError(std::nullopt);
    runQR(QPointer<MediaPreviewOverlayModel>(this));
}

// Tries a web short link first, and turns to a file served by this device when the event, token,
// connection or answer is missing. self must be set on entry, as it is read before the first
// check.
QCoro::Task<void> MediaPreviewOverlayModel::runQR(QPointer<MediaPreviewOverlayModel> self) {
    // What the task needs once the overlay may be gone.
    const EventMedia item = self->m_item;
    const std::optional<QString> eventID = self->m_settings ? self->m_settings->eventServerID() : std::nullopt;
    const std::optional<QString> station = self->m_stationCode;
    const Dependencies deps = self->m_dependencies;
    LocalMediaServer& server = self->localServer();

    // A station code serves as the token; otherwise the device token is looked up, and only when
    // there is an event to use it for.
    std::optional<QString> token = station;
    if (eventID && !token) token = deps.deviceToken ? deps.deviceToken() : EventStore::currentToken();
    // An item without a local file is taken as known to the server. One with a local file counts
    // as known only if an upload queue entry carries its id.
    bool known = !item.localFileURL;
    if (eventID && token && !known) {
        for (const BoothMedia& entry : self->uploadQueue().items()) {
            if (entry.serverMediaID == item.id) {
                known = true;
                break;
            }
        }
    }
    if (eventID && token && known) {
        const MediaPreviewOverlayDependencies::PathCheck check =
            deps.pathCheck ? deps.pathCheck : MediaPreviewOverlayDependencies::PathCheck(&hasInternetPath);
        const bool online = co_await check();
        if (online) {
            std::optional<GuestDelivery::ShortLinkResponse> answer;
            bool answered = false;
            try {
                auto call = GuestDelivery::shortLink(*eventID, item.id, station, token.value_or(QString()), deps.client);
                answer = co_await std::move(call);
                // The fallback has to come after the try block, since a catch handler cannot
                // contain co_await; an exception leaves this flag false, and control goes on to
                // the local road.
                answered = answer.has_value();
            } catch (...) {
                // A failed short link falls back to the local road, silently.
            }
            if (answered) {
                const QUrl link(answer->url, QUrl::StrictMode);
                // Any answer ends the attempt, even one without an http or https address: the QR
                // is then set to none and the local road is not taken.
                const bool usable = link.isValid() && (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https"));
                // Sent before the check of self, so the activity goes out even when the overlay
                // has closed during the request.
                ShareActivity::send(QStringLiteral("digital_share"), QStringLiteral("qr"), eventID, item.id);
                if (!self) co_return;
                self->setQR(usable ? std::optional<QUrl>(link) : std::nullopt, false);
                self->setWorkingAction(std::nullopt);
                co_return;
            }
        }
    }

    // The local road.
    if (!self) co_return;
    const std::optional<QUrl> file = self->localFile();
    if (!file) {
        self->setActionError(noConnectionText());
        self->setWorkingAction(std::nullopt);
        co_return;
    }
    const QString contentType = item.mediaType == QLatin1String("gif")     ? QStringLiteral("image/gif")
                                : item.mediaType == QLatin1String("video") ? QStringLiteral("video/quicktime")
                                                                           : QStringLiteral("image/jpeg");
    // Registered before the loop, because the loop asks the server for the link of this same id.
    // The link may not be there at once, hence the repeated looks.
    server.registerFile(item.id, *file, contentType);
    for (int attempt = 0; attempt < galleryLocalLinkTries; ++attempt) {
        if (const std::optional<QUrl> link = server.url(item.id)) {
            ShareActivity::send(QStringLiteral("digital_share"), QStringLiteral("qr"), eventID, item.id);
            if (!self) co_return;
            self->setQR(link, true);
            self->setWorkingAction(std::nullopt);
            co_return;
        }
        // Awaiting a timer returns control to the event loop, so the GUI keeps running between
        // looks; the timer itself lives in the coroutine frame meanwhile.
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(deps.localLinkPause);
        co_await pause;
    }
    if (!self) co_return;
    self->setActionError(offlineLinkText());
    self->setWorkingAction(std::nullopt);
}

void MediaPreviewOverlayModel::printItem(int copies) {
    if (m_workingAction) return;
    setWorkingAction(GalleryAction::print);
    runPrint(QPointer<MediaPreviewOverlayModel>(this), copies);
}

QCoro::Task<void> MediaPreviewOverlayModel::runPrint(QPointer<MediaPreviewOverlayModel> self, int copies) {
    const EventMedia item = self->m_item;
    // Kept in a QPointer of its own, because the settings may go away during the fetch
    // independently of the overlay. The item and the print function are copied so that printing
    // does not need the overlay.
    QPointer<BoothSettings> settings = self->m_settings;
    const ShareViewDependencies::Print print = self->m_dependencies.print
                                                   ? self->m_dependencies.print
                                                   : ShareViewDependencies::Print(&ShareViewDependencies::printThroughService);
    auto fetching = self->fetchImage();
    const std::optional<QImage> picture = co_await std::move(fetching);
    if (!picture) {
        if (!self) co_return;
        self->setActionError(loadFailedText());
        self->setWorkingAction(std::nullopt);
        co_return;
    }
    // The prints go on when the overlay has closed meanwhile.
    for (int copy = 0; copy < copies; ++copy) {
        print(*picture, settings, item.templateID, true);
    }
    // One report covers all copies, and it is made only while the settings exist and name an
    // event.
    if (settings && settings->eventServerID()) ShareActivity::reportPrint(copies, settings->eventServerID());
    if (self) self->setWorkingAction(std::nullopt);
}

void MediaPreviewOverlayModel::shareItemNow() {
    if (m_workingAction) return;
    setWorkingAction(GalleryAction::share);
    runShare(QPointer<MediaPreviewOverlayModel>(this));
}

QCoro::Task<void> MediaPreviewOverlayModel::runShare(QPointer<MediaPreviewOverlayModel> self) {
    const EventMedia item = self->m_item;
    const std::optional<QString> eventID = self->m_settings ? self->m_settings->eventServerID() : std::nullopt;
    auto fetching = self->fetchImage();
    const std::optional<QImage> picture = co_await std::move(fetching);
    // Unlike printing, sharing stops here when the overlay has closed during the fetch.
    if (!self) co_return;
    if (!picture) {
        self->setActionError(loadFailedText());
        self->setWorkingAction(std::nullopt);
        co_return;
    }
    // The activity is sent only when share() returns true; with false the action just ends,
    // without an error text.
    if (DeviceHandoff::share({*picture}))
        ShareActivity::send(QStringLiteral("digital_share"), QStringLiteral("airdrop"), eventID, item.id);
    self->setWorkingAction(std::nullopt);
}

QCoro::Task<std::optional<QString>> MediaPreviewOverlayModel::sendDelivery(QString method, QString recipient) {
    // Without settings both values are nullopt, and the call is still made, so the outcome is left
    // to GuestDelivery::send().
    const std::optional<QString> eventID = m_settings ? m_settings->eventServerID() : std::nullopt;
    const std::optional<QString> slug = m_settings ? m_settings->gallerySlug() : std::nullopt;
    auto call = GuestDelivery::send(eventID, slug, m_item.id, std::move(method), std::move(recipient), m_dependencies.client);
    co_return co_await std::move(call);
}

void MediaPreviewOverlayModel::attachDelivery(DeliveryEntryViewModel* entry, const QString& method) {
    if (!entry) return;
    QPointer<MediaPreviewOverlayModel> self(this);
    // The entry may keep this callback longer than the overlay lives, so it captures a QPointer
    // rather than this. The lambda is no coroutine itself: it hands copies to
    // galleryDeliveryThrough(), and the running task does not depend on the lambda's captures.
    entry->setOnSend([self, method](QString recipient) { return galleryDeliveryThrough(self, method, std::move(recipient)); });
}
