#pragma once

#include "Guest/ShareViewModel.h"
#include "Model/EventMedia.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class APIClient;
class BoothSettings;
class DeliveryEntryViewModel;
class LocalMediaServer;
class NetworkStatus;
class QNetworkAccessManager;
class UploadQueue;
Q_MOC_INCLUDE("Model/BoothSettings.h")
Q_MOC_INCLUDE("Guest/DeliveryEntryViewModel.h")

namespace QCoro {
template <typename T> class Task;
}

// What the gallery item preview works with (tests replace them).
struct MediaPreviewOverlayDependencies {
    using PathCheck = std::function<QCoro::Task<bool>()>;
    using TokenSource = std::function<std::optional<QString>()>;
    ShareViewDependencies::Print print;          // empty: the print service
    UploadQueue* uploadQueue = nullptr;          // null: UploadQueue::shared()
    APIClient* client = nullptr;                 // null: APIClient::shared()
    LocalMediaServer* localServer = nullptr;     // null: LocalMediaServer::shared()
    NetworkStatus* networkStatus = nullptr;      // null: NetworkStatus::shared()
    QNetworkAccessManager* network = nullptr;    // null: the service client's session
    PathCheck pathCheck;                         // empty: hasInternetPath()
    TokenSource deviceToken;                     // empty: the keychain's device token
    // The local link is asked for up to 20 times, this far apart.
    std::chrono::milliseconds localLinkPause{250};
    // A full-size download that has not finished by then fails.
    std::chrono::milliseconds fetchTimeout{60000};
};

// The full-window preview of one gallery capture, on the operator's gallery
// and on a sharing station: the capture large, and Print, Share, QR code,
// Email and Text. It decides what MediaPreviewOverlay shows (the card's
// content and size, which buttons, which is busy, the error line, which
// sub-screen is up) and runs the actions.
//
// Actions run as tasks on the GUI thread that outlive the overlay: a print
// started goes on when the overlay closes, and the local link's tries run
// their course; each task looks at the overlay (weakly held) only to show
// its outcome. Pictures are read and decoded off the GUI thread. Only http(s)
// addresses and the item's own local file are loaded.
class MediaPreviewOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The item as the service lists it (EventMedia's JSON), for views and fixtures.
    Q_PROPERTY(QVariantMap itemJson READ itemJson WRITE setItemJson NOTIFY itemChanged)
    Q_PROPERTY(BoothSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(QString stationCode READ stationCodeText WRITE setStationCodeText NOTIFY settingsChanged)
    Q_PROPERTY(QString cardKind READ cardKind NOTIFY cardChanged)
    Q_PROPERTY(QUrl playbackURL READ playbackURL NOTIFY itemChanged)
    Q_PROPERTY(QVariant padImage READ padImageVariant NOTIFY cardChanged)
    Q_PROPERTY(ShareTileListModel* actions READ actions CONSTANT)
    Q_PROPERTY(QString workingAction READ workingActionName NOTIFY workingActionChanged)
    Q_PROPERTY(QString actionError READ actionErrorText NOTIFY actionErrorChanged)
    Q_PROPERTY(bool hasActionError READ hasActionError NOTIFY actionErrorChanged)
    Q_PROPERTY(QUrl qrURL READ qrURLValue NOTIFY qrChanged)
    Q_PROPERTY(bool isShowingQR READ isShowingQR NOTIFY qrChanged)
    Q_PROPERTY(bool qrIsLocal READ qrIsLocal NOTIFY qrChanged)
    Q_PROPERTY(bool isShowingEmailEntry READ isShowingEmailEntry WRITE setIsShowingEmailEntry NOTIFY flagsChanged)
    Q_PROPERTY(bool isShowingTextEntry READ isShowingTextEntry WRITE setIsShowingTextEntry NOTIFY flagsChanged)
    Q_PROPERTY(bool isShowingPrintCopies READ isShowingPrintCopies WRITE setIsShowingPrintCopies NOTIFY flagsChanged)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString subheading READ subheading CONSTANT)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY layoutChanged)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY layoutChanged)
    Q_PROPERTY(QSizeF cardSize READ cardSize NOTIFY layoutChanged)
public:
    using Dependencies = MediaPreviewOverlayDependencies;
    enum class GalleryAction { print, share, qr };

    explicit MediaPreviewOverlayModel(QObject* parent = nullptr);
    MediaPreviewOverlayModel(EventMedia item, BoothSettings* settings, std::optional<QString> stationCode,
                             Dependencies dependencies, QObject* parent = nullptr);
    ~MediaPreviewOverlayModel() override;

    const EventMedia& item() const { return m_item; }
    void setItem(const EventMedia& item);
    QVariantMap itemJson() const;
    void setItemJson(const QVariantMap& json);
    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);
    const std::optional<QString>& stationCode() const { return m_stationCode; }
    QString stationCodeText() const { return m_stationCode.value_or(QString()); }
    void setStationCodeText(const QString& code);

    // "video" or "gif" when the clip's address may be played, "image" once
    // the still is loaded, else "spinner".
    QString cardKind() const;
    QUrl playbackURL() const;
    const std::optional<QImage>& padImage() const { return m_padImage; }
    QVariant padImageVariant() const { return m_padImage.value_or(QImage()); }

    ShareTileListModel* actions() const { return m_actions; }
    // Print (a still only), Share (where a hand-off exists), and while online
    // QR code, Email and Text.
    QList<ShareTileListModel::Tile> padActions() const;
    Q_INVOKABLE void activateAction(const QString& key);

    const std::optional<GalleryAction>& workingAction() const { return m_workingAction; }
    QString workingActionName() const;
    const std::optional<QString>& actionError() const { return m_actionError; }
    QString actionErrorText() const { return m_actionError.value_or(QString()); }
    bool hasActionError() const { return m_actionError.has_value(); }
    const std::optional<QUrl>& qrURL() const { return m_qrURL; }
    QUrl qrURLValue() const { return m_qrURL.value_or(QUrl()); }
    bool isShowingQR() const { return m_qrURL.has_value(); }
    bool qrIsLocal() const { return m_qrIsLocal; }
    Q_INVOKABLE void closeQR();

    bool isShowingEmailEntry() const { return m_isShowingEmailEntry; }
    void setIsShowingEmailEntry(bool on);
    bool isShowingTextEntry() const { return m_isShowingTextEntry; }
    void setIsShowingTextEntry(bool on);
    bool isShowingPrintCopies() const { return m_isShowingPrintCopies; }
    void setIsShowingPrintCopies(bool on);

    QString heading() const { return tr("Share this photo"); }
    QString subheading() const { return tr("Choose how you want to send it."); }

    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size);
    bool isLandscape() const { return m_viewSize.width() > m_viewSize.height(); }
    // The card's box: beside the texts W − 504 − 100 − 120 by 0.8 × H; above
    // the buttons 0.9 × W by max(H − 356, 200).
    QSizeF cardBox() const;
    // The box filled at the still's aspect (0.75 without one).
    QSizeF cardSize() const;
    static QSizeF cardSize(QSizeF box, double aspect);

    // Reads the still of the card: the item's local file, else through the
    // shared image cache. Once per overlay.
    Q_INVOKABLE void loadPadImage();
    // The full-size picture: the item's own file or a plain GET of an
    // http(s) address answered 2xx, decoded on a worker.
    QCoro::Task<std::optional<QImage>> fetchImage();

    Q_INVOKABLE void showQR();
    Q_INVOKABLE void printItem(int copies);
    Q_INVOKABLE void shareItemNow();
    QCoro::Task<std::optional<QString>> sendDelivery(QString method, QString recipient);
    Q_INVOKABLE void attachDelivery(DeliveryEntryViewModel* entry, const QString& method);
    // The capture's file on this device: its own, else the first queued
    // entry the service lists under its id, when that file exists.
    std::optional<QUrl> localFile() const;
    // A one-shot look at the network on a queue labelled "gallery.qr.path".
    static QCoro::Task<bool> hasInternetPath();

    // Texts of the actions' failures.
    static QString noConnectionText();
    static QString offlineLinkText();
    static QString loadFailedText();

signals:
    void itemChanged();
    void settingsChanged();
    void cardChanged();
    void workingActionChanged();
    void actionErrorChanged();
    void qrChanged();
    void flagsChanged();
    void layoutChanged();

private:
    QCoro::Task<void> runPadImageLoad();
    static QCoro::Task<void> runQR(QPointer<MediaPreviewOverlayModel> self);
    static QCoro::Task<void> runPrint(QPointer<MediaPreviewOverlayModel> self, int copies);
    static QCoro::Task<void> runShare(QPointer<MediaPreviewOverlayModel> self);
    void setWorkingAction(std::optional<GalleryAction> action);
    void setActionError(std::optional<QString> error);
    void setQR(std::optional<QUrl> url, bool local);
    void refreshActions();
    UploadQueue& uploadQueue() const;
    LocalMediaServer& localServer() const;
    NetworkStatus& networkStatus() const;

    EventMedia m_item;
    QPointer<BoothSettings> m_settings;
    std::optional<QString> m_stationCode;
    Dependencies m_dependencies;
    ShareTileListModel* m_actions;
    std::optional<QImage> m_padImage;
    bool m_padImageRequested = false;
    std::optional<GalleryAction> m_workingAction;
    std::optional<QString> m_actionError;
    std::optional<QUrl> m_qrURL;
    bool m_qrIsLocal = false;
    bool m_isShowingEmailEntry = false;
    bool m_isShowingTextEntry = false;
    bool m_isShowingPrintCopies = false;
    QSizeF m_viewSize;
};
